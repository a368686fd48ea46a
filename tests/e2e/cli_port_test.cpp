// `ezerozade-cli send` and `monitor` through the real program, on virtual ports and on a line
// whose other side the test holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli_run.h"
#include "nmea/modern_decoder.h"
#include "nmea/nmea_decoder.h"
#include "ubx/ubx_frame.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kTwoSamples = kGga + "\r\n" + "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n";

TEST(CliSend, LoopWithCountDeliversExactlyThatManyPasses) {
  OnVirtualPort run(
      {"send", "--samples", "GGA,VTG", "--loop", "--interval", "100", "--count", "3"});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  EXPECT_EQ(run.peer->read(1000, 5s), kTwoSamples + kTwoSamples + kTwoSamples);
  EXPECT_EQ(run.program->wait(5s), 0) << run.program->errors();
}

// The program ends right after its last write: that write must still reach the peer. One run
// in three lost it when the port closed at once, so a few runs show it.
TEST(CliSimulate, TheLastBurstReachesThePeerBeforeThePortCloses) {
  for (int run = 0; run < 5; ++run) {
    OnVirtualPort simulate({"simulate", "--count", "3", "--rate", "10", "--sentences", "GGA"});
    ASSERT_NE(simulate.peer, nullptr) << simulate.program->errors();
    const std::string got = simulate.peer->read(1 << 16, 5s);
    int sentences = 0;
    for (std::size_t at = got.find("$GPGGA"); at != std::string::npos;
         at = got.find("$GPGGA", at + 1)) {
      ++sentences;
    }
    EXPECT_EQ(sentences, 3) << got;
    EXPECT_EQ(simulate.program->wait(5s), 0) << simulate.program->errors();
  }
}

TEST(CliSend, FileIsPlayedBackAsTextModeReadsIt) {
  const std::string file = tempPath("file");
  std::ofstream(file, std::ios::binary) << "$A\r\n$B\r\n\x1a$C\r\n";
  OnVirtualPort run({"send", "--file", file, "--echo"});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  EXPECT_EQ(run.peer->read(1000, 3s), "$A\n$B\n");
  EXPECT_EQ(run.program->wait(5s), 0) << run.program->errors();
  EXPECT_EQ(run.program->output(), "$A\n$B\n");  // the echo
  std::filesystem::remove(file);
}

TEST(CliSend, TextGoesOutWithCrLf) {
  OnVirtualPort run({"send", "--text", "A\nB\n"});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  EXPECT_EQ(run.peer->read(1000, 3s), "A\r\nB\r\n");
  EXPECT_EQ(run.program->wait(5s), 0);
}

TEST(CliSend, SigintDuringAStalledWriteEndsItQuickly) {
  TestLine line;  // the test never reads its side
  const std::string file = tempPath("big");
  std::ofstream(file, std::ios::binary) << std::string(1 << 20, 'x');
  Process program({EZZ_CLI_PROGRAM, "send", "--port", line.devicePath, "--file", file});
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(program.wait(0ms)) << "the write should still be stalled: " << program.errors();
  const auto start = Clock::now();
  program.signal(SIGINT);
  EXPECT_EQ(program.wait(2s), 130);
  EXPECT_LT(Clock::now() - start, 300ms);
  std::filesystem::remove(file);
}

TEST(CliSend, PortAndFileErrorsUseTheWindowsMessages) {
  Process missing({EZZ_CLI_PROGRAM, "send", "--port", "/dev/ezz-no-such-port"});
  EXPECT_EQ(missing.wait(5s), 1);
  EXPECT_TRUE(missing.errors().starts_with("Error : File Creation!\n")) << missing.errors();

  Process stopBits({EZZ_CLI_PROGRAM, "send", "--stop-bits", "1.5"});
  EXPECT_EQ(stopBits.wait(5s), 1);
  EXPECT_NE(stopBits.errors().find("Error : Setting COMM State!"), std::string::npos);

  Process noFile({EZZ_CLI_PROGRAM, "send", "--file", tempPath("missing")});
  EXPECT_EQ(noFile.wait(5s), 1);
  EXPECT_EQ(noFile.errors(), "Error : Given file doesn't exist!\n");
}

TEST(CliMonitor, PrintsWhatArrivesWithDescriptionsAndLogsLikeTheWindow) {
  const std::string log = tempPath("log");
  std::filesystem::remove(log);
  OnVirtualPort run({"monitor", "--decode", "--log", log});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  NmeaDecoder decoder;
  decoder.setText(kGga + "\r\n").decode();
  const std::string description = decoder.description() + "\r\n";
  ASSERT_NE(description, "\r\n");
  run.peer->write(kGga + "\r\n");
  const auto deadline = Clock::now() + 5s;
  while (run.program->output().size() < kGga.size() + 2 + description.size() &&
         Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  run.program->signal(SIGINT);
  EXPECT_EQ(run.program->wait(2s), 130);
  EXPECT_EQ(run.program->output(), kGga + "\r\n" + description);
  const std::string notice = run.program->errors();
  ASSERT_TRUE(notice.ends_with("\r\n"));
  auto textMode = [](std::string text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  EXPECT_EQ(readFile(log), textMode(notice) + textMode(kGga + "\r\n") + textMode(description));
  std::filesystem::remove(log);
}

TEST(CliMonitor, TheLogKeepsUbxFramesExactlyAndWhatCameOfACutOne) {
  const std::string log = tempPath("ubx-log");
  std::filesystem::remove(log);
  OnVirtualPort run({"monitor", "--log", log});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  // NAV-EOE whose payload holds a LF: text mode would put a CR before it and break the frame.
  const std::string frame = ubxFrameOf(0x01, 0x61, std::string("\x0A\x0D\x24\x00", 4));
  // The last frame is cut short by the end of the run: what came of it is logged, as text.
  run.peer->write(kGga + "\r\n" + frame + kGga + "\r\n" + frame.substr(0, 8));
  const auto deadline = Clock::now() + 5s;
  while ((readFile(log).find("NAV-EOE") == std::string::npos ||
          !run.program->output().ends_with(frame.substr(0, 8))) &&
         Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  run.program->signal(SIGINT);
  EXPECT_EQ(run.program->wait(2s), 130);
  // Descriptions may come between received pieces; the frame's own bytes stay together.
  const std::string logged = readFile(log);
  EXPECT_NE(logged.find(frame), std::string::npos) << logged;
  EXPECT_TRUE(logged.ends_with(std::string("\xB5\x62\x01\x61\x04\x00\r\n\r", 9))) << logged;
  std::filesystem::remove(log);
}

TEST(CliMonitor, ModernDecodingAndVerdictsOfRefusedLines) {
  OnVirtualPort run({"monitor", "--decode", "--modern", "--verdicts"});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  const std::string txt = "$GNTXT,01,01,02,u-blox AG*34\r\n";
  const std::string bad = kGga.substr(0, kGga.size() - 2) + "48\r\n";
  const std::string expected =
      txt + "u-blox AG\r\n" + bad + "Refused, checksum invalid: GGA, Invalid Checksum\r\n";
  // One line at a time, so that each line's raw text comes before what is said about it.
  const auto waitForOutput = [&](std::size_t size) {
    const auto deadline = Clock::now() + 5s;
    while (run.program->output().size() < size && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  };
  run.peer->write(txt);
  waitForOutput(txt.size() + 11);
  run.peer->write(bad);
  waitForOutput(expected.size());
  run.program->signal(SIGINT);
  EXPECT_EQ(run.program->wait(2s), 130);
  EXPECT_EQ(run.program->output(), expected);
}

// The filter prints the lines it names, once whole, and what is said of their sentences; the
// log takes everything.
TEST(CliMonitor, FilterPrintsOnlyTheNamedSentencesAndTheirDescriptions) {
  const std::string log = tempPath("filter-log");
  std::filesystem::remove(log);
  OnVirtualPort run({"monitor", "--decode", "--filter", "GGA, !GNGGA", "--log", log});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  const std::string gnGga = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59";
  const std::string vtg = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33";
  ModernDecoder decoder;
  ASSERT_TRUE(decoder.decode(kGga));
  const std::string expected = kGga + "\r\n" + decoder.description() + "\r\n";
  run.peer->write(vtg + "\r\n" + kGga.substr(0, 20));
  std::this_thread::sleep_for(100ms);
  run.peer->write(kGga.substr(20) + "\r\n" + gnGga + "\r\n");
  const auto deadline = Clock::now() + 5s;
  while (readFile(log).find("*59") == std::string::npos && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(200ms);  // the descriptions come after their lines
  run.program->signal(SIGINT);
  EXPECT_EQ(run.program->wait(2s), 130);
  EXPECT_EQ(run.program->output(), expected);
  // The log as the window's: every line (a description may come in the middle of a line).
  for (const std::string& line : {vtg, kGga, std::string("$GNGGA,")})
    EXPECT_NE(readFile(log).find(line), std::string::npos) << line << "\n" << readFile(log);
  std::filesystem::remove(log);
}

}  // namespace
