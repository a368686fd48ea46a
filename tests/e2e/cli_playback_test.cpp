// `send` paced, re-stamped, impaired and to standard output, and `monitor --timestamps`, through
// the real program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../link/test_support.h"
#include "process.h"
#include "transmit/playback_log.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A short log with one comment line, CR LF ends and three epochs a second apart, which the first
// tests send through the real program. They compare standard output byte for byte and standard
// error apart from it, since data and messages must not mix. Later tests go the other way: a
// monitor writes a stamped log from a virtual port, and that log is replayed. Files live in a
// TempFolder declared before the processes that use it, so it is destroyed after them.
const std::string kLog =
    "# three epochs, one second apart\r\n"
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPGSV,1,1,01,01,40,083,46*40\r\n"
    "$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4F\r\n"
    "$GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4E\r\n";

// Gives each test a folder of its own and removes it with its content at the end, also when an
// assertion leaves the test early.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "ezz-playback-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
    // writable buffer.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name, const std::string& bytes) const {
    const auto path = path_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Only names a file; the program under test is the one to create it.
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Turns the log into what a text-mode pass sends: the CR of each line end is gone, the LF stays.
std::string withoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct CliRun {
  int status;
  std::string output;
  std::string errors;
};

// Runs the program to its end and keeps both outputs. A program that has not ended after 20
// seconds gives -1, which no test takes for success.
CliRun runCli(std::vector<std::string> args) {
  args.insert(args.begin(), EZZ_CLI_PROGRAM);
  Process program(args);
  const auto status = program.wait(20s);
  return {status.value_or(-1), program.output(), program.errors()};
}

TEST(CliPlayback, OutputDashCarriesTheWholePassAlone) {
  TempFolder folder;
  const std::string file = folder.file("log.nmea", kLog);
  const CliRun run = runCli({"send", "--file", file, "--output", "-"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, withoutCr(kLog));  // the text-mode pass, comment included
  EXPECT_EQ(run.errors, "");
}

TEST(CliPlayback, RecordedPaceLeavesOutCommentsAndTakesItsTime) {
  TempFolder folder;
  const std::string file = folder.file("log.nmea", kLog);
  const auto start = Clock::now();
  const CliRun run = runCli(
      {"send", "--file", file, "--output", "-", "--pace", "recorded", "--speed-factor", "10"});
  // Two gaps of one second at 10x: at least 0.2 s (an upper bound would only measure the host).
  EXPECT_GE(Clock::now() - start, 190ms);
  EXPECT_EQ(run.status, 0) << run.errors;
  // The expected text starts at the first "$", which cuts off the comment line and nothing else.
  EXPECT_EQ(run.output, withoutCr(kLog.substr(kLog.find('$'))));
  EXPECT_EQ(run.errors, "") << "no progress line when standard error is no terminal";
}

TEST(CliPlayback, TheSameSeedGivesTheSameBytesAndTheCountsGoToStandardError) {
  TempFolder folder;
  std::string many;
  // Four sentences 50 times over make 200 lines, enough chances for two seeds to give different
  // output.
  for (int i = 0; i < 50; ++i) many += kLog.substr(kLog.find('$'));
  const std::string file = folder.file("many.nmea", many);
  // Only the seed varies between runs, so a difference in the output can come from nothing else.
  const auto impaired = [&](const std::string& seed) {
    return runCli({"send", "--file", file, "--output", "-", "--impair-checksum", "20",
                   "--impair-drop", "20", "--impair-duplicate", "10", "--impair-garbage", "10",
                   "--line-end", "crlf", "--seed", seed});
  };
  const CliRun first = impaired("5");
  const CliRun again = impaired("5");
  const CliRun other = impaired("6");
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.output, again.output);
  EXPECT_NE(first.output, other.output);
  EXPECT_NE(first.output.find("\r\n"), std::string::npos);
  EXPECT_EQ(first.errors.rfind("Impairments injected: ", 0), 0u) << first.errors;
  // Searching from position 1 passes over the line found at the start, so a second report of the
  // counts would be noticed.
  EXPECT_EQ(first.errors.find("Impairments injected:", 1), std::string::npos);
}

TEST(CliPlayback, MonitorTimestampsRecordAReplayableLog) {
  TempFolder folder;
  const std::string log = folder.path("stamped.log");
  const std::string link = folder.path("port");
  Process monitor(
      {EZZ_CLI_PROGRAM, "monitor", "--log", log, "--timestamps", "--port", "pty:" + link});
  // The link exists only once the program has made its port, so the test waits for the notice
  // before it opens the other end.
  ASSERT_TRUE(monitor.waitForError("virtual port", 5s)) << monitor.errors();
  auto peer = TestEnd::open(link);
  ASSERT_NE(peer, nullptr);
  const std::vector<std::string> lines = {"$GPGSV,1,1,01,01,40,083,46*40\r\n",
                                          "$GPGGA,123519,,,,,0,,,,,,,,*4A\r\n",
                                          "$GPGSV,1,1,01,01,40,083,46*40\r\n"};
  // Farther apart than a read's time-out, so that each line arrives in a chunk of its own.
  std::this_thread::sleep_for(300ms);
  // Each line goes out in two writes with no pause between them; the replay at the end shows that
  // the log still gives it back whole.
  for (const auto& line : lines) {
    peer->write(line.substr(0, 10));
    peer->write(line.substr(10));
    std::this_thread::sleep_for(400ms);
  }
  const auto deadline = Clock::now() + 5s;
  while (monitor.output().size() < lines[0].size() * 3 && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  monitor.signal(SIGINT);
  EXPECT_EQ(monitor.wait(5s), 130);

  const PlaybackLog recorded = cutIntoEpochs(readFile(log), {});
  EXPECT_TRUE(recorded.stamped);
  // An assertion rather than an expectation, because the loop below indexes three epochs.
  ASSERT_EQ(recorded.epochs.size(), 3u) << readFile(log);
  for (std::size_t i = 1; i < 3; ++i) {
    // The lines were sent 400 ms apart. Asking for 0.2 s leaves room for a busy host, yet stamps
    // that were all alike would fail.
    EXPECT_GE(recorded.epochs[i].offset - recorded.epochs[i - 1].offset, 0.2);
  }
  // Replayed without the stamps: the received bytes again, the notice of the port left out.
  const CliRun replay = runCli({"send", "--file", log, "--output", "-", "--pace", "recorded"});
  EXPECT_EQ(replay.status, 0) << replay.errors;
  EXPECT_EQ(replay.output, lines[0] + lines[1] + lines[2]);
}

}  // namespace

TEST(CliPlayback, ProgressLineOnATerminalOnly) {
  const std::string script = findProgram("script");
  if (script.empty()) GTEST_SKIP() << "script (bsdutils) gives the terminal";
  TempFolder folder;
  // Two times one second apart make a playback of 1.0 s, the total looked for in the progress
  // line.
  const std::string file = folder.file("two.nmea", "$GPRMC,120000,A*00\n$GPRMC,120001,A*00\n");
  // script runs the command on a pseudo-terminal: standard error is a terminal there.
  const CliRun run = runCli({"send", "--file", file, "--output", "-", "--pace", "recorded"});
  // Here standard error is collected by the test and is no terminal, so it must stay empty.
  EXPECT_EQ(run.errors, "");
  // The sentences go to /dev/null, so what the terminal shows is standard error alone. With -e,
  // script passes on the status of its command, which the wait below checks.
  Process onTerminal({script, "-qec",
                      std::string(EZZ_CLI_PROGRAM) + " send --file " + file +
                          " --output - --pace recorded >/dev/null",
                      "/dev/null"});
  ASSERT_EQ(onTerminal.wait(20s), 0);
  const std::string shown = onTerminal.output();
  EXPECT_NE(shown.find("\rPlayback 0.0 s / 1.0 s"), std::string::npos) << shown;
  // The line is redrawn after each CR and closed by one line feed at the end, which the terminal
  // turns into CR LF.
  EXPECT_NE(shown.find("\rPlayback 1.0 s / 1.0 s \r\n"), std::string::npos) << shown;
}
