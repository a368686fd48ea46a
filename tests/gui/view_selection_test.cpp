// Selecting and copying in the receive views as a user does: with the pointer and the keys of
// the virtual display, the clipboard read back as another program would.

#include <wx/uiaction.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/receive_panel_ui.h"
#include "connected_window.h"
#include "desktop_user.h"

namespace {

using namespace std::chrono_literals;

const std::string kLines = std::string("$GPGGA,1*00\r\nab\0cd\r\n$GPRMC,2*00\r\n", 33);

class ViewSelectionTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    view = window->receivePanel->rawText;
    // Every character as wide as the next, so that a point names a known byte.
    view->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    charWidth = view->GetTextExtent("W").x;
    window->receivePanel->appendText(kLines, ReceiveTextKind::Received, false);
    pumpEvents(100ms);
  }

  // A point on row `row` of the shown lines (the rows of a view following the end sit at its
  // bottom, the empty line after the last line end included), `x` pixels into the row.
  wxPoint onRow(int row, int x) {
    const int rows = 4;
    const int height = view->rowHeight();
    const wxPoint client(x, view->GetClientSize().y - (rows - row) * height + height / 2);
    return view->ClientToScreen(client);
  }

  void settle() { pumpEvents(150ms); }

  // The clipboard as another program reads it (UTF-8); the window serves it meanwhile.
  std::string clipboardText() {
    std::string text;
    std::atomic<bool> done{false};
    std::thread reader([&] {
      FILE* pipe = popen("timeout 5 xclip -o -selection clipboard", "r");
      if (pipe != nullptr) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
          text.append(buffer, n);
        pclose(pipe);
      }
      done = true;
    });
    pumpUntil([&] { return done.load(); }, 6s);
    reader.join();
    return text;
  }

  ReceiveTextCtrl* view = nullptr;
  int charWidth = 1;
  wxUIActionSimulator user;
};

TEST_F(ViewSelectionTest, DragSelectsAndCtrlCCopiesAsTheViewShowsIt) {
  user.MouseMove(onRow(0, 1));
  settle();
  user.MouseDown();
  settle();
  user.MouseMove(onRow(1, view->GetClientSize().x - 5));
  settle();
  user.MouseUp();
  settle();
  EXPECT_EQ(view->selectedBytes(), kLines.substr(0, 20));
  user.Char('c', wxMOD_CONTROL);
  settle();
  EXPECT_EQ(clipboardText(), "$GPGGA,1*00\nab\u2400cd\n");
}

TEST_F(ViewSelectionTest, ClicksSelectAWordALineOrUpToTheShiftClick) {
  // Double-click in "GPGGA", then a third click: the word, then the line with its end.
  user.MouseMove(onRow(0, 3 + 3 * charWidth));
  settle();
  user.MouseDblClick();
  settle();
  EXPECT_EQ(view->selectedBytes(), "GPGGA");
  user.MouseClick();
  settle();
  EXPECT_EQ(view->selectedBytes(), "$GPGGA,1*00\r\n");

  // A click, then Shift+click two rows down: all between.
  user.MouseMove(onRow(1, 1));
  settle();
  pumpEvents(600ms);  // not a third click
  user.MouseClick();
  settle();
  user.KeyDown(WXK_SHIFT);
  user.MouseMove(onRow(2, 3 + 6 * charWidth + 1));
  settle();
  user.MouseClick();
  user.KeyUp(WXK_SHIFT);
  settle();
  EXPECT_EQ(view->selectedBytes(), std::string("ab\0cd\r\n$GPRMC", 13));
}

TEST_F(ViewSelectionTest, CtrlASelectsTheWholeViewAndTheSelectionStaysOnItsBytes) {
  user.MouseMove(onRow(1, 1));
  user.MouseClick();
  settle();
  user.Char('a', wxMOD_CONTROL);
  settle();
  EXPECT_EQ(view->selectedBytes(), kLines);

  // New data moves the rows, not the selection.
  view->selectAll();
  window->receivePanel->appendText("$GPVTG,3*00\r\n", ReceiveTextKind::Received, false);
  EXPECT_EQ(view->selectedBytes(), kLines);
  user.Char('c', wxMOD_CONTROL);
  settle();
  EXPECT_EQ(clipboardText(), "$GPGGA,1*00\nab\u2400cd\n$GPRMC,2*00\n");

  // Trimmed away, it is no longer selected.
  window->receivePanel->appendText(std::string(ReceiveTextCtrl::maxShownBytes, 'x') + "\n",
                                   ReceiveTextKind::Received, false);
  EXPECT_EQ(view->selectedBytes(), "");
}

TEST_F(ViewSelectionTest, SaveViewWritesTheShownBytesExactly) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  window->receivePanel->appendText(everyByte, ReceiveTextKind::Received, false);
  const std::string path = scratchPath("saved-view");
  ASSERT_TRUE(view->saveShownBytes(path));
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, kLines + everyByte);
  std::filesystem::remove(path);
  EXPECT_FALSE(view->saveShownBytes("/nonexistent/folder/view.txt"));
}

// The context menu as a user works it: the right button, then the keys of the menu.
TEST_F(ViewSelectionTest, TheContextMenuSelectsAllAndClears) {
  const auto chooseFromMenu = [&](const std::string& keys) {
    DesktopUser person("sleep 1; xdotool key " + keys, std::chrono::seconds(10));
    user.MouseMove(onRow(1, 10));
    settle();
    user.MouseClick(wxMOUSE_BTN_RIGHT);
    pumpUntil([&] { return person.ended(); }, 12s);
    person.finish();
    settle();
  };
  // Nothing selected: "Copy" is greyed, the first item the keys reach is "Select All".
  chooseFromMenu("Down Return");
  EXPECT_EQ(view->selectedBytes(), kLines);
  // "Copy", "Select All", "Save View As...", "Clear".
  chooseFromMenu("Down Down Down Down Return");
  EXPECT_EQ(view->shownBytes(), "");
  EXPECT_EQ(window->receivePanel->valuesText->shownBytes(), "");
}

}  // namespace
