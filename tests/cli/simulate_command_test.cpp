// `ezerozade-cli simulate` as scripts run it: exit statuses, messages naming what is wrong,
// standard output carrying the sentences alone, limits and scenario files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Starts the built program's simulate command through a shell and checks its exit status, standard
// output and standard error, each kept apart. Tests that need a scenario write it to a scratch
// file first, pass its path among the arguments and remove it after the run. The simulating runs
// set a count, so they end by themselves, and those that compare times also fix the start time.
// Sentences are then expected on standard output, with events and closing counts on standard
// error.
struct SimulateRun {
  // Stays -1 when the pipe cannot be opened or the shell is ended by a signal. A program the shell
  // cannot find gives 127 instead.
  int status = -1;
  std::string out;
  std::string err;
};

std::string scratch(const std::string& name) {
  return ::testing::TempDir() + "ezz-simulate-" + std::to_string(getpid()) + "-" + name;
}

std::string writeScratchFile(const std::string& name, const std::string& content) {
  const std::string path = scratch(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// A pipe carries only one stream, so standard error goes through a scratch file. Its name is the
// same for each run in a process, so runs must follow one another.
SimulateRun simulate(const std::string& arguments) {
  const std::string errors = scratch("stderr");
  const std::string command =
      std::string(EZZ_CLI_PROGRAM) + " simulate " + arguments + " 2>" + errors;
  SimulateRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    run.out.append(buffer.data(), n);
  }
  // Waits for the program to end, so the file read next is complete.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream text;
  // An empty file sets the stream's fail bit, but str() still returns the empty text wanted.
  text << std::ifstream(errors).rdbuf();
  run.err = text.str();
  std::remove(errors.c_str());
  return run;
}

TEST(SimulateProgram, StandardOutputCarriesTheSentencesAloneInTheListedOrder) {
  const SimulateRun run = simulate(
      "--output - --count 3 --rate 10 --sentences ZDA,GGA --start-time 2026-06-01T12:00:00Z");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::vector<std::string> starts;
  while (std::getline(lines, line)) {
    // Must stop the test here, since back() on an empty string is undefined.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r') << line;
    // 16 characters reach through the hundredths: "$GPZDA,120000.10".
    starts.push_back(line.substr(0, 16));
  }
  EXPECT_EQ(starts,
            (std::vector<std::string>{"$GPZDA,120000.10", "$GPGGA,120000.10", "$GPZDA,120000.20",
                                      "$GPGGA,120000.20", "$GPZDA,120000.30", "$GPGGA,120000.30"}));
  EXPECT_NE(run.err.find("3 bursts"), std::string::npos) << run.err;
}

TEST(SimulateProgram, AScenarioFileSetsWhatOptionsBesideItDoNotReplace) {
  const std::string scenario = writeScratchFile(
      "s.json", R"({"sentences": ["RMC"], "talker": "GN", "speed": "10kn", "nmea": "2.1"})");
  const SimulateRun run =
      simulate("--scenario " + scenario + " --talker GP --output - --count 1 --rate 10");
  ASSERT_EQ(run.status, 0) << run.err;
  // RMC comes from the scenario, GP from the option, which wins over the file's GN.
  EXPECT_EQ(run.out.substr(0, 7), "$GPRMC,");
  // 2.1: no mode field after the magnetic variation.
  EXPECT_NE(run.out.find(",10.000,0.00,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(",,*"), std::string::npos) << run.out;
  std::remove(scenario.c_str());
}

// XORs the characters between "$" and the last "*" and compares with the two hex digits after it:
// "$AB*03" holds, as 41 xor 42 is 03. Digits must follow the star, or stoul throws.
bool checksumHolds(const std::string& line) {
  const auto star = line.rfind('*');
  if (line.empty() || line[0] != '$' || star == std::string::npos) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  return std::stoul(line.substr(star + 1, 2), nullptr, 16) == sum;
}

TEST(SimulateProgram, ImpairmentsReachEveryBurstAndHeldOnesGoOutAtTheEnd) {
  // Bursts of three epochs: the fourth is still held when the count is reached.
  const SimulateRun run = simulate(
      "--output - --count 4 --rate 10 --sentences GGA --start-time 2026-06-01T12:00:00Z "
      "--impair-checksum 100 --impair-burst 3 --seed 7");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_FALSE(checksumHolds(line)) << line;
  }
  EXPECT_EQ(count, 4) << run.out;
  EXPECT_NE(run.err.find("Impairments injected: 4 bad checksums"), std::string::npos) << run.err;
}

// The events of a scenario file's list and of options, each told once on standard error as its
// epoch goes out, while standard output keeps the sentences alone.
TEST(SimulateProgram, EventsAreToldOnStandardErrorAsTheirEpochsGoOut) {
  const std::string scenario = writeScratchFile(
      "events.json", R"({"events": [{"spoof": [0.2, 500, 90]}, {"leap-second": true}]})");
  // Fifteen epochs at 10 Hz reach 1.5 s, just past the jump. 1.35 s falls between epochs, so it
  // shows at 1.4 s, where 00:00:00.10 less 60 s gives 23:59:00.10 in the old year.
  const SimulateRun run =
      simulate("--scenario " + scenario +
               " --time-jump 1.35,-60 --output - --count 15 --rate 10 --sentences ZDA "
               "--start-time 2026-12-31T23:59:59.7Z");
  // Removed before the first assertion, so a failing run leaves no file behind.
  std::remove(scenario.c_str());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("spoofing starts: 500 m toward 090\xB0\n"
                         "leap second inserted: 23:59:60, GPS-UTC now 19 s\n"
                         "time jumps: UTC -60 s\n"),
            std::string::npos)
      << run.err;
  // 23:59:59.7, .8, .9, the leap second, midnight a second later, and 60 s back at 1.4 s.
  for (const char* line :
       {"$GPZDA,235959.90,31,12,2026", "$GPZDA,235960.00,31,12,2026", "$GPZDA,235960.90,31,12,2026",
        "$GPZDA,000000.00,01,01,2027", "$GPZDA,235900.10,31,12,2026"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_EQ(run.out.find("spoofing"), std::string::npos);
}

TEST(SimulateProgram, EveryOptionsHelpNamesItsDefaultAndTheExitStatuses) {
  const SimulateRun run = simulate("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("1 for a file or port error; 128 + N after signal N"), std::string::npos);
  std::istringstream lines(run.out);
  std::string line;
  std::string option;
  while (std::getline(lines, line)) {
    // An option's default may stand on a later line of its help, so "option" holds the line still
    // waiting for one. Meeting the next option first is a failure.
    const auto dashes = line.find("  --");
    if (dashes != std::string::npos && line.find("--help") == std::string::npos) {
      if (!option.empty()) ADD_FAILURE() << "no default in the help of " << option;
      option = line;
    }
    // The port options show theirs as CLI11 does: "--port TEXT=pty".
    const bool cli11Default =
        dashes != std::string::npos &&
        line.substr(0, line.find("  ", dashes + 2)).find('=') != std::string::npos;
    // Only the part before the column gap is searched for "=", so one in the description does not
    // count.
    if (!option.empty() && (cli11Default || line.find("default") != std::string::npos)) {
      option.clear();
    }
  }
  // The last option has no successor to expose it, hence this check.
  EXPECT_TRUE(option.empty()) << "no default in the help of " << option;
}

}  // namespace
