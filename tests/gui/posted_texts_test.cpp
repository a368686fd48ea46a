// Texts posted by worker threads: shown in order, joined into few appends, echoes shown only
// while Echo is ticked, and a flood from a thread does not get lost or reordered.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/app_state.h"
#include "app/post_queue.h"
#include "app/receive_panel_ui.h"
#include "gui_test_support.h"

// Follows posted texts through the queue to the panels and the log. Posts wait in the queue, where
// neighbours with the same port, kind and highlight are joined, until drainPosts or the window's
// timer shows them on the panel of their port: index 0 is the first panel, 1 the second. Some
// tests drain by hand to check an exact state, while others pump the event loop until the queue is
// empty. The two floods check order and completeness, one in the view, which keeps only the latest
// text, and one in the log.
TEST(PostQueue, JoinsConsecutivePostsOfTheSameKindOnly) {
  PostQueue queue;
  queue.push(0, "a", ReceiveTextKind::Received, false);
  queue.push(0, "b", ReceiveTextKind::Received, false);
  // The kind differs, so this starts a new entry, and d after it cannot join "ab" across it:
  // joining over a gap would change the order. Further down, e differs from d only in its
  // highlight and f from e only in its port.
  queue.push(0, "c", ReceiveTextKind::Decoded, false);
  queue.push(0, "d", ReceiveTextKind::Received, false);
  queue.push(0, "e", ReceiveTextKind::Received, true);
  queue.push(1, "f", ReceiveTextKind::Received, true);
  // The length of 6 keeps the zero byte and what follows it; without it the string would end after
  // g. Joined with f and h this makes 8 bytes.
  queue.push(1, std::string("g\0lost", 6), ReceiveTextKind::Received, true);
  queue.push(1, "h", ReceiveTextKind::Received, true);
  const std::vector<PostedText> taken = queue.takeAll();
  std::vector<std::string> texts;
  for (const PostedText& posted : taken) texts.push_back(posted.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"ab", "c", "d", "e", std::string("fg\0losth", 8)}));
  EXPECT_TRUE(queue.takeAll().empty());
}

TEST_F(MainWindowTest, PostsAreShownInOrderOnTheirPanel) {
  window->post(0, "$GPGGA", ReceiveTextKind::Received, false);
  window->post(0, "Time: 12:35.19 PM\r\n", ReceiveTextKind::Decoded, false);
  window->post(0, ",1*00\r\n", ReceiveTextKind::Received, false);
  window->post(1, "second", ReceiveTextKind::Notice, true);
  window->drainPosts();
  ReceivePanel* panel = window->receivePanel;
  // The two received pieces read as one unbroken line here, although a description was posted
  // between them.
  EXPECT_EQ(panel->rawText->shownBytes(), "$GPGGA,1*00\r\n");
  // A description that comes while its line is unfinished waits for the line's end.
  EXPECT_EQ(panel->valuesText->shownBytes(), "$GPGGA,1*00\r\nTime: 12:35.19 PM\r\n");
  // A notice posted without a line end is shown with one added.
  EXPECT_EQ(window->receivePanel2->rawText->shownBytes(), "second\n");
}

TEST_F(MainWindowTest, EchoesFollowTheEchoBoxWhenShown) {
  ReceivePanel* panel = window->receivePanel;
  window->post(0, "first ", ReceiveTextKind::Echoed, false);
  setTicked(window->echoBox, false);
  window->drainPosts();
  EXPECT_EQ(panel->rawText->shownBytes(), "");

  // Posted while the box is unticked, yet shown, because the box is ticked by the time the queue
  // is drained. What counts is the box at display, not at posting.
  window->post(0, "second ", ReceiveTextKind::Echoed, false);
  setTicked(window->echoBox, true);
  window->drainPosts();
  EXPECT_EQ(panel->rawText->shownBytes(), "second ");
}

TEST_F(MainWindowTest, TimerShowsPostsWithoutHelp) {
  window->post(0, "by the timer", ReceiveTextKind::Received, false);
  EXPECT_TRUE(
      pumpUntil([&] { return window->receivePanel->rawText->shownBytes() == "by the timer"; }));
}

TEST_F(MainWindowTest, FloodFromAThreadArrivesWholeAndInOrder) {
  constexpr int lines = 100000;
  // Atomic because the worker sets it while the event loop's condition reads it.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int line = 0; line < lines; ++line)
      window->post(0, "$GPTXT," + std::to_string(line) + "\r\n", ReceiveTextKind::Received, false);
    done = true;
  });
  const std::string lastLine = "$GPTXT," + std::to_string(lines - 1) + "\r\n";
  ReceiveTextCtrl* view = window->receivePanel->rawText;
  const bool arrived = pumpUntil(
      [&] {
        // An empty queue means the end only once the worker has posted its last line; before that
        // it may just be ahead of the worker. The view's text is fetched only after both checks.
        if (!done || window->postsPending()) return false;
        const std::string shown = view->shownBytes();
        return shown.size() >= lastLine.size() &&
               shown.compare(shown.size() - lastLine.size(), lastLine.size(), lastLine) == 0;
      },
      std::chrono::seconds(60));
  // Joined before the assertion, because a failed ASSERT leaves the test at once, and destroying a
  // thread that is still joinable ends the whole program.
  worker.join();
  ASSERT_TRUE(arrived);
  // A figure for the record, not a limit: the machines are shared.
  const int gapMs = static_cast<int>(longestGapOfLastPump().count());
  RecordProperty("longest_gap_ms", gapMs);
  std::printf("longest gap of the event loop during the flood: %d ms\n", gapMs);
  // Whatever the bound kept is a run of consecutive lines.
  const std::string shown = view->shownBytes();
  // -1 means that no line has been read yet. The first number found is accepted as it is, since
  // the view may have dropped the lines before it.
  int expected = -1;
  std::size_t start = 0;
  while (start < shown.size()) {
    const std::size_t end = shown.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    // "$GPTXT," is 7 characters long. For "$GPTXT,42\r\n" at start 0, end is 9, so 2 characters
    // are taken and the number is 42.
    const int number = std::stoi(shown.substr(start + 7, end - start - 7));
    if (expected >= 0) {
      ASSERT_EQ(number, expected);
    }
    expected = number + 1;
    start = end + 2;
  }
  // The last line is number 99999, so expected ends at 100000. An empty view would leave it at -1
  // and fail here.
  EXPECT_EQ(expected, lines);
}

// The views keep only their latest text; the log must still get every byte, in order.
TEST_F(MainWindowTest, FloodIsLoggedWhole) {
  const std::string path = std::string(EZZ_BINARY_DIR) + "/flood-log.txt";
  std::remove(path.c_str());
  appState.logPath = path;
  appState.logEnabled = true;
  constexpr int lines = 100000;
  std::string expected;
  for (int line = 0; line < lines; ++line) {
    const std::string text = "$GPTXT," + std::to_string(line) + "\r\n";
    window->post(0, text, ReceiveTextKind::Received, false);
    // The log is expected to hold CR CR LF for each CR LF that was posted.
    expected += "$GPTXT," + std::to_string(line) + "\r\r\n";
  }
  const bool drained = pumpUntil([&] { return !window->postsPending(); }, std::chrono::seconds(60));
  window->drainPosts();
  // Logging is switched off before the assertion, so that the shared settings are restored even
  // when the wait has failed.
  appState.logEnabled = false;
  appState.logPath.clear();
  ASSERT_TRUE(drained);
  std::ifstream file(path, std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(logged.size(), expected.size());
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two texts of about 1.5 MB each.
  EXPECT_TRUE(logged == expected);
  std::remove(path.c_str());
}
