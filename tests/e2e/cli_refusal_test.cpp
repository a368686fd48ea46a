// Every refused command line of ezerozade-cli in one table: its arguments, the exit status (2 for
// what the parser refuses, 1 for input that cannot be used) and the message that says why.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "process.h"

using namespace std::chrono_literals;

namespace {

// "@NAME" in the arguments or the message stands for the path of the fixture NAME, "@" for the
// folder that holds them.
const std::map<std::string, std::string> kFixtures = {
    {"log.nmea",
     "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
     "$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4F\r\n"},
    {"notes.txt", "# no sentences\nhello\n"},
    {"heading.nmea", "$GPHDT,5,T\r\n"},
    {"empty.gpx", ""},
    {"bad.csv", "48.1,11.5\n48.2;11.6\n"},
    {"bad.alm", "ID: 01\nEccentricity: 0\n"},
    {"bad.json", "{\n\"speed\": ,\n}"},
};

// Rows of kRefusals fill these fields by position, so a new field belongs at the end with a
// default, or the rows would shift. The two fields with defaults let most rows stop after the
// message.
struct RefusalCase {
  const char* name;
  // What follows the program's name on the command line. Each one goes through withPaths first, so
  // "@log.nmea" reaches the program as a real path.
  std::vector<std::string> args;
  int status;
  std::string message;      // a part of standard error
  const char* output = "";  // a part of standard output; "" means it stays empty
  // The message is then compared as it stands, without withPaths, so such a row cannot use "@" in
  // it.
  bool wholeError = false;  // the message is all of standard error
};

// Each row becomes a test of its own, named after its first field. googletest accepts just
// letters, digits and underscores in such a name and refuses duplicates, so a new row needs a
// fresh name of that form.
const RefusalCase kRefusals[] = {
    // send: the port's line settings
    {"BaudNotANumber", {"send", "--baud", "12x"}, 2, "--baud: a rate is a positive whole number"},
    {"BaudZero", {"send", "--baud", "0"}, 2, "--baud: a rate is a positive whole number"},
    {"UnknownParity",
     {"send", "--parity", "weird"},
     2,
     "--parity: weird not in {even,mark,none,odd,space}"},
    {"ThreeStopBits", {"send", "--stop-bits", "3"}, 2, "--stop-bits: 3 not in {1,1.5,2}"},
    {"NineDataBits", {"send", "--data-bits", "9"}, 2, "--data-bits: 9 not in {5,6,7,8}"},
    {"LineSettingsOfANetworkPort",
     {"send", "--port", "udp:127.0.0.1:10110", "--baud", "4800"},
     2,
     "--baud: line settings do not apply to the network port udp:127.0.0.1:10110"},
    // send: the port's name
    {"PortNumberTooHigh",
     {"send", "--port", "tcp-server:99999"},
     2,
     "--port: tcp-server:99999: \"99999\" is no port number"},
    {"ClientWithoutHost", {"monitor", "--port", "tcp:host"}, 2, "give HOST:PORT"},
    {"NoClients",
     {"send", "--port", "tcp-server:0", "--max-clients", "0"},
     2,
     "--max-clients: Value 0 not in range 1 to 1000"},
    // send: what is sent and how often
    {"IntervalNotInTheList",
     {"send", "--interval", "250", "--loop"},
     2,
     "--interval: 250 not in {100,500,1000,2000,3000}"},
    {"UnknownSample", {"send", "--samples", "GGA,XYZ"}, 2, "--samples: unknown sample XYZ"},
    {"CountWithoutLoop", {"send", "--count", "2"}, 2, "--count requires --loop"},
    {"TextAndFile", {"send", "--text", "A", "--file", "f"}, 2, "--text excludes --file"},
    {"EmptyText", {"send", "--text", ""}, 1, "Error : Please enter text to send!\n", "", true},
    {"EmptyPath", {"send", "--file", ""}, 1, "Error : Please enter the file path!\n", "", true},
    // send: playback and impairments
    {"SpeedTooLow",
     {"send", "--output", "-", "--file", "@log.nmea", "--pace", "recorded", "--speed-factor",
      "0.05"},
     2,
     "--speed-factor"},
    {"SpeedTooHigh",
     {"send", "--output", "-", "--file", "@log.nmea", "--pace", "recorded", "--speed-factor",
      "101"},
     2,
     "--speed-factor"},
    {"ShareOver100", {"send", "--output", "-", "--impair-drop", "100.5"}, 2, "--impair-drop"},
    {"NegativeShare", {"send", "--output", "-", "--impair-checksum", "-1"}, 2, "--impair-checksum"},
    {"UnknownPace",
     {"send", "--output", "-", "--file", "@log.nmea", "--pace", "fast"},
     2,
     "--pace"},
    {"RestampWithoutRecordedPace",
     {"send", "--output", "-", "--file", "@log.nmea", "--restamp"},
     2,
     "needs --pace recorded"},
    {"RecordedPaceWithoutFile", {"send", "--output", "-", "--pace", "recorded"}, 2, "give --file"},
    {"UnknownLineEnd", {"send", "--output", "-", "--line-end", "crcr"}, 2, "--line-end"},
    {"OutputOnlyDash", {"send", "--output", "-", "--output", "x.txt"}, 2, "--output"},
    {"UnreadableFile",
     {"send", "--output", "-", "--file", "/nonexistent/log", "--pace", "recorded"},
     1,
     "Given file doesn't exist"},
    {"FileOfNoSentences",
     {"send", "--output", "-", "--file", "@notes.txt", "--pace", "recorded"},
     1,
     "no NMEA sentences"},
    // simulate
    {"LatitudeOutside",
     {"simulate", "--position", "91,11", "--output", "-", "--count", "1"},
     2,
     "--position: latitude 91 is outside -90 to 90"},
    {"LongitudeOutside",
     {"simulate", "--position", "48,181", "--output", "-", "--count", "1"},
     2,
     "--position: longitude 181 is outside -180 to 180"},
    {"NegativeSpeed",
     {"simulate", "--speed", "-2", "--output", "-", "--count", "1"},
     2,
     "--speed: \"-2\" is negative"},
    {"RateTooLow",
     {"simulate", "--rate", "0.05", "--output", "-", "--count", "1"},
     2,
     "--rate: \"0.05\" is outside 0.1 to 10"},
    {"RateTooHigh",
     {"simulate", "--rate", "11", "--output", "-", "--count", "1"},
     2,
     "--rate: \"11\" is outside 0.1 to 10"},
    {"UnknownSentence",
     {"simulate", "--sentences", "GGA,FOO", "--output", "-", "--count", "1"},
     2,
     "--sentences: unknown sentence \"FOO\""},
    {"UnknownTalker",
     {"simulate", "--talker", "GX", "--output", "-", "--count", "1"},
     2,
     "--talker: unknown talker \"GX\""},
    {"NoEpochs", {"simulate", "--count", "0", "--output", "-", "--count", "1"}, 2, "--count"},
    {"RouteSentenceWithoutARoute",
     {"simulate", "--sentences", "GGA,APB", "--output", "-", "--count", "1"},
     2,
     "--sentences: APB needs a --route to navigate"},
    {"SpoofWithoutABearing",
     {"simulate", "--spoof", "30,500", "--output", "-", "--count", "1"},
     2,
     "--spoof: not three or four numbers in \"30,500\""},
    {"EmptyRoute",
     {"simulate", "--route", "@empty.gpx", "--output", "-", "--count", "1"},
     1,
     "@empty.gpx: the file is empty"},
    {"BadRouteLine",
     {"simulate", "--route", "@bad.csv", "--output", "-", "--count", "1"},
     1,
     "@bad.csv:2: expected lat,lon[,speed]"},
    {"BadAlmanac",
     {"simulate", "--almanac", "@bad.alm", "--output", "-", "--count", "1"},
     1,
     "@bad.alm:2: expected Health"},
    {"BadScenario",
     {"simulate", "--scenario", "@bad.json", "--output", "-", "--count", "1"},
     1,
     "@bad.json:2: not valid JSON"},
    {"MissingScenario",
     {"simulate", "--scenario", "@missing.json", "--output", "-", "--count", "1"},
     1,
     "missing.json: cannot read it"},
    // decode: an unreadable file is named, and the others are still decoded
    {"UnreadableDecodeFile",
     {"decode", "/nonexistent/nothing.nmea", "@heading.nmea"},
     2,
     "cannot read /nonexistent/nothing.nmea",
     "true heading"},
    {"DecodeAFolder", {"decode", "@", "@heading.nmea"}, 2, "cannot read @", "true heading"},
};

// googletest finds this through the type's namespace and uses it when it prints a parameter.
// Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const RefusalCase& test, std::ostream* out) {
  *out << test.name;
}

// googletest builds a new fixture object for each row, so each test has its own folder with fresh
// files and rows can run in parallel or in any order.
class Refusal : public testing::TestWithParam<RefusalCase> {
 protected:
  Refusal() {
    // mkdtemp replaces the six X in place, so the template has to be a writable string of the
    // test's own and not a literal.
    std::string pattern = std::filesystem::temp_directory_path() / "ezz-refusal-XXXXXX";
    // By now pattern holds the name of the folder that was really made, no longer the template.
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    for (const auto& [name, bytes] : kFixtures) {
      // Binary mode keeps "\r\n" and "\n" as the table has them. The stream is a temporary, closed
      // at the end of the statement, so the bytes are in the file before the program starts.
      std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
  }
  ~Refusal() override { std::filesystem::remove_all(folder_); }

  // Replaces each "@NAME" by a path in folder_. With the folder /tmp/f, "@bad.csv:2: expected"
  // becomes "/tmp/f/bad.csv:2: expected". NAME is not looked up in kFixtures, which is how
  // "@missing.json" gives the path of a file that is not there.
  std::string withPaths(std::string text) const {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      // A name runs to the next space, colon or the end of the text. The colon matters for
      // messages, where a line number or a reason follows the path directly; a fixture's name can
      // therefore hold neither character.
      std::size_t end = at + 1;
      while (end < text.size() && text[end] != ' ' && text[end] != ':') ++end;
      const std::string name = text.substr(at + 1, end - at - 1);
      // A lone "@", as in DecodeAFolder, leaves an empty name and stands for the folder. Joining
      // an empty name to the path would add a trailing slash that the expected message lacks.
      const std::string path = name.empty() ? folder_.string() : (folder_ / name).string();
      text.replace(at, end - at, path);
      // The search goes on behind the inserted path, so an "@" in the temporary folder's own name
      // is not expanded again, which could go on without end.
      at += path.size();
    }
    return text;
  }

 private:
  // Made by the constructor and removed with its contents by the destructor, also after a failed
  // assertion.
  std::filesystem::path folder_;
};

TEST_P(Refusal, ExitsWithItsStatusAndSaysWhy) {
  std::vector<std::string> args = {EZZ_CLI_PROGRAM};
  // The same expansion is applied to the expected message below, so both sides name the same
  // folder although it differs from run to run.
  for (const std::string& arg : GetParam().args) args.push_back(withPaths(arg));
  Process program(args);
  const auto status = program.wait(20s);
  // An empty status means that the time ran out. The assertion has to end the test here, because
  // the next line dereferences the status.
  ASSERT_TRUE(status) << "still running";
  EXPECT_EQ(*status, GetParam().status) << program.errors();
  if (GetParam().wholeError) {
    // Equality also catches an extra line, such as a usage hint, which the search in the other
    // branch would let pass.
    EXPECT_EQ(program.errors(), GetParam().message);
  } else {
    // A part is enough here: MissingScenario, for one, gives just the end of the path and the
    // reason.
    EXPECT_NE(program.errors().find(withPaths(GetParam().message)), std::string::npos)
        << program.errors();
  }
  // Looks at the first character because output is a plain pointer, and comparing it with "" would
  // compare addresses. A row without output demands that nothing at all was printed, so a refused
  // command cannot have begun its work on standard output.
  if (GetParam().output[0] == '\0') {
    EXPECT_EQ(program.output(), "");
  } else {
    EXPECT_NE(program.output().find(GetParam().output), std::string::npos) << program.output();
  }
}

// The lambda takes the test's name from the row, so a single case can be picked with a filter such
// as Cli/Refusal.ExitsWithItsStatusAndSaysWhy/BaudZero instead of by an index that moves when rows
// are added.
INSTANTIATE_TEST_SUITE_P(Cli, Refusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
