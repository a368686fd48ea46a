// The send session: passes, pauses, stops and failed writes on a fake clock and a recording
// output; and on a real port, that Stop and Disconnect reach a run that waits or stalls.
#include "transmit/send_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "../link/test_support.h"
#include "recording_output.h"
#include "transmit/pass_sources.h"
#include "transmit/port_output.h"
#include "transmit/send_preparation.h"

using namespace std::chrono_literals;

namespace {

const std::string kTwoSamples =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n";

// Binary mode keeps CR and Ctrl-Z bytes exactly as given, which the text-mode tests depend on.
std::string tempFile(const std::string& name, std::string_view bytes) {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("ezz-session-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
  return path;
}

// A pass limit of 0 sets no limit: such a run goes on until it is stopped or something fails.
SendRequest textRequest(std::string text, int passLimit, std::chrono::milliseconds interval) {
  SendRequest request;
  request.source = std::make_unique<TextSource>(std::move(text));
  request.passLimit = passLimit;
  request.interval = interval;
  return request;
}

class SessionTest : public testing::Test {
 protected:
  // Starts the run and blocks until it ends, so the tests can read the output and target
  // afterwards without racing the sender thread.
  SendResult run(SendRequest request) {
    EXPECT_TRUE(session.start(std::move(request)));
    return session.wait();
  }
  std::vector<std::chrono::nanoseconds> writeTimes() const {
    std::vector<std::chrono::nanoseconds> times;
    for (const auto& write : output.writes) times.push_back(write.at);
    return times;
  }

  // Members are built in this order and destroyed in reverse. The output keeps a reference to the
  // clock, and the session works with all three, so the session must stay last.
  FakePaceClock clock;
  RecordingOutput output{clock};
  RecordingTarget target;
  SendSession session{output, clock, target};
};

// No pause follows the last pass: three passes at 0, 100 and 200 ms. The target is told once that
// the sender ended, because the run finished without a stop.
TEST_F(SessionTest, PassesRepeatAfterThePauseAndEndByThemselves) {
  const SendResult result = run(textRequest(kTwoSamples, 3, 100ms));
  EXPECT_EQ(result.end, SendEnd::Finished);
  EXPECT_EQ(writeTimes(), (std::vector<std::chrono::nanoseconds>{0ms, 100ms, 200ms}));
  EXPECT_EQ(output.joined(), kTwoSamples + kTwoSamples + kTwoSamples);
  EXPECT_EQ(target.texts(ReceiveTextKind::Echoed),
            (std::vector<std::string>{kTwoSamples, kTwoSamples, kTwoSamples}));
  EXPECT_EQ(target.senderEndedCount(), 1);
  EXPECT_EQ(session.state(), SendSession::State::Idle);
}

// The first write is at 0, the line takes until 400 ms, and the 100 ms pause then runs to 500.
// Counting the pause from the write would put the second pass too early.
TEST_F(SessionTest, ThePauseStartsOnceThePassIsOnTheLine) {
  output.lineTime = 400ms;  // a slow UART
  run(textRequest("$A\r\n", 2, 100ms));
  EXPECT_EQ(writeTimes(), (std::vector<std::chrono::nanoseconds>{0ms, 500ms}));
  EXPECT_EQ(output.events, (std::vector<std::string>{"write", "line", "write", "line"}));
  ASSERT_EQ(clock.waits.size(), 3u);  // departure, pause, departure
  EXPECT_EQ(clock.waits[1] - PaceTime{}, 500ms);
}

// With no pass limit, only the stop can end this run. The ended message is left out because
// whoever stopped the run already knows.
TEST_F(SessionTest, AStopInThePauseEndsTheRunWithoutSayingItEnded) {
  clock.stopAtWait(1);  // 0: the departure of pass 1; 1: the pause after it
  const SendResult result = run(textRequest("$X\r\n", 0, 3000ms));
  EXPECT_EQ(result.end, SendEnd::Stopped);
  EXPECT_EQ(output.joined(), "$X\r\n");
  EXPECT_EQ(target.senderEndedCount(), 0);
}

// Two runs share one output, so the single listener entry shows that the second request, which
// sets no wait, goes straight to writing.
TEST_F(SessionTest, AFirstListenerIsAwaitedOnlyWhenAsked) {
  SendRequest request = textRequest("$A\r\n", 1, 100ms);
  request.listenerWait = 5000ms;
  run(std::move(request));
  run(textRequest("$A\r\n", 1, 100ms));
  EXPECT_EQ(output.events,
            (std::vector<std::string>{"listener 5000", "write", "line", "write", "line"}));
}

// The loop stops at exactly 1300 bytes, 50 lines of 26. Dropping the CRs leaves 1250, so a pass is
// blocks of 512, 512 and 226. Blocks are therefore filled after the text-mode conversion, and a
// short last block is not topped up from the next pass.
TEST_F(SessionTest, FileGoesOutInBlocksOf512ReadInTextModeAndReopenedEveryPass) {
  std::string content;
  while (content.size() < 1300) content += "$GPTXT,01,01,02,block*00\r\n";
  content += "\x1a$AFTER\r\n";  // Ctrl-Z ends a file read in text mode
  const std::string path = tempFile("blocks", content);
  SendRequest request;
  // The source gets an open file for the first pass and the path for opening it again on later
  // ones.
  request.source = std::make_unique<WholeFileSource>(path, openSendFile(path));
  request.passLimit = 2;
  run(std::move(request));
  std::string pass = content.substr(0, content.find('\x1a'));
  std::erase(pass, '\r');
  EXPECT_EQ(output.joined(), pass + pass);
  std::vector<std::size_t> sizes;
  for (const auto& echo : target.texts(ReceiveTextKind::Echoed)) sizes.push_back(echo.size());
  const std::size_t last = pass.size() - 2 * kFileBlockSize;
  EXPECT_EQ(sizes, (std::vector<std::size_t>{512, 512, last, 512, 512, last}));
  std::filesystem::remove(path);
}

TEST_F(SessionTest, AFileThatCannotBeReopenedEndsTheRunWithANotice) {
  const std::string path = tempFile("vanishing", "$A\r\n");
  SendRequest request;
  request.source = std::make_unique<WholeFileSource>(path, openSendFile(path));
  request.passLimit = 0;
  // The file is deleted during the first write. The pass in progress keeps its open handle and
  // completes, and the failure comes when the second pass opens the path.
  output.onWrite = [&](std::size_t) { std::filesystem::remove(path); };
  const SendResult result = run(std::move(request));
  EXPECT_EQ(result.end, SendEnd::SourceFailed);
  EXPECT_EQ(output.joined(), "$A\n");
  const auto notices = target.texts(ReceiveTextKind::Notice);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0],
            "Error : Cannot open \"" + path + "\" again for the next pass; sending stopped.\r\n");
  EXPECT_TRUE(target.posts().back().highlight);
  // The run ended without a stop, so the ended message is sent even though it failed.
  EXPECT_EQ(target.senderEndedCount(), 1);
}

struct FailureCase {
  const char* name;
  WriteResult answer;
  bool notice;
  SendEnd end;
  const char* expected;  // the notice, if any
  int endedCount;
};

// The first write succeeds and the second gives the case's answer. Each case has its own clock,
// output, target and session, so counts don't carry over. Turning the notice off hides only the
// text; the result and the ended message stay the same.
TEST_F(SessionTest, AFailedWriteEndsTheRunOneWayAndAStoppedOneIsAStop) {
  const FailureCase cases[] = {
      {"failed", WriteResult::Failed, true, SendEnd::WriteFailed,
       "Error : Writing to the port failed (write: boom); sending stopped.\r\n", 1},
      {"failed, no notice", WriteResult::Failed, false, SendEnd::WriteFailed, "", 1},
      {"stopped", WriteResult::Stopped, true, SendEnd::Stopped, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTarget caseTarget;
    FakePaceClock caseClock;
    RecordingOutput caseOutput(caseClock);
    caseOutput.failAt = 2;
    caseOutput.failAs = c.answer;
    SendSession caseSession(caseOutput, caseClock, caseTarget);
    SendRequest request = textRequest("$A\r\n", 0, 100ms);
    request.failureNotice = c.notice;
    ASSERT_TRUE(caseSession.start(std::move(request)));
    const SendResult result = caseSession.wait();
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(caseOutput.writes.size(), 2u);  // nothing after the failed one
    EXPECT_EQ(caseTarget.joined(ReceiveTextKind::Notice), c.expected);
    EXPECT_EQ(caseTarget.senderEndedCount(), c.endedCount);
  }
}

// Two lines in each of two passes give 4 changed line ends. The fixed seed makes the delays
// repeatable, and the waits are compared with the reported number of delays instead of a constant.
// The summary is posted once for the whole run, not per pass.
TEST_F(SessionTest, ImpairmentsApplyToEachPassAndTheirCountsEndTheRun) {
  SendRequest request = textRequest("$GPTXT,1*00\r\n$GPTXT,2*00\r\n", 2, 100ms);
  request.impair.lineEnd = LineEndChoice::Lf;
  request.impair.jitterMs = 50;
  request.impair.seed = 7;
  const SendResult result = run(std::move(request));
  EXPECT_EQ(output.joined(), "$GPTXT,1*00\n$GPTXT,2*00\n$GPTXT,1*00\n$GPTXT,2*00\n");
  ASSERT_TRUE(result.impairCounts.has_value());
  EXPECT_EQ(result.impairCounts->lineEndsChanged, 4);
  // Each delay was waited on the session's clock, beside the two departures and the pause.
  EXPECT_GT(result.impairCounts->delayed, 0);
  EXPECT_EQ(clock.waits.size(), 3u + static_cast<std::size_t>(result.impairCounts->delayed));
  const auto notices = target.texts(ReceiveTextKind::Notice);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], result.impairCounts->summary() + "\r\n");
}

// A link on a virtual port with the test holding the far end, and a session on its real clock.
class PortSessionTest : public testing::Test {
 protected:
  // An empty port map gives a virtual port, whose path exists only after connecting, so the far
  // end is opened second. A failed ASSERT here keeps the test body from running with a null peer.
  void SetUp() override {
    ASSERT_EQ(link.connect(0, &settings), PortOpenError::None);
    peer = TestEnd::open(link.portRecord()->handle->path());
    ASSERT_NE(peer, nullptr);
  }
  // TearDown runs before any member is destroyed, so the link is disconnected while the session
  // and its output still exist.
  void TearDown() override { link.disconnect(); }

  RecordingTarget target;
  SerialSettings settings;
  SerialLink link{ComPortMap{}, target};
  PortOutput output{link};
  LinkPaceClock clock{link};
  SendSession session{output, clock, target};
  std::unique_ptr<TestEnd> peer;
};

TEST_F(PortSessionTest, ATextGoesOutAsPreparedAndIsEchoed) {
  ASSERT_TRUE(session.start(textRequest(expandLineEnds("A\nB"), 1, 100ms)));
  EXPECT_EQ(session.wait().end, SendEnd::Finished);
  EXPECT_EQ(peer->read(4, 1s), "A\r\nB");
  EXPECT_EQ(target.joined(ReceiveTextKind::Echoed), "A\r\nB");
  // The count covers the prepared bytes, including the CR that was added.
  EXPECT_EQ(link.portRecord()->bytesWritten, 4);
}

// Waits for the run's end; a run that Stop or Disconnect did not reach would hang the test.
bool endsSoon(SendSession& session) {
  // The future's destructor waits for its thread, so after a timeout this returns false only once
  // the run has ended.
  auto ended = std::async(std::launch::async, [&] { return session.wait(); });
  return ended.wait_for(10s) == std::future_status::ready;
}

// The pause of an hour means the run can't end in time by itself. Reading the first pass before
// stopping makes sure that it went out, and the second run shows that an earlier stop doesn't
// linger.
TEST_F(PortSessionTest, StopReachesARunInItsPauseAndARunStartsAgainAfterIt) {
  ASSERT_TRUE(session.start(textRequest("$X\r\n", 0, 3600s)));
  EXPECT_EQ(peer->read(4, 2s), "$X\r\n");
  session.stop();
  ASSERT_TRUE(endsSoon(session));
  // The run is already over and was waited for inside endsSoon; waiting again returns the same
  // result.
  EXPECT_EQ(session.wait().end, SendEnd::Stopped);
  EXPECT_EQ(target.senderEndedCount(), 0);
  ASSERT_TRUE(session.start(textRequest("$Y\r\n", 1, 100ms)));
  EXPECT_EQ(session.wait().end, SendEnd::Finished);
  EXPECT_EQ(peer->read(4, 2s), "$Y\r\n");
}

// A "device" whose other side the test holds and never reads: writes stall.
class StalledLineTest : public testing::Test {
 protected:
  // The map has to be filled before the link is built from it, so the link and everything that
  // depends on it are created here and held by pointer.
  void SetUp() override {
    std::string error;
    ComPortMap map;
    ASSERT_TRUE(map.set(1, line.devicePath, error));
    link = std::make_unique<SerialLink>(map, target);
    ASSERT_EQ(link->connect(0, &settings), PortOpenError::None);
    output = std::make_unique<PortOutput>(*link);
    clock = std::make_unique<LinkPaceClock>(*link);
    session = std::make_unique<SendSession>(*output, *clock, target);
  }

  TestLine line;
  RecordingTarget target;
  SerialSettings settings;
  std::unique_ptr<SerialLink> link;
  std::unique_ptr<PortOutput> output;
  std::unique_ptr<LinkPaceClock> clock;
  std::unique_ptr<SendSession> session;
};

// One mebibyte is more than the line takes in while nobody reads, so the write blocks partway. The
// cut-short write must count as a stop, not as a failed write, and so leaves no notice.
TEST_F(StalledLineTest, StopCutsAStalledWriteShortAsAStop) {
  ASSERT_TRUE(session->start(textRequest(std::string(1 << 20, 'x'), 1, 100ms)));
  line.near->read(10000, 1s);  // the write is under way, and stalls
  session->stop();
  ASSERT_TRUE(endsSoon(*session));
  EXPECT_EQ(session->wait().end, SendEnd::Stopped);
  EXPECT_EQ(target.joined(ReceiveTextKind::Notice), "");
}

// The session is idle as soon as disconnect returns, with no wait in the test, so disconnect
// itself waits for the sender. The first drain removes bytes already in the line; anything in the
// second would have been written later.
TEST_F(StalledLineTest, NothingIsWrittenAfterDisconnect) {
  ASSERT_TRUE(session->start(textRequest(std::string(100000, 'x'), 0, 100ms)));
  line.near->read(50000, 1s);  // let some go, then leave the line stalled
  link->disconnect();
  EXPECT_EQ(session->state(), SendSession::State::Idle);
  line.near->drain(100ms);  // what was in the line before Disconnect
  EXPECT_EQ(line.near->drain(300ms), "");
}

}  // namespace
