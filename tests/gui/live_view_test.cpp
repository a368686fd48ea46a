// The live view: opened from the header's link, fed by what arrives (and by the echo of what is
// sent), closed without further updates.

#include <wx/stattext.h>

#include "app/link_label.h"
#include "app/live_view_frame.h"
#include "app/sentence_selection_dialog_ui.h"
#include "connected_window.h"

namespace {

// Opens the live view from its header link and checks what its panels get from received lines and
// from the echo of sent ones. The lines feed the statistics and the receiver model, which the
// tests read as snapshots; the panels are asked for data only after a refresh. Both stores are
// reached through the main window, so they can still be read once the view has closed.
LinkLabel* headerLink(MainWindow* window, const wxString& label) {
  for (wxWindow* child : window->headerPanel->GetChildren()) {
    auto* link = dynamic_cast<LinkLabel*>(child);
    if (link != nullptr && link->GetLabel() == label) return link;
  }
  return nullptr;
}

void clickLink(LinkLabel* link) {
  // ProcessEvent runs the handlers directly instead of queueing the event, so the click has been
  // handled on return. The link must not be null.
  wxMouseEvent event(wxEVT_LEFT_DOWN);
  event.SetEventObject(link);
  link->GetEventHandler()->ProcessEvent(event);
}

std::vector<LiveViewPanel*> panelsOf(LiveViewFrame* view) {
  return {view->skyPlot, view->signalBars, view->track, view->fixSummary, view->statisticsTable};
}

// Matches by type alone, so the first row wins if several talkers sent that type. The pointer
// leads into the snapshot's own rows: the caller must keep the snapshot in a variable while using
// it.
const SentenceRow* rowOf(const StatisticsSnapshot& snapshot, const std::string& type) {
  for (const SentenceRow& row : snapshot.rows) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace

TEST_F(MainWindowTest, LiveViewLinkOpensAResizableWindowThatSaysNoDataYet) {
  LinkLabel* link = headerLink(window, "Live View");
  ASSERT_NE(link, nullptr);
  // Beside the other links: right after "Help".
  const wxWindowList& header = window->headerPanel->GetChildren();
  const auto place = std::find(header.begin(), header.end(), link);
  ASSERT_NE(place, header.begin());
  EXPECT_EQ((*std::prev(place))->GetLabel(), "Help");

  clickLink(link);
  LiveViewFrame* view = window->liveView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsShown());
  EXPECT_EQ(view->GetTitle(), "Live View");
  EXPECT_TRUE(view->GetWindowStyle() & wxRESIZE_BORDER);
  for (LiveViewPanel* panel : panelsOf(view)) EXPECT_FALSE(panel->hasData());
  clickLink(link);  // a second click raises the same window
  EXPECT_EQ(window->liveView(), view);
  view->Close();
  // wx defers the deletion of a closed frame until events run, so the window is asked for its view
  // only after this.
  pumpEvents(std::chrono::milliseconds(50));
  EXPECT_EQ(window->liveView(), nullptr);
}

TEST_F(ConnectedWindowTest, ReceivedSentencesReachEveryPanelUntilTheViewCloses) {
  clickLink(headerLink(window, "Live View"));
  LiveViewFrame* view = window->liveView();
  ASSERT_NE(view, nullptr);
  view->SetSize(1000, 700);
  farEnd->write(
      "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
      "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n"
      "$GPGSV,2,2,08,24,65,045,28,04,35,190,,05,12,130,22,09,55,260,33*7C\r\n"
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "$GPRMC,123520,A,4807.138,N,01131.100,E,022.4,084.4,230394,003.1,W*60\r\n"
      "garbage\r\n");
  const auto& statistics = window->liveStatistics();
  ASSERT_TRUE(pumpUntil([&] { return statistics.snapshot().totalLines == 6; }));
  const ReceiverView model = window->liveReceiverModel().snapshot();
  // The two GSV sentences list 01, 02, 12, 14 and 24, 04, 05, 09, which gives 8 satellites. GSA
  // names 04, 05, 09, 12 and 24 as used, which gives 5.
  EXPECT_EQ(model.satellites.size(), 8u);
  EXPECT_EQ(std::count_if(model.satellites.begin(), model.satellites.end(),
                          [](const SatelliteView& satellite) { return satellite.used; }),
            5);
  // GGA and RMC add one position each, and the later RMC sets the time: 123520 becomes 12:35:20.
  EXPECT_EQ(model.track.size(), 2u);
  EXPECT_EQ(model.fix.utc, "12:35:20");
  const StatisticsSnapshot counts = statistics.snapshot();
  ASSERT_NE(rowOf(counts, "GSV"), nullptr);
  EXPECT_EQ(rowOf(counts, "GSV")->count, 2u);
  // The seven letters of "garbage" plus CR and LF.
  EXPECT_EQ(counts.nonNmeaBytes, 9u);

  view->refresh();
  pumpEvents(std::chrono::milliseconds(300));
  for (LiveViewPanel* panel : panelsOf(view)) EXPECT_TRUE(panel->hasData());
  const wxString picture = wxString(EZZ_BUILD_DIR) + "/live_view.png";
  EXPECT_TRUE(view->picture().SaveFile(picture, wxBITMAP_TYPE_PNG)) << picture;

  view->Close();
  pumpEvents(std::chrono::milliseconds(50));
  farEnd->write("$GPGGA,123521,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4C\r\n");
  // The condition is never true, so this runs events for the full half second, giving a line that
  // is still counted time to show up.
  pumpUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(statistics.snapshot().totalLines, 6u);
  EXPECT_EQ(window->liveReceiverModel().snapshot().track.size(), 2u);
}

TEST_F(ConnectedWindowTest, EchoedSamplesFeedTheViewWithoutALoopBack) {
  clickLink(headerLink(window, "Live View"));
  ASSERT_NE(window->liveView(), nullptr);
  choose(window->modeChoice, "Default Sentence Simulation");
  wxDialog* dialog = openSelectionDialog(window);
  ASSERT_NE(dialog, nullptr);
  click(static_cast<wxButton*>(dialog->FindWindow(5031)));
  setTicked(window->echoBox, true);
  setTicked(window->loopBox, true);
  choose(window->intervalChoice, "100 msec");
  click(window->sendButton);
  EXPECT_TRUE(pumpUntil([&] { return !window->liveReceiverModel().snapshot().track.empty(); }));
  click(window->sendButton);  // Stop
  const ReceiverView model = window->liveReceiverModel().snapshot();
  EXPECT_EQ(model.fix.utc, "12:35:19");
  EXPECT_FALSE(model.fix.speedKnots.has_value());  // the sample VTG carries a wrong checksum
  EXPECT_EQ(window->liveStatistics().snapshot().totalLines, 0u);  // nothing arrived
}
