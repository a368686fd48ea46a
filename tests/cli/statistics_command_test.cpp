// The sentence statistics of the command line: `monitor --stats` and `--stats-json` on a virtual
// port, and `decode --summary` on a file, counted against inputs whose counts are known.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/cli_run.h"
#include "../receive/teseo_capture_counts.h"
#include "nmea/nmea_decoder.h"
#include "program_run.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Every kind of line the counts tell apart, counted by hand below.
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
// Swaps the last two checksum digits, 47 for 46, so the line keeps its length of 65 and is wrong
// in the sum alone.
const std::string kBadGga = kGga.substr(0, kGga.size() - 2) + "46";
// There is no "*", so this goes to the missing-checksum column, not the invalid one; only the
// original decoding refuses it.
const std::string kRmcWithoutSum =
    "$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E";
const std::string kJunk = "hello";
// The sentence starts at the second "$"; the first one falls to the non-NMEA bytes, which is why
// the HDT row below takes the size less one.
const std::string kDoubleDollarHdt = "$$GPHDT,5,T*2E";
// A UBX frame (a poll of NAV-PVT): counted as a frame of its own, not as a line.
const std::string kBinary("\xb5\x62\x01\x07\x00\x00\x08\x19", 8);
// A proprietary sentence: its row has the talker "P" and the type "GRME", not a two-letter talker.
const std::string kGrme = "$PGRME,1.7,M,2.4,M,3.0,M*2D";
// Last, so that its description shows that every line before it was counted.
const std::string kLastHdt = "$GPHDT,274.1,T*35";

// Joins the lines in the order the tests rely on: kGga comes first, where the monitor's output is
// checked to begin, and kLastHdt last, as the sign that the rest was counted.
std::string fixture() {
  std::string bytes;
  for (const std::string& line :
       {kGga, kBadGga, kRmcWithoutSum, kJunk, kDoubleDollarHdt, kBinary, kGrme, kLastHdt}) {
    // The binary frame gets a line end too. Those two bytes belong neither to the frame nor to a
    // line, so they count as non-NMEA.
    bytes += line + "\r\n";
  }
  return bytes;
}

// Eight items less the UBX frame. "hello" is still a line here, though it gets no row and its 7
// bytes are non-NMEA.
constexpr std::uint64_t kFixtureLines = 7;
// "hello", the first "$" of "$$", the line end after the frame; each line end with its line.
constexpr std::uint64_t kFixtureNonNmeaBytes = 7 + 1 + 2;

// One expected or parsed row. The refusals stand apart from RowCounts because the corpus counts do
// not include them.
struct Row {
  RowCounts counts;
  std::uint64_t refused;
};

// rmcRefused: the original decoder refuses a sentence without a checksum, the modern one not.
std::vector<Row> fixtureRows(std::uint64_t rmcRefused) {
  // Rows are compared in this order, by talker and then type. With the 10 non-NMEA bytes, their
  // bytes add up to the whole input: GGA is 2 * 67 = 134, HDT is 15 + 19 = 34, and UBX is 8
  // without its line end. A line added to fixture() needs its row, or its non-NMEA bytes, adjusted
  // too.
  return {
      {{"GP", "GGA", 2, 1, 0, 2 * (kGga.size() + 2)}, 1},
      {{"GP", "HDT", 2, 0, 0, kDoubleDollarHdt.size() - 1 + 2 + kLastHdt.size() + 2}, 0},
      {{"GP", "RMC", 1, 0, 1, kRmcWithoutSum.size() + 2}, rmcRefused},
      {{"P", "GRME", 1, 0, 0, kGrme.size() + 2}, 0},
      {{"UBX", "NAV-PVT", 1, 0, 0, kBinary.size()}, 0},
  };
}

// Drops the refusals, so that rows can be compared with teseoRows(), which has none.
std::vector<RowCounts> countsOnly(const std::vector<Row>& rows) {
  std::vector<RowCounts> counts;
  for (const Row& row : rows) counts.push_back(row.counts);
  return counts;
}

// Gives the text FedMonitor waits for. It comes from the original decoder while the monitor
// decodes the modern way by default, so both must word this sentence alike, or the wait runs to
// its deadline.
std::string descriptionOf(const std::string& sentence) {
  NmeaDecoder decoder;
  decoder.setText(sentence + "\r\n").decode();
  return decoder.description();
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path goes to another program. The caller removes the file.
std::string writeTempFile(const std::string& name, const std::string& bytes) {
  const std::string path = tempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The rows of a printed table: talker, type, count, bad sum, no sum, bytes; and refused.
struct ParsedTable {
  std::vector<Row> rows;
  // Kept as text, because the column holds "-" for a file and a number for a port.
  std::vector<std::string> rates;
  std::string totals;
  // Tells how many times a table was printed, since each one brings its own header.
  std::size_t headerCount = 0;
  bool aligned = true;
};

// Reads a table out of mixed output: a header line opens it, the "Total: " line closes it, and
// what lies outside is skipped. Rows of several tables would pile up in one list, so the tests
// check headerCount as well.
ParsedTable parseTable(const std::string& text) {
  ParsedTable table;
  std::istringstream lines(text);
  std::string line;
  std::size_t width = 0;
  bool inTable = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("Talker ")) {
      ++table.headerCount;
      inTable = true;
      // The header sets the width that the rows below must match exactly.
      width = line.size();
      continue;
    }
    // The monitor prints received lines and descriptions before its table; they must not be taken
    // for rows.
    if (!inTable) continue;
    // Tested before the width, because the totals line is not laid out in columns.
    if (line.starts_with("Total: ")) {
      table.totals = line;
      inTable = false;
      continue;
    }
    if (line.size() != width) table.aligned = false;
    std::istringstream fields(line);
    std::string talker, type, rate;
    std::uint64_t count = 0, bad = 0, none = 0, refused = 0, bytes = 0;
    // The printed order differs from that of Row: the rate follows the count, and the refusals
    // come before the bytes. "GP GGA 2 - 1 0 1 134" gives the counts 2, 1, 0 and 134, refused 1
    // and the rate "-". A missing column leaves zeros, which the comparison of rows then shows.
    fields >> talker >> type >> count >> rate >> bad >> none >> refused >> bytes;
    table.rows.push_back({{talker, type, count, bad, none, bytes}, refused});
    table.rates.push_back(rate);
  }
  return table;
}

std::string totalsLine(std::uint64_t lines, std::uint64_t bytes, std::uint64_t nonNmea) {
  return "Total: " + std::to_string(lines) + " lines, " + std::to_string(bytes) + " bytes, " +
         std::to_string(nonNmea) + " non-NMEA bytes";
}

// Lets EXPECT_EQ compare whole vectors of rows; it stands in the namespace of Row so that the
// lookup from the standard library finds it.
bool operator==(const Row& a, const Row& b) {
  return a.counts == b.counts && a.refused == b.refused;
}

// GoogleTest calls this by its name when a comparison fails; without it a Row would be printed as
// raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  // Takes the members by position, so RowCounts must keep these six in this order.
  const auto& [talker, type, count, bad, none, bytes] = row.counts;
  *out << talker << type << " count " << count << " bad " << bad << " none " << none << " bytes "
       << bytes << " refused " << row.refused;
}

// monitor on a virtual port, fed bytes that end with kLastHdt's line, until that is decoded.
struct FedMonitor {
  OnVirtualPort run;

  // A constructor cannot use ASSERT_NE, so it returns early without a port and each test asserts
  // on run.peer itself. The wait reports no time-out either; the counts compared later would show
  // it.
  FedMonitor(std::vector<std::string> args, const std::string& bytes) : run(withDecode(args)) {
    if (run.peer == nullptr) return;
    run.peer->write(bytes);
    const std::string last = descriptionOf(kLastHdt);
    // An empty text would be found in any output at once, and the wait would end before the bytes
    // were counted.
    EXPECT_FALSE(last.empty());
    const auto deadline = Clock::now() + 10s;
    while (run.program->output().find(last) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  }

  // Adds the option that makes the monitor print descriptions, which the wait depends on. It is
  // static because it runs while run is still being initialised.
  static std::vector<std::string> withDecode(std::vector<std::string> args) {
    args.push_back("--decode");
    return args;
  }
};

// Uses at(), which throws on a missing key, so a renamed or absent member fails the test instead
// of passing as null.
std::vector<Row> jsonRows(const nlohmann::json& document) {
  std::vector<Row> rows;
  for (const nlohmann::json& row : document.at("sentences")) {
    rows.push_back({{row.at("talker"), row.at("type"), row.at("count"), row.at("checksumInvalid"),
                     row.at("checksumMissing"), row.at("bytes")},
                    row.at("refused")});
  }
  return rows;
}

TEST(StatisticsCommands, DecodeSummaryPrintsAnAlignedTableWithTotals) {
  const std::string bytes = fixture();
  const std::string file = writeTempFile("summary", bytes);
  // Both decodings must count alike; just the refusals of the RMC without a checksum differ, 1
  // with --original and 0 without.
  for (const bool modern : {false, true}) {
    const ProgramRun run = runProgram("decode --summary " + file + (modern ? "" : " --original"));
    EXPECT_EQ(run.status, 0) << run.output;
    const ParsedTable table = parseTable(run.output);
    EXPECT_TRUE(run.output.starts_with("Talker ")) << run.output;
    EXPECT_EQ(table.headerCount, 1u);
    EXPECT_TRUE(table.aligned) << run.output;
    EXPECT_EQ(table.rows, fixtureRows(modern ? 0 : 1)) << run.output;
    for (const std::string& rate : table.rates) EXPECT_EQ(rate, "-");  // a file has no time
    EXPECT_EQ(table.totals, totalsLine(kFixtureLines, bytes.size(), kFixtureNonNmeaBytes));
    EXPECT_TRUE(run.output.ends_with(table.totals + "\n")) << run.output;
  }
  std::filesystem::remove(file);
}

TEST(StatisticsCommands, DecodeSummaryOfACorpusCaptureMatchesItsKnownCounts) {
  const ProgramRun run = runProgram(std::string("decode --summary ") + kTeseoCapture);
  EXPECT_EQ(run.status, 0) << run.output;
  const ParsedTable table = parseTable(run.output);
  EXPECT_EQ(countsOnly(table.rows), teseoRows()) << run.output;
  EXPECT_TRUE(table.aligned) << run.output;
  EXPECT_EQ(table.totals, totalsLine(kTeseoLines, kTeseoBytes, kTeseoNonNmeaBytes));
}

TEST(StatisticsCommands, MonitorStatsPrintsTheTableOnceAtTheEndWhenNotOnATerminal) {
  const std::string bytes = fixture();
  FedMonitor monitor({"monitor", "--stats"}, bytes);
  ASSERT_NE(monitor.run.peer, nullptr) << monitor.run.program->errors();
  // Nothing but what arrives until the end.
  EXPECT_EQ(monitor.run.program->output().find("Talker "), std::string::npos);
  // The table is due only at the end, so the signal is what brings it out. The status 130 is 128
  // plus SIGINT's number, 2.
  monitor.run.program->signal(SIGINT);
  EXPECT_EQ(monitor.run.program->wait(5s), 130);
  const std::string& output = monitor.run.program->output();
  EXPECT_TRUE(output.starts_with(kGga + "\r\n")) << output;
  const ParsedTable table = parseTable(output);
  EXPECT_EQ(table.headerCount, 1u) << output;
  EXPECT_TRUE(table.aligned) << output;
  EXPECT_EQ(table.rows, fixtureRows(0)) << output;  // the modern decoding, the default
  // std::stod throws on "-", so a row without a measured rate fails here too.
  for (const std::string& rate : table.rates) EXPECT_GT(std::stod(rate), 0.0) << rate;
  EXPECT_EQ(table.totals, totalsLine(kFixtureLines, bytes.size(), kFixtureNonNmeaBytes));
  EXPECT_TRUE(output.ends_with(table.totals + "\n")) << output;
}

TEST(StatisticsCommands, MonitorStatsJsonIsWrittenAfterSigintAndSigterm) {
  const std::string bytes = fixture();
  // By the same rule of 128 plus the signal's number, SIGTERM, 15, gives 143.
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    const std::string json = tempPath("stats-json");
    // The check before the signal means something only if no file was there to begin with.
    std::filesystem::remove(json);
    FedMonitor monitor({"monitor", "--modern", "--stats-json", json}, bytes);
    ASSERT_NE(monitor.run.peer, nullptr) << monitor.run.program->errors();
    EXPECT_FALSE(std::filesystem::exists(json));  // written at the end
    monitor.run.program->signal(signal);
    EXPECT_EQ(monitor.run.program->wait(5s), status) << signal;
    // With exceptions turned off, bad or empty text gives a discarded value; the assertion below
    // then fails and prints the file.
    const nlohmann::json document = nlohmann::json::parse(readFile(json), nullptr, false);
    ASSERT_TRUE(document.is_object()) << readFile(json);
    EXPECT_EQ(jsonRows(document), fixtureRows(0)) << document.dump();
    for (const nlohmann::json& row : document.at("sentences")) {
      EXPECT_TRUE(row.at("rateHz").is_number()) << row.dump();
      EXPECT_GT(row.at("rateHz").get<double>(), 0.0) << row.dump();
    }
    // The first row is GP GGA, and its one refusal is kBadGga. The braces make an object with the
    // decoder's message as key and the count as value.
    EXPECT_EQ(document.at("sentences")[0].at("refusedBy"),
              nlohmann::json({{"GGA, Invalid Checksum", 1}}));
    EXPECT_EQ(document.at("totalLines"), kFixtureLines);
    EXPECT_EQ(document.at("nonNmeaBytes"), kFixtureNonNmeaBytes);
    std::filesystem::remove(json);
  }
}

TEST(StatisticsCommands, MonitorStatsJsonOfACorpusCaptureMatchesItsKnownCounts) {
  std::ifstream in(kTeseoCapture, std::ios::binary);
  const std::string capture{std::istreambuf_iterator<char>(in), {}};
  const std::string json = tempPath("corpus-json");
  // The HDT line is added as the end mark FedMonitor waits for, so the expected counts must
  // include it.
  FedMonitor monitor({"monitor", "--stats-json", json}, capture + kLastHdt + "\r\n");
  ASSERT_NE(monitor.run.peer, nullptr) << monitor.run.program->errors();
  monitor.run.program->signal(SIGTERM);
  EXPECT_EQ(monitor.run.program->wait(5s), 143);
  const nlohmann::json document = nlohmann::json::parse(readFile(json), nullptr, false);
  ASSERT_TRUE(document.is_object()) << readFile(json);
  std::vector<RowCounts> expected = teseoRows();
  // Rows are compared in order, so the extra one goes in at its sorted place, index 9. That index
  // must move if rows are added before it in teseoRows().
  expected.insert(expected.begin() + 9, {"GP", "HDT", 1, 0, 0, kLastHdt.size() + 2});
  EXPECT_EQ(countsOnly(jsonRows(document)), expected) << document.dump();
  EXPECT_EQ(document.at("totalLines"), kTeseoLines + 1);
  EXPECT_EQ(document.at("nonNmeaBytes"), kTeseoNonNmeaBytes);
  std::filesystem::remove(json);
}

// The signal comes as soon as the last byte of a flood is printed: what is still waiting to be
// decoded then is counted too.
TEST(StatisticsCommands, MonitorStatsJsonCountsEverySentenceOfAFloodBeforeTheSignal) {
  constexpr int kLines = 20000;
  std::string flood;
  // Each line is 67 bytes with its end, so the flood is 1,340,000 bytes.
  for (int i = 0; i < kLines; ++i) flood += kGga + "\r\n";
  const std::string json = tempPath("flood-json");
  // Run without --decode, unlike FedMonitor: the output is then the received bytes alone, and its
  // size tells when the last one was printed.
  OnVirtualPort run({"monitor", "--stats-json", json});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  // Written beside the loop that takes the program's output, which would block it otherwise.
  std::thread writer([&] { run.peer->write(flood); });
  const auto deadline = Clock::now() + 20s;
  while (run.program->output().size() < flood.size() && Clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  // Sent before the join, so that nothing gives the decoding time to catch up first.
  run.program->signal(SIGINT);
  writer.join();
  EXPECT_EQ(run.program->wait(5s), 130);
  EXPECT_EQ(run.program->output(), flood);
  const nlohmann::json document = nlohmann::json::parse(readFile(json), nullptr, false);
  ASSERT_TRUE(document.is_object()) << readFile(json);
  EXPECT_EQ(document.at("totalLines"), kLines);
  ASSERT_EQ(document.at("sentences").size(), 1u) << document.dump();
  EXPECT_EQ(document.at("sentences")[0].at("count"), kLines);
  std::filesystem::remove(json);
}

}  // namespace
