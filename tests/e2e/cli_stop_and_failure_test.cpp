// ezerozade-cli when things go wrong: an output nobody reads, signals, a device that vanishes, a
// port that takes nothing, a file that goes away, and two runs on one link path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "cli_run.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The program with its standard output into a pipe that the test never reads (or closes) and
// standard error into a file.
class BlockedOutputRun {
 public:
  // Forks by hand because the test needs a pipe that it leaves full or closes at a chosen moment.
  explicit BlockedOutputRun(std::vector<std::string> args) {
    args.insert(args.begin(), EZZ_CLI_PROGRAM);
    int out[2];
    // Close-on-exec keeps the read end out of the program. If the program inherited it, the pipe
    // would still have a reader after closeOutput and the program's writes would never fail.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ == 0) {
      // dup2 leaves the copies without the close-on-exec flag, so descriptors 1 and 2 survive
      // execv while the originals are closed by it.
      dup2(out[1], 1);
      dup2(err, 2);
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      // execv finds the end of the arguments by this null pointer. The other pointers lead into
      // args, which stays alive until the program's image is replaced.
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached just when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, and 127 is the shell's status for a command that could not be run.
      _exit(127);
    }
    // The test gives up its copy of the write end, which leaves that end to the program.
    close(out[1]);
    close(err);
    outputEnd_ = out[0];
  }
  ~BlockedOutputRun() {
    // A set status_ means that waitpid has already collected the process. Its number may then
    // belong to another process and must not be signalled.
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeOutput();
    std::filesystem::remove(errors);
  }

  void signal(int number) const { kill(pid_, number); }
  // Can be called twice, by a test and then by the destructor: the -1 keeps the second call from
  // closing a descriptor number that has been reused since.
  void closeOutput() {
    if (outputEnd_ >= 0) close(outputEnd_);
    outputEnd_ = -1;
  }
  // Polls without blocking so that limit holds. Once the process is collected the status is kept
  // and later calls return it at once; an empty result means that it still ran at the deadline.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!status_ && Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Follows the shell: death by signal N reads as 128 + N, so SIGPIPE, 13, gives 141. A
        // program that catches SIGINT and exits with 130 looks the same as one killed by it.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    return status_;
  }
  bool waitForError(const std::string& text, std::chrono::milliseconds limit) const {
    const auto deadline = Clock::now() + limit;
    // Reads the whole file again on each turn and looks before it checks the time, so a text that
    // is already there is found even with a limit of zero.
    while (readFile(errors).find(text) == std::string::npos) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // The path, not the text. As a member with an initializer it is set before the constructor's
  // body opens the file.
  const std::string errors = tempPath("errors");

 private:
  pid_t pid_ = -1;
  int outputEnd_ = -1;
  std::optional<int> status_;
};

// monitor on a virtual port with a link, fed far more than a pipe holds.
struct FloodedMonitor {
  // Has to stay above run: members are initialized in the order of declaration, and run's
  // arguments use link.
  std::string link = tempPath("flooded");
  BlockedOutputRun run{{"monitor", "--port", "pty:" + link}};
  std::unique_ptr<TestEnd> peer;

  // On failure peer stays null, which the tests assert on before they go further.
  FloodedMonitor() {
    if (!run.waitForError("virtual port", 5s)) return;
    peer = TestEnd::open(link);
    if (!peer) return;
    // Until the line takes no more: the printer is stuck in its output by then.
    const std::string block(4096, 'x');
    // Each accepted block restarts the 300 ms, so the loop ends after that long without progress.
    // This needs a write to a full line to return at once; a blocking one would hold the test
    // here.
    auto lastTaken = Clock::now();
    while (Clock::now() - lastTaken < 300ms) {
      if (::write(peer->fd(), block.data(), block.size()) > 0) {
        lastTaken = Clock::now();
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
  }
};

struct SignalCase {
  int signal;
  // 128 plus the signal's number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129.
  int status;
};

TEST(CliStop, ASignalEndsMonitorWhateverItsOutputDoes) {
  for (const auto c :
       {SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}, SignalCase{SIGHUP, 129}}) {
    // A new flooded monitor for each signal, since the previous one has ended.
    FloodedMonitor monitor;
    ASSERT_NE(monitor.peer, nullptr);
    monitor.run.signal(SIGUSR1);  // stray: must not take signal handling away
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    monitor.run.signal(c.signal);
    // Waits longer than the 1 s allowed below, so a slow end is reported with its time and not
    // just as a missing status.
    EXPECT_EQ(monitor.run.wait(5s), c.status) << c.signal;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LT(took, 1s) << c.signal;  // 300 ms asked for; generous for a shared machine
    std::cerr << "signal " << c.signal << " ended monitor in " << took.count() << " ms\n";
    // symlink_status looks at the link itself. Following it would report a leftover link as
    // absent, because the terminal it points to is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(monitor.link)));
  }
}

TEST(CliStop, AnOutputThatClosesEndsMonitorAsSigpipe) {
  FloodedMonitor monitor;
  ASSERT_NE(monitor.peer, nullptr);
  // With its last reader gone, the write in which the monitor is stuck fails with a broken pipe;
  // 141 is 128 + 13, SIGPIPE.
  monitor.run.closeOutput();
  EXPECT_EQ(monitor.run.wait(5s), 141);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(monitor.link)));
}

TEST(CliMonitor, ZeroBytesReachOutputAndLogExactly) {
  const std::string log = tempPath("zero-log");
  std::filesystem::remove(log);
  OnVirtualPort run({"monitor", "--log", log});
  ASSERT_NE(run.peer, nullptr) << run.program->errors();
  // The lengths are given because a string built from a bare literal would end at its first zero
  // byte. The first part counts 8 bytes: three zeros, "$", "A", "B", "\r" and "\n".
  const std::string data = std::string("\0$A\0B\0\r\n", 8) + kGga + std::string("\0\n", 2);
  run.peer->write(data);
  const auto deadline = Clock::now() + 5s;
  // Lets the data pass through before the interrupt, which could otherwise cut it short.
  while (run.program->output().size() < data.size() && Clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  run.program->signal(SIGINT);
  EXPECT_EQ(run.program->wait(2s), 130);
  EXPECT_EQ(run.program->output(), data);
  const std::string logged = readFile(log);
  // The log has a "\r" put before each "\n": "\r\n" turns into "\r\r\n" and the lone "\n" into
  // "\r\n", hence 9 and 3 bytes where 8 and 2 were sent.
  EXPECT_NE(logged.find(std::string("\0$A\0B\0\r\r\n", 9) + kGga + std::string("\0\r\n", 3)),
            std::string::npos);
  std::filesystem::remove(log);
}

TEST(CliMonitor, AVanishedDeviceIsNamedAndEndsIt) {
  TestLine line;
  fcntl(line.near->fd(), F_SETFD, FD_CLOEXEC);  // only the test holds the other side
  Process program({EZZ_CLI_PROGRAM, "monitor", "--port", line.devicePath});
  line.near->write("$A\r\n");
  // Read before the hang-up, however slowly the program starts on a loaded machine.
  ASSERT_TRUE(program.waitForOutput("$A\r\n", 10s)) << program.errors();
  // Hangs up only because this is the last open descriptor of the near side; the flag set above
  // kept a copy from living on in the program.
  line.near.reset();  // hung up, as an unplugged adapter
  EXPECT_EQ(program.wait(3s), 1);
  EXPECT_EQ(program.output(), "$A\r\n");
  const std::string errors = program.errors();
  EXPECT_NE(errors.find(line.devicePath), std::string::npos) << errors;
  // The first and the last occurrence at the same place rule out a second notice.
  EXPECT_EQ(errors.find("Error : "), errors.rfind("Error : ")) << "one notice: " << errors;
}

TEST(CliMonitor, AFailedOpenIsLoggedAsTheWindowLogsIt) {
  const std::string log = tempPath("open-log");
  std::filesystem::remove(log);
  Process program({EZZ_CLI_PROGRAM, "monitor", "--port", "/dev/ezz-no-such-port", "--log", log});
  EXPECT_EQ(program.wait(5s), 1);
  EXPECT_TRUE(readFile(log).starts_with("Error : File Creation!\r\r\nopen: ")) << readFile(log);
  std::filesystem::remove(log);
}

TEST(CliSend, FailuresAreReportedWithExitStatusOne) {
  // A device that hangs up while a loop runs.
  TestLine line;
  fcntl(line.near->fd(), F_SETFD, FD_CLOEXEC);  // only the test holds the other side
  Process loop({EZZ_CLI_PROGRAM, "send", "--port", line.devicePath, "--loop", "--interval", "100"});
  // Data has arrived, so the port is open and the loop is running: the hang-up then hits a write
  // and not the opening.
  ASSERT_FALSE(line.near->read(10, 3s).empty());
  line.near.reset();
  EXPECT_EQ(loop.wait(3s), 1);
  EXPECT_NE(loop.errors().find("Error : Writing to the port failed (write: "), std::string::npos)
      << loop.errors();

  // The file of a loop goes away between passes.
  const std::string file = tempPath("vanishing");
  std::ofstream(file) << "$A\n";
  TestLine reader;
  Process playback({EZZ_CLI_PROGRAM, "send", "--port", reader.devicePath, "--file", file, "--loop",
                    "--interval", "500"});
  // Once the first pass is read, the 500 ms pause gives time to remove the file before the next
  // pass opens it.
  EXPECT_EQ(reader.near->read(3, 3s), "$A\n");
  std::filesystem::remove(file);
  EXPECT_EQ(playback.wait(3s), 1);
  EXPECT_NE(playback.errors().find("again for the next pass"), std::string::npos);
}

TEST(CliSend, APortThatTakesNothingFailsAfterItsDeadline) {
  TestLine line;  // never read: the write stalls once the line's buffers are full
  const std::string file = tempPath("too-much");
  // 1 MiB, far more than a terminal line buffers, so the write cannot finish without a reader.
  std::ofstream(file) << std::string(1 << 20, 'x');
  Process program({EZZ_CLI_PROGRAM, "send", "--port", line.devicePath, "--file", file});
  // The limit leaves 10 s beyond the program's own 5000 ms for a slow start.
  EXPECT_EQ(program.wait(15s), 1);
  EXPECT_NE(program.errors().find("took no byte for 5000 ms"), std::string::npos)
      << program.errors();
  std::filesystem::remove(file);
}

TEST(CliSend, ARegularFileAsPortHasNoLineSettingsAndIsLeftAlone) {
  const std::string file = tempPath("not-a-port");
  std::ofstream(file) << "keep";
  Process program({EZZ_CLI_PROGRAM, "send", "--port", file});
  // tcgetattr fails on what is no terminal, so the run ends before anything is sent and the file
  // keeps its four bytes.
  EXPECT_EQ(program.wait(5s), 1);
  EXPECT_TRUE(
      program.errors().starts_with("Error : Getting COMM state!\n" + file + ": tcgetattr: "))
      << program.errors();
  EXPECT_EQ(readFile(file), "keep");
  std::filesystem::remove(file);
}

TEST(CliSend, TodaysRatesAndOddOnesAreTaken) {
  // 250000 is not among the fixed rates of termios, unlike the other three, so it shows that a
  // rate outside that list is taken too.
  for (const char* rate : {"230400", "460800", "921600", "250000"}) {
    TestLine line;
    Process program(
        {EZZ_CLI_PROGRAM, "send", "--port", line.devicePath, "--baud", rate, "--text", "$A\n"});
    EXPECT_EQ(program.wait(5s), 0) << rate << program.errors();
    // Four bytes for three given: --text turns "\n" into "\r\n", while --file in the test above
    // passes "$A\n" on unchanged.
    EXPECT_EQ(line.near->read(4, 1s), "$A\r\n") << rate;
  }
}

TEST(CliSend, ASecondRunDoesNotTakeALiveLink) {
  OnVirtualPort first({"send", "--loop", "--interval", "100"});
  ASSERT_NE(first.peer, nullptr) << first.program->errors();
  // Compared again after the second run: an unchanged target shows that the link was not replaced
  // by one to another terminal.
  const auto target = std::filesystem::read_symlink(first.link);
  Process second({EZZ_CLI_PROGRAM, "send", "--port", "pty:" + first.link});
  EXPECT_EQ(second.wait(5s), 1);
  EXPECT_NE(second.errors().find("in use"), std::string::npos) << second.errors();
  EXPECT_EQ(std::filesystem::read_symlink(first.link), target);
  first.program->signal(SIGTERM);
  // 143 shows that the first run lived through the second one and ended by its own SIGTERM.
  EXPECT_EQ(first.program->wait(3s), 143);
}

}  // namespace
