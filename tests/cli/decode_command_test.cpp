/*
 * Checks the decode command at three levels: single lines through decodeLineAsJson, the splitting
 * of input through decodeStream, and files, standard input, options and help through the built
 * program. The single-line tests compare the JSON as text, so key order, number formats and
 * escapes all count. The stream and program tests look only for telling pieces of the output,
 * along with line counts, order or exit status. Input files are written to the temporary folder
 * before the program is started on them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/decode_command.h"
#include "program_run.h"

namespace {

struct JsonCase {
  // Has to be a std::string, since one case holds a zero byte: the length 15 given there covers 10
  // characters, the zero and the 4 after it, where a plain literal would end at 10.
  std::string line;
  std::string json;
};

TEST(DecodeCommand, PrintsOneObjectWithTheKeysInOrder) {
  // The raw strings need the delimiter j because the text contains a parenthesis followed by a
  // quote, as after "(GPS)", which would end a plain raw string. Their \r\n is the JSON escape,
  // four characters, not a line end. The case with bytes above 0x7F uses ordinary strings, since
  // raw ones would not turn \xC3 into a byte.
  const JsonCase cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
       R"j({"ok":true,"error":"No Error","received":"GGA","mnemonic":"GGA","talker":"GP",)j"
       R"j("talkerName":"Global Positioning System (GPS)","description":"At 12:35.19 PM )j"
       R"j(UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, based )j"
       R"j(upon a GPS fix, 8 satellites are in use.","encoded":"$--GGA,123519,4807.04,N,)j"
       R"j(01131.00,E,1,8,0.900,545.400,M,46.900,M,0.000,0*71\r\n","checksum":"valid"})j"},
      {"$PGRMZ,93,f,3*21",
       R"j({"ok":true,"error":"No Error","received":"P","mnemonic":"P","talker":"PG",)j"
       R"j("talkerName":"Unknown - PG","description":"","encoded":)j"
       R"j("$--P,$PGRMZ,93,f,3*21\r\n*79\r\n","checksum":"valid"})j"},
      {"$GPXYZ,1,2",
       R"j({"ok":false,"error":"XYZ is an unknown type of sentence","received":"XYZ",)j"
       R"j("mnemonic":"","talker":"","talkerName":"","description":"","encoded":null,)j"
       R"j("checksum":"missing"})j"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46",
       R"j({"ok":false,"error":"GGA, Invalid Checksum","received":"GGA","mnemonic":"",)j"
       R"j("talker":"","talkerName":"","description":"","encoded":null,"checksum":"invalid"})j"},
      {"$GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130998,011.3,E",
       R"j({"ok":false,"error":"RMC, Missing Checksum","received":"RMC","mnemonic":"",)j"
       R"j("talker":"","talkerName":"","description":"","encoded":null,"checksum":"missing"})j"},
      {"not a sentence",
       R"j({"ok":false,"error":"","received":"","mnemonic":"","talker":"","talkerName":"",)j"
       R"j("description":"","encoded":null})j"},
      {"", R"j({"ok":false,"error":"","received":"","mnemonic":"","talker":"","talkerName":"",)j"
           R"j("description":"","encoded":null})j"},
      // Bytes above 0x7F come out as the code points of the same number.
      {"$GPXY\xE9,1",
       "{\"ok\":false,\"error\":\"XY\xC3\xA9 is an unknown type of sentence\",\"received\":"
       "\"XY\xC3\xA9\",\"mnemonic\":\"\",\"talker\":\"\",\"talkerName\":\"\",\"description\":"
       "\"\",\"encoded\":null,\"checksum\":\"missing\"}"},
      // The decoder takes the text up to its first zero byte, which cuts off the line end.
      {std::string("$GPHDT,5,T\0rest", 15),
       R"j({"ok":false,"error":"","received":"","mnemonic":"","talker":"","talkerName":"",)j"
       R"j("description":"","encoded":null,"checksum":"missing"})j"},
  };
  for (const auto& [line, json] : cases) EXPECT_EQ(decodeLineAsJson(line), json) << line;
}

// "fields" comes last and only on lines that decode. It carries what "encoded" loses: the RMC mode
// letter A is missing from the sentence written back, and the empty DTM offsets, written back as
// 0.000, are null here, while empty texts stay "".
TEST(DecodeCommand, ModernDecodingAddsTheNamedFieldsAfterTheKeys) {
  const JsonCase cases[] = {
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07",
       R"j({"ok":true,"error":"No Error","received":"RMC","mnemonic":"RMC","talker":"GP",)j"
       R"j("talkerName":"Global Positioning System (GPS)","description":"At 12:35.19 PM UTC, )j"
       R"j(you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, making )j"
       R"j(22.400000 knots, track made good 84.400000 degrees true.","encoded":"$--RMC,)j"
       R"j(123519,A,4807.04,N,01131.00,E,22.400,84.400,230394,3.100,W*72\r\n",)j"
       R"j("checksum":"valid","fields":{"modeIndicator":"A"}})j"},
      {"$GNTXT,01,01,02,u-blox AG*34",
       R"j({"ok":true,"error":"No Error","received":"TXT","mnemonic":"TXT","talker":"GN",)j"
       R"j("talkerName":"Global Navigation Satellite System (GNSS)","description":"u-blox AG",)j"
       R"j("encoded":"$--TXT,1,1,2,u-blox AG*0D\r\n","checksum":"valid","fields":)j"
       R"j({"totalSentences":1,"sentenceNumber":1,"textId":2,"text":"u-blox AG"}})j"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*46",
       R"j({"ok":false,"error":"GGA, Invalid Checksum","received":"GGA","mnemonic":"",)j"
       R"j("talker":"","talkerName":"","description":"","encoded":null,"checksum":"invalid"})j"},
      {"$GPDTM,W84,,,,,,,W84",
       R"j({"ok":true,"error":"No Error","received":"DTM","mnemonic":"DTM","talker":"GP",)j"
       R"j("talkerName":"Global Positioning System (GPS)","description":"Positions are given )j"
       R"j(in datum W84, offset 0.0000 minutes , 0.0000 minutes  and 0.00 m in altitude from )j"
       R"j(datum W84.","encoded":"$--DTM,W84,,0.000,,0.000,,0.000,W84*73\r\n",)j"
       R"j("checksum":"missing","fields":{"datum":"W84","subdivision":"","latitudeOffset":null,)j"
       R"j("latitudeOffsetDirection":"","longitudeOffset":null,"longitudeOffsetDirection":"",)j"
       R"j("altitudeOffset":null,"referenceDatum":"W84"}})j"},
      {"not a sentence",
       R"j({"ok":false,"error":"","received":"","mnemonic":"","talker":"","talkerName":"",)j"
       R"j("description":"","encoded":null})j"},
  };
  // tzset makes the C library take up the new zone. The setting outlives this test: later tests in
  // the same process, and the programs they start, inherit it.
  setenv("TZ", "UTC", 1);
  tzset();
  for (const auto& [line, json] : cases) EXPECT_EQ(decodeLineAsJson(line, true), json) << line;
}

TEST(DecodeCommand, SplitsAtLineFeedsAndDropsOneCarriageReturnBeforeThem) {
  // Five lines with different ends: CR LF, LF alone, an empty line, CR CR LF, and a last one with
  // no line end. Each must give one output line, the empty one included.
  std::istringstream in("$GPHDT,5,T\r\n$GPHDM,7,M\n\n$GPHDT,9,T\r\r\n$GPHCC,1");
  std::ostringstream out;
  decodeStream(in, out);
  std::istringstream lines(out.str());
  std::string expected[] = {
      R"j("description":"Your true heading is   5.00 degrees.")j",
      R"j("description":"The Magnetic heading is   7.00 degrees.")j",
      R"j("ok":false)j",
      // One CR is left in the line; with the CR LF added it still ends in CR LF.
      R"j("description":"Your true heading is   9.00 degrees.")j",
      R"j("description":"The compass heading is   1.00 degrees.")j",
  };
  std::string line;
  for (const std::string& part : expected) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line.find(part), std::string::npos) << line;
  }
  // Nothing may follow the fifth object: the missing line end at the close of the input adds no
  // empty line.
  EXPECT_FALSE(std::getline(lines, line));
}

// The process number keeps test processes running side by side from sharing a file, but within one
// process a repeated name overwrites. Binary mode keeps CR LF as given, and the temporary stream
// closes at the end of its statement, so the content is on disk before the path is returned.
// Callers put the path unquoted into a shell command, so the name must hold no spaces or shell
// characters.
std::string writeFile(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(DecodeProgram, DecodesFilesInOrderAndStandardInput) {
  const std::string first = writeFile("first.nmea", "$GPHDT,5,T\r\n");
  const std::string second = writeFile("second.nmea", "$GPHDM,7,M");
  const ProgramRun files = runProgram("decode " + first + " " + second);
  EXPECT_EQ(files.status, 0);
  const auto hdt = files.output.find("true heading");
  const auto hdm = files.output.find("Magnetic heading");
  // Both must be found before their order means anything: npos is the largest value, so a missing
  // second heading would still pass the comparison below.
  EXPECT_NE(hdt, std::string::npos) << files.output;
  EXPECT_NE(hdm, std::string::npos) << files.output;
  EXPECT_LT(hdt, hdm);

  // The redirection works because runProgram hands its arguments to a shell. With no file named,
  // the command reads standard input.
  const ProgramRun input = runProgram("decode < " + first);
  EXPECT_EQ(input.status, 0);
  EXPECT_NE(input.output.find("true heading"), std::string::npos) << input.output;
}

TEST(DecodeProgram, HelpExplainsTheOutput) {
  const ProgramRun run = runProgram("decode --help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("JSON"), std::string::npos) << run.output;
}

// Today's sentences decode by default; --original is the catalogue's decoder unchanged.
TEST(DecodeProgram, DecodesModernSentencesUnlessOriginalIsAsked) {
  const std::string file =
      writeFile("modern.nmea",
                "$GNGNS,123519,4807.038,N,01131.000,E,AN,08,0.9,545.4,46.9,,,V*06\n"
                "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07\n");
  // The trailing space in "--modern " separates the option from the file name. With or without the
  // option the result must be the same.
  for (const std::string options : {"", "--modern "}) {
    const ProgramRun modern = runProgram("decode " + options + file);
    EXPECT_EQ(modern.status, 0);
    EXPECT_EQ(modern.output.find(R"("ok":false)"), std::string::npos) << modern.output;
    EXPECT_NE(modern.output.find(R"("navigationalStatus":"V")"), std::string::npos);
  }
  const ProgramRun original = runProgram("decode --original " + file);
  EXPECT_EQ(original.status, 0);
  // Both sentences are refused here, yet the status above is 0: a line that does not decode is
  // reported in its object and not through the exit status. The RMC line is the one that decodes
  // with a valid checksum in modern mode.
  EXPECT_NE(original.output.find("GNS is an unknown type of sentence"), std::string::npos)
      << original.output;
  EXPECT_NE(original.output.find("RMC, Invalid Checksum"), std::string::npos) << original.output;
  // The two options exclude each other, and giving both ends with status 2.
  EXPECT_EQ(runProgram("decode --original --modern " + file).status, 2);
}

TEST(CliHelp, NamesEveryDefaultAndTheExitStatuses) {
  for (const std::string command : {"decode", "monitor"}) {
    const ProgramRun run = runProgram(command + " --help");
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.output.find("Exit status"), std::string::npos) << run.output;
    const auto original = run.output.find("--original");
    ASSERT_NE(original, std::string::npos) << run.output;
    // The search starts at the option's own position, so a default shown earlier in the help does
    // not count.
    EXPECT_NE(run.output.find("default: off", original), std::string::npos) << run.output;
  }
  const ProgramRun monitor = runProgram("monitor --help");
  const auto verdicts = monitor.output.find("--verdicts");
  ASSERT_NE(verdicts, std::string::npos) << monitor.output;
  EXPECT_NE(monitor.output.find("default: off", verdicts), std::string::npos);
}

}  // namespace
