/*
 * Checks that the counts kept on received sentences do not depend on how the bytes were chunked,
 * and that each byte ends up in a sentence row, in the non-NMEA count or in a still unfinished
 * line. Byte strings go through a tap, which assembles lines, decodes them and reports to the
 * statistics; a snapshot is then compared with a table or with counts worked out by hand. The rate
 * test leaves out the tap and counts sentences directly, against a clock that it moves itself.
 */
#include "receive/sentence_statistics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "nmea/nmea_decoder.h"
#include "receive/line_assembler.h"
#include "receive/receive_tap.h"
#include "teseo_capture_counts.h"

namespace {

using namespace std::chrono_literals;

// Time stands still until a test moves it. The function from now() captures this, so the clock
// must outlive the statistics built on it and must not be copied or moved in the meantime.
struct FakeStatisticsClock {
  SentenceStatistics::Clock::time_point time{};
  SentenceStatistics::Now now() {
    return [this] { return time; };
  }
};

// Feeds bytes through a tap in chunks of chunkSize, decoding as the receive path does.
StatisticsSnapshot countedInChunks(const std::string& bytes, std::size_t chunkSize) {
  SentenceStatistics statistics;
  ReceiveTap tap(&statistics, nullptr);
  LineAssembler lines;
  ReceivedSentenceDecoder decoder;
  const auto decodeLine = [&](std::string_view line) {
    return decodeFromFirstDollar(line, decoder);
  };
  // chunkSize must be above zero, or the loop would not advance. The last chunk may be shorter, as
  // substr stops at the end.
  for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
    tap.feed(lines, std::string_view(bytes).substr(at, chunkSize), decoder, decodeLine);
  }
  // The tap is not finished first, so a last line without a line end stays out of the rows; the
  // test with the unfinished HDT sentence relies on that.
  return statistics.snapshot();
}

// Keeps just the columns that the capture's table has, in its tuple order, so that whole tables
// compare with one ==.
std::vector<RowCounts> countsOf(const StatisticsSnapshot& snapshot) {
  std::vector<RowCounts> rows;
  for (const SentenceRow& row : snapshot.rows) {
    rows.emplace_back(row.talker, row.type, row.count, row.checksumInvalid, row.checksumMissing,
                      row.bytes);
  }
  return rows;
}

std::uint64_t rowBytes(const StatisticsSnapshot& snapshot) {
  std::uint64_t bytes = 0;
  for (const SentenceRow& row : snapshot.rows) bytes += row.bytes;
  return bytes;
}

TEST(SentenceStatistics, CountsACorpusFileTheSameInAnyChunking) {
  std::ifstream in(kTeseoCapture, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // Stops here if the file is missing or its line ends were converted, since every count below
  // would then fail for that reason.
  ASSERT_EQ(bytes.size(), kTeseoBytes);
  const std::vector<RowCounts> expected = teseoRows();
  // One byte at a time puts a chunk border at every possible place; the full size puts none.
  for (const std::size_t chunkSize :
       {std::size_t{1}, std::size_t{7}, std::size_t{128}, bytes.size()}) {
    const StatisticsSnapshot snapshot = countedInChunks(bytes, chunkSize);
    EXPECT_EQ(countsOf(snapshot), expected) << "chunks of " << chunkSize;
    EXPECT_EQ(snapshot.totalLines, kTeseoLines) << "chunks of " << chunkSize;
    EXPECT_EQ(snapshot.totalBytes, bytes.size());
    EXPECT_EQ(snapshot.nonNmeaBytes, kTeseoNonNmeaBytes) << "chunks of " << chunkSize;
  }
}

TEST(SentenceStatistics, JudgesEveryPieceAndKeepsEveryByteAccountedFor) {
  // Ten bytes over what the assembler holds, so the line is dropped and its bytes, line end
  // included, count as non-NMEA.
  const std::string longJunk(LineAssembler::kMaxLine + 10, 'x');
  const std::string bytes =
      "\r\n"                                                                   // 2 non-NMEA
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"  // valid
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46\r\n"  // wrong sum
      "$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E\n"      // no sum
      "junk$$GPHDT,5,T*2E\r\r\n"  // "junk$" not counted
      "$GPXYZ,1*5C\n"             // unknown type
      "!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5C\n" +
      longJunk + "\r\n" +  // dropped line
      "no sentence here\r\n"
      "$GPHDT,7,T*";  // unfinished
  const StatisticsSnapshot snapshot = countedInChunks(bytes, 5);
  // Rows come ordered by talker, then type: AI VDM, GP GGA, GP HDT, GP RMC, GP XYZ. The indexes
  // below rest on that order.
  ASSERT_EQ(snapshot.rows.size(), 5u);
  const SentenceRow& gga = snapshot.rows[1];
  EXPECT_EQ(std::tie(gga.talker, gga.type, gga.count, gga.checksumInvalid, gga.refused),
            std::make_tuple(std::string("GP"), std::string("GGA"), 2ull, 1ull, 1ull));
  EXPECT_EQ(gga.refusedBy, (std::map<std::string, std::uint64_t>{{"GGA, Invalid Checksum", 1}}));
  // A row's bytes include the line end: 65 characters and CR LF make 67.
  EXPECT_EQ(gga.bytes, 2 * 67u);
  const SentenceRow& rmc = snapshot.rows[3];
  EXPECT_EQ(std::tie(rmc.type, rmc.checksumMissing, rmc.refused, rmc.bytes),
            std::make_tuple(std::string("RMC"), 1ull, 1ull, 64ull));
  const SentenceRow& hdt = snapshot.rows[2];
  // 13 characters and CR CR LF make 16; the "junk$" before them goes to the non-NMEA bytes.
  EXPECT_EQ(std::tie(hdt.type, hdt.count, hdt.refused, hdt.bytes),
            std::make_tuple(std::string("HDT"), 1ull, 0ull, 16ull));
  const SentenceRow& unknown = snapshot.rows[4];
  EXPECT_EQ(std::tie(unknown.type, unknown.refused), std::make_tuple(std::string("XYZ"), 1ull));
  EXPECT_EQ(snapshot.rows[0].type, "VDM");  // "!" lines are counted, refused by this decoder
  EXPECT_EQ(snapshot.rows[0].refused, 1u);
  // The seven are two GGA, RMC, HDT, XYZ, VDM and the line with no sentence. The empty first line
  // and the unfinished last one do not count either.
  EXPECT_EQ(snapshot.totalLines, 7u);  // a dropped line is no line
  const std::uint64_t unfinished = 11;
  EXPECT_EQ(snapshot.totalBytes, bytes.size());
  EXPECT_EQ(rowBytes(snapshot) + snapshot.nonNmeaBytes + unfinished, bytes.size());
  // In order: the empty line, "junk$", the dropped line with its CR LF, and "no sentence here"
  // with its CR LF.
  EXPECT_EQ(snapshot.nonNmeaBytes, 2 + 5 + longJunk.size() + 2 + 18);
}

TEST(SentenceStatistics, RateCoversTheLastTenSecondsOrTheRunWhenShorter) {
  FakeStatisticsClock clock;
  SentenceStatistics statistics(clock.now());
  const auto countOne = [&] {
    statistics.countLine("$GPHDT,5,T*2E");
    statistics.countSentence("$GPHDT,5,T*2E", {});
  };
  clock.time += 500ms;
  countOne();
  clock.time += 500ms;
  countOne();
  EXPECT_DOUBLE_EQ(*statistics.snapshot().rows[0].rateHz, 2.0);  // 2 in the first second
  for (int second = 2; second <= 30; ++second) {
    clock.time += 1s;
    countOne();
  }
  // Counts now fall on whole seconds, so both edges of the window may hold one: 11 in 10 s gives
  // 1.1, just inside the tolerance.
  EXPECT_NEAR(*statistics.snapshot().rows[0].rateHz, 1.0, 0.11);  // 10 or 11 in the window
  clock.time += 20s;
  const StatisticsSnapshot idle = statistics.snapshot();
  EXPECT_DOUBLE_EQ(*idle.rows[0].rateHz, 0.0);
  EXPECT_EQ(idle.rows[0].sinceLastSeen, 20s);
  // Two in the first second and 29 from the loop: the total keeps what has left the rate window.
  EXPECT_EQ(idle.rows[0].count, 31u);

  // With false as the second argument a row has no rate at all, which differs from the 0.0 of an
  // idle row.
  SentenceStatistics fileStatistics(clock.now(), false);
  fileStatistics.countSentence("$GPHDT,5,T*2E", {});
  EXPECT_FALSE(fileStatistics.snapshot().rows[0].rateHz.has_value());
}

TEST(SentenceStatistics, NamesTalkerAndTypeFromTheAddress) {
  using Address = std::optional<std::pair<std::string, std::string>>;
  // The address ends at "," or "*". A leading P is a talker by itself, otherwise the talker is two
  // characters; with nothing left for the type, or a blank inside, there is no address.
  const std::pair<std::string_view, Address> cases[] = {
      {"$GPGGA,1", std::pair{"GP", "GGA"}},
      {"$PGRME,1*2", std::pair{"P", "GRME"}},
      {"$GPHDT*", std::pair{"GP", "HDT"}},
      {"$", std::nullopt},
      {"$GP,1", std::nullopt},
      {"$GP GGA,1", std::nullopt},
      {"!AIVDM,1", std::pair{"AI", "VDM"}},
  };
  for (const auto& [sentence, address] : cases) {
    EXPECT_EQ(talkerAndTypeOf(sentence), address) << sentence;
  }
}

}  // namespace
