// AIS in the window, with the modern decoding: the values view describes each completed
// message, and the live view's track panel draws the vessels around own ship.

#include <wx/image.h>

#include "ais/ais_encoder.h"
#include "app/link_label.h"
#include "app/live_view_frame.h"
#include "app/receive_panel_ui.h"
#include "connected_window.h"

namespace {

// One message split over two sentences: the fields after !AIVDM give two parts, this part's
// number, sequence number 9 and channel B. Both parts are needed to complete it, so it adds two
// sentences but one message to the counts checked below.
const std::string kStatic =
    "!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A\r\n"
    "!AIVDM,2,2,9,B,`88888888888880,2*76\r\n";
const std::string kGga = "$GPGGA,123519,5330.000,N,00806.000,E,1,08,0.9,5.4,M,46.9,M,,*4F\r\n";

// A position report of the static report's vessel, 1 NM north-east of own ship.
std::string positionReport() {
  AisMessage message;
  message.type = 1;
  // Measured from kGga, 0.0118 degrees north is 0.71 NM, and 0.0198 degrees east is 1.19 NM times
  // cos 53.5, also 0.71 NM: together 1 NM on bearing 45. The mmsi must stay the one in kStatic,
  // because the test expects both messages to end in a single target.
  message.values = {
      {"type", AisValue::Kind::Integer, 1, {}},   {"mmsi", AisValue::Kind::Integer, 371255000, {}},
      {"lat", AisValue::Kind::Real, 53.5118, {}}, {"lon", AisValue::Kind::Real, 8.1198, {}},
      {"course", AisValue::Kind::Real, 45, {}},   {"heading", AisValue::Kind::Integer, 45, {}}};
  AisBits bits;
  encodeAisMessage(message, bits);
  return aisSentences(bits, {})[0] + "\r\n";
}

// Pixels of the vessels' colour inside the track panel, as the live view draws it.
int vesselPixels(LiveViewFrame* view) {
  const wxImage picture = view->picture().ConvertToImage();
  const wxRect place = view->track->GetRect();
  int count = 0;
  for (int y = place.GetTop(); y < place.GetBottom(); ++y) {
    for (int x = place.GetLeft(); x < place.GetRight(); ++x) {
      // The exact match leaves out pixels blended at a shape's edges, so the count is a lower
      // bound for the area drawn.
      if (picture.GetRed(x, y) == 38 && picture.GetGreen(x, y) == 139 &&
          picture.GetBlue(x, y) == 34) {
        ++count;
      }
    }
  }
  return count;
}

void openLiveView(MainWindow* window) {
  for (wxWindow* child : window->headerPanel->GetChildren()) {
    auto* link = dynamic_cast<LinkLabel*>(child);
    if (link == nullptr || link->GetLabel() != "Live View") continue;
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.SetEventObject(link);
    // ProcessEvent runs the handler before it returns, so the test can ask for the view right
    // after this call.
    link->GetEventHandler()->ProcessEvent(event);
  }
}

}  // namespace

TEST_F(ConnectedWindowTest, AisVesselsAreDescribedAndDrawnAroundOwnShip) {
  pumpEvents(std::chrono::milliseconds(100));  // the notice naming the virtual port
  setTicked(window->modernDecodingBox, true);
  openLiveView(window);
  LiveViewFrame* view = window->liveView();
  ASSERT_NE(view, nullptr);
  view->SetSize(1000, 700);
  farEnd->write(kGga);
  ASSERT_TRUE(pumpUntil([&] { return !window->liveReceiverModel().snapshot().track.empty(); }));
  view->refresh();
  pumpEvents(std::chrono::milliseconds(200));
  // No vessel has been received yet: zero here shows that own ship and the panel's background do
  // not use the colour, so pixels counted later come from the vessels.
  EXPECT_EQ(vesselPixels(view), 0);

  window->receivePanel->clearViews();
  farEnd->write(kStatic + positionReport());
  ASSERT_TRUE(
      pumpUntil([&] { return window->liveReceiverModel().snapshot().aisTargets.size() == 1; }));
  const ReceiverView model = window->liveReceiverModel().snapshot();
  EXPECT_EQ(model.aisTargets[0].name, "SEA ENTERPRISE");
  ASSERT_TRUE(pumpUntil([&] {
    return window->receivePanel->valuesText->shownBytes().find("Class A position report") !=
           std::string::npos;
  }));
  const std::string values = window->receivePanel->valuesText->shownBytes();
  EXPECT_NE(values.find("Static and voyage data: MMSI 371255000, SEA ENTERPRISE, call sign "
                        "HP6683"),
            std::string::npos)
      << values;
  EXPECT_NE(values.find("Class A position report: MMSI 371255000"), std::string::npos) << values;

  // The table counts the completed messages by type below the sentences that carried them.
  ASSERT_TRUE(
      pumpUntil([&] { return window->liveStatistics().snapshot().aisMessages.size() == 2; }));
  const std::vector<StatisticsCells> rows =
      statisticsTableRows(window->liveStatistics().snapshot());
  ASSERT_EQ(rows.size(), 4u);
  // Joins a row's first cells with spaces. It indexes without a check, so the size assertion above
  // has to come first.
  const auto row = [&](std::size_t index, std::size_t columns) {
    wxString text = rows[index][0];
    for (std::size_t column = 1; column < columns; ++column) text += " " + rows[index][column];
    return text.ToStdString();
  };
  // The two parts of kStatic and the one position report make three VDM sentences.
  EXPECT_EQ(row(0, 3), "AI VDM 3");
  EXPECT_EQ(row(2, 8), "AIS type 1 1 - - - - -");
  EXPECT_EQ(row(3, 3), "AIS type 5 1");

  view->refresh();
  pumpEvents(std::chrono::milliseconds(300));
  EXPECT_GE(view->statisticsTable->rowsShown(), rows.size());
  EXPECT_GT(vesselPixels(view), 20);
  const wxString picture = wxString(EZZ_BUILD_DIR) + "/live_view_ais.png";
  EXPECT_TRUE(view->picture().SaveFile(picture, wxBITMAP_TYPE_PNG)) << picture;
  view->Close();
  pumpEvents(std::chrono::milliseconds(50));
}
