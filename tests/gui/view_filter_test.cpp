// What the views show as the user asks: a typed filter, Pause during a flood, and the find bar.

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <atomic>
#include <thread>

#include "app/find_bar_ui.h"
#include "app/receive_panel_ui.h"
#include "connected_window.h"

namespace {

using namespace std::chrono_literals;

// Feeds known sentences to the window and compares the exact text of the raw and values views as
// filter, Pause and find bar change. Two tests send them through the virtual port, where text
// arrives by events and must be waited for; the find test puts them straight into the panel. Mouse
// and keys are simulated at screen level, so events have to be pumped before an effect can be
// checked.
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string kRmc =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07\r\n";
const std::string kGrme = "$PGRME,15.0,M,45.0,M,25.0,M*1C\r\n";

// The result is in screen coordinates, as the simulated mouse needs them, so the control must
// already be laid out and shown.
wxPoint centreOf(wxWindow* control) {
  const wxRect area = control->GetScreenRect();
  return area.GetPosition() + wxSize(area.width / 2, area.height / 2);
}

// Lines in order, each once.
int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one byte after the last match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace

TEST_F(ConnectedWindowTest, TypedFilterShowsTheNamedSentencesAndTheirDescriptions) {
  pumpEvents(100ms);  // the notice naming the virtual port
  ReceivePanel* panel = window->receivePanel;
  panel->clearViews();
  farEnd->write(kGga + kRmc + kGrme);
  // Waits for two descriptions, each with its "At "; the pause after it gives the third sentence
  // time to arrive.
  ASSERT_TRUE(pumpUntil([&] { return countOf(panel->valuesText->shownBytes(), "At ") >= 2; }));
  pumpEvents(200ms);
  const std::string everything = panel->valuesText->shownBytes();

  wxUIActionSimulator user;
  user.MouseMove(centreOf(window->filterField));
  user.MouseClick();
  pumpEvents(150ms);
  // Typed in small letters on purpose: the filter has to match RMC all the same.
  user.Text("rmc");
  pumpEvents(300ms);
  EXPECT_EQ(window->filterField->GetValue(), "rmc");
  EXPECT_EQ(panel->rawText->shownBytes(), kRmc);
  const std::string values = panel->valuesText->shownBytes();
  EXPECT_TRUE(values.starts_with(kRmc + "At 12:35.19 PM UTC")) << values;
  EXPECT_EQ(values.find("GGA"), std::string::npos) << values;
  // One line end belongs to the sentence and one to its description, so nothing else is left in
  // the view.
  EXPECT_EQ(countOf(values, "\n"), 2) << values;

  // Lines that arrive later are judged as they come.
  farEnd->write(kGga + kRmc);
  // The GGA line was written ahead of the RMC line, so it has already been judged once the second
  // RMC shows.
  ASSERT_TRUE(pumpUntil([&] { return countOf(panel->rawText->shownBytes(), "RMC") == 2; }));
  EXPECT_EQ(panel->rawText->shownBytes(), kRmc + kRmc);

  // Excluding, then nothing: everything that came, in order.
  window->filterField->SetValue("!GPRMC, !GGA");
  // One exclusion names talker and sentence, the other the sentence alone; both take effect, and
  // the proprietary line remains.
  EXPECT_EQ(panel->rawText->shownBytes(), kGrme);
  window->filterField->SetValue("");
  pumpEvents(300ms);
  // More lines came while the filter was on, so the earlier text is the beginning of the view and
  // not the whole.
  EXPECT_TRUE(panel->valuesText->shownBytes().starts_with(everything));
}

TEST_F(ConnectedWindowTest, PauseHoldsTheViewsWhileTheFloodIsCountedAndLogged) {
  appState.logPath = scratchPath("pause-log");
  std::filesystem::remove(appState.logPath.ToStdString());
  appState.logEnabled = true;
  window->openLiveView();  // counts while it is open
  ReceivePanel* panel = window->receivePanel;
  // Shared between this thread and the flooding one, hence atomic.
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding) {
      farEnd->write(kGga);
      std::this_thread::sleep_for(1ms);
    }
  });
  ASSERT_TRUE(pumpUntil([&] { return countOf(panel->rawText->shownBytes(), "GGA") > 20; }));

  wxUIActionSimulator user;
  user.MouseMove(centreOf(window->pauseBox));
  user.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return window->pauseBox->IsChecked(); }, 2s));
  pumpEvents(100ms);
  // Taken after the pause has settled, as the text that must stay the same while lines keep
  // coming.
  const std::string held = panel->rawText->shownBytes();
  const std::string heldValues = panel->valuesText->shownBytes();
  panel->rawText->selectAll();
  // Both counts are taken while paused, so any growth below comes from lines that the views do not
  // show.
  const auto countedBefore = window->liveStatistics().snapshot().totalLines;
  const int loggedBefore = countOf(fileBytes(appState.logPath.ToStdString()), "GGA");
  pumpEvents(500ms);
  EXPECT_EQ(panel->rawText->shownBytes(), held);
  EXPECT_EQ(panel->valuesText->shownBytes(), heldValues);
  EXPECT_EQ(panel->rawText->selectedBytes(), held);  // copies only what it shows
  EXPECT_GT(window->liveStatistics().snapshot().totalLines, countedBefore);
  EXPECT_GT(countOf(fileBytes(appState.logPath.ToStdString()), "GGA"), loggedBefore);
  // The flag must fall before join(), or the thread would never leave its loop.
  flooding = false;
  flood.join();
  pumpEvents(300ms);

  // The pointer still rests on the pause box, so a second click releases it without another move.
  user.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return !window->pauseBox->IsChecked(); }, 2s));
  const std::string latest = panel->rawText->shownBytes();
  EXPECT_GT(countOf(latest, "GGA"), countOf(held, "GGA"));
  // The view catches up to the last line sent and ends on a whole sentence.
  EXPECT_TRUE(latest.ends_with(kGga));
  std::filesystem::remove(appState.logPath.ToStdString());
}

TEST_F(MainWindowTest, CtrlFFindsMatchesAndEscapeClosesTheBar) {
  ReceivePanel* panel = window->receivePanel;
  panel->appendText(kGga + kRmc + kGga + kGrme, ReceiveTextKind::Received, false);
  pumpEvents(100ms);
  wxUIActionSimulator user;
  // A click above the rows puts the cursor before the first byte.
  user.MouseMove(panel->rawText->ClientToScreen(wxPoint(2, 2)));
  user.MouseClick();
  pumpEvents(150ms);
  user.Char('f', wxMOD_CONTROL);
  ASSERT_TRUE(pumpUntil([&] { return window->findBar->IsShown(); }, 2s));
  user.Text("gpgga");
  pumpEvents(200ms);
  // Typing counts the matches, in either case of letters, but selects none until Return is
  // pressed.
  EXPECT_EQ(window->findBar->countLabel->GetLabel(), "0 of 2");
  const auto enter = [&](int modifiers) {
    user.Char(WXK_RETURN, modifiers);
    pumpEvents(150ms);
    return window->findBar->countLabel->GetLabel();
  };
  EXPECT_EQ(enter(wxMOD_NONE), "1 of 2");
  EXPECT_EQ(panel->rawText->selectedBytes(), "GPGGA");
  EXPECT_EQ(enter(wxMOD_NONE), "2 of 2");
  // Return wraps from the last match to the first, and Shift+Return below wraps back from the
  // first to the last.
  EXPECT_EQ(enter(wxMOD_NONE), "1 of 2");
  EXPECT_EQ(enter(wxMOD_SHIFT), "2 of 2");
  EXPECT_EQ(panel->rawText->selectionStart(), panel->rawText->findMatches().back());
  user.Char(WXK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !window->findBar->IsShown(); }, 2s));
  EXPECT_TRUE(window->IsShown());  // Escape closed the bar, not the window
  // Closing the bar drops the matches as well.
  EXPECT_TRUE(panel->rawText->findMatches().empty());
}
