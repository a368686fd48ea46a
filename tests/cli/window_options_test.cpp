// The desktop program's command line: its own options taken, the rest left for the toolkit,
// refusals with status 2, and help and version before anything else.
#include "cli/window_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Holds what one reading of a command line gives: the status, the options and both output texts.
// The tests pass argument lists through read(), which calls the parser with string streams and a
// fixed version, so no window or process is started. An empty status means that the program may go
// on; 0 and 2 mean that it ends, after an answer or a refusal.
struct Read {
  std::optional<int> status;
  WindowOptions options;
  std::string out;
  std::string err;
};

Read read(const std::vector<std::string>& args) {
  Read result;
  std::ostringstream out;
  std::ostringstream err;
  result.status = readWindowOptions(args, result.options, "1.2.3", out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(WindowOptions, TakesItsOwnAndLeavesTheRestToTheToolkit) {
  // Mixes "--name value" with "--name=value" and gives the ports out of order, so that neither the
  // form nor the order can matter.
  const Read run = read({"--no-splash", "--reset-settings", "--com2", "pty:/tmp/x",
                         "--com1=/dev/ttyUSB0", "--com4", "pty", "--max-clients", "3",
                         "--com3=tcp-server:10110", "other", "--display", ":1"});
  ASSERT_FALSE(run.status) << run.err;
  EXPECT_FALSE(run.options.withSplash);
  EXPECT_TRUE(run.options.resetSettings);
  // Arguments not recognised are passed on in the order given, "other" as well as the unknown
  // option and its value.
  EXPECT_EQ(run.options.toolkitArgs, (std::vector<std::string>{"other", "--display", ":1"}));
  // The map counts from 0, so --com1 is at(0) and --com4 is at(3).
  EXPECT_EQ(run.options.comMap.at(0).text(), "/dev/ttyUSB0");
  EXPECT_EQ(run.options.comMap.at(1).text(), "pty:/tmp/x");
  // A server given by its port number alone listens on the loopback address.
  EXPECT_EQ(run.options.comMap.at(2).text(), "tcp-server:127.0.0.1:10110");
  EXPECT_EQ(run.options.comMap.at(3).text(), "pty");
  // The limit holds for all four ports, although it stood between --com4 and --com3 on the command
  // line.
  for (int port = 0; port < 4; ++port) EXPECT_EQ(run.options.comMap.at(port).network.maxClients, 3);
  EXPECT_EQ(run.out + run.err, "");
}

TEST(WindowOptions, NothingGivenKeepsTheDefaults) {
  const Read run = read({});
  ASSERT_FALSE(run.status);
  EXPECT_TRUE(run.options.withSplash);
  EXPECT_FALSE(run.options.resetSettings);
  EXPECT_TRUE(run.options.toolkitArgs.empty());
  EXPECT_EQ(run.options.comMap.at(0).text(), "pty");
  EXPECT_EQ(run.options.comMap.maxClients(), kDefaultMaxClients);
}

TEST(WindowOptions, TheLastOfARepeatedOptionCounts) {
  const Read run = read({"--com1", "pty", "--com1", "/dev/ttyUSB1"});
  ASSERT_FALSE(run.status) << run.err;
  EXPECT_EQ(run.options.comMap.at(0).text(), "/dev/ttyUSB1");
}

TEST(WindowOptions, BadValuesAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Covers values that are empty, malformed, absent at the end of the line, out of range on both
  // sides (0 and 1001), and not a number. Only the start of each message is compared, so its
  // wording may go on after that.
  const Case cases[] = {
      {{"--com1", "pty:"}, "ezerozade: --com1: pty: needs the path of the link to make"},
      {{"--com3="}, "ezerozade: --com3"},
      {{"--com2", "tcp:host"}, "ezerozade: --com2: tcp:host: give HOST:PORT"},
      {{"--com1", "/dev/ttyUSB0", "--com2"}, "ezerozade: --com2"},
      {{"--max-clients=0"}, "ezerozade: --max-clients"},
      {{"--max-clients", "1001"}, "ezerozade: --max-clients"},
      {{"--max-clients", "many"}, "ezerozade: --max-clients"},
  };
  for (const Case& test : cases) {
    const Read run = read(test.args);
    // An empty status is unequal to 2, so a bad value that was accepted fails here as well.
    EXPECT_EQ(run.status, 2) << test.args.front();
    EXPECT_TRUE(run.err.starts_with(test.message)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(WindowOptions, HelpAndVersionAnswerWhateverElseIsGiven) {
  // The last case holds a value that is refused with status 2 on its own; with --help beside it
  // the answer is the help and status 0.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--max-clients", "0", "--help"}}) {
    const Read run = read(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, windowUsage());
    EXPECT_EQ(run.err, "");
  }
  // Likewise "pty:" is a refused value, yet --version is answered first and nothing is said about
  // it.
  const Read version = read({"--version", "--com1", "pty:"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "ezerozade 1.2.3\n");
}

TEST(WindowOptions, TheHelpNamesEveryOptionAndEveryPortForm) {
  const std::string usage = windowUsage();
  for (const char* option : {"--com1 DEVICE ... --com4 DEVICE", "--max-clients N", "--no-splash",
                             "--reset-settings", "-h, --help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Takes the forms from portForms(), so a form added there must also appear in the help.
  for (const PortForm& form : portForms()) {
    EXPECT_NE(usage.find(form.syntax), std::string::npos) << form.syntax;
  }
  std::istringstream lines(usage);
  std::string line;
  while (std::getline(lines, line)) {
    // Only the indented lines are held to 92 characters; the others may be longer.
    if (line.starts_with("  ")) {
      EXPECT_LE(line.size(), 92u) << line;
    }
  }
}

}  // namespace
