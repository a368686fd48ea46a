// UBX in the window: a received frame shows in hex on a line of its own and is described, the
// log keeps its bytes exactly; the simulated receiver set to "Protocol" ubx answers a MON-VER poll.

#include <wx/stattext.h>

#include <fstream>
#include <iterator>

#include "app/receive_panel_ui.h"
#include "app/simulation_settings_dialog_ui.h"
#include "connected_window.h"
#include "recording_modal_hook.h"
#include "ubx/ubx_frame.h"

namespace {

std::string hexOf(const std::string& bytes) {
  std::string hex;
  char text[4];
  for (const char byte : bytes) {
    std::snprintf(text, sizeof text, hex.empty() ? "%02X" : " %02X",
                  static_cast<unsigned char>(byte));
    hex += text;
  }
  return hex;
}

// Whether a caption with this text stands in window, its group boxes included.
bool hasCaption(wxWindow* window, const wxString& text) {
  for (wxWindow* child : window->GetChildren()) {
    auto* label = wxDynamicCast(child, wxStaticText);
    if ((label != nullptr && label->GetLabel() == text) || hasCaption(child, text)) return true;
  }
  return false;
}

// Chooses the "Protocol" as a user would: the choice beside that caption.
class ChooseProtocol : public wxExpectModalBase<SimulationSettingsDialog, ChooseProtocol> {
 protected:
  int OnInvoked(SimulationSettingsDialog* dialog) const override {
    EXPECT_TRUE(hasCaption(dialog, "Protocol"));
    wxChoice* protocol = dialog->choiceFields.at("protocol");
    EXPECT_EQ(protocol->GetCount(), 3u);
    protocol->SetStringSelection("ubx");
    Scenario scenario;
    std::string error;
    return dialog->readScenario(scenario, error) ? wxID_OK : wxID_CANCEL;
  }
};

TEST_F(ConnectedWindowTest, AReceivedUbxFrameShowsInHexAndIsDescribed) {
  pumpEvents(std::chrono::milliseconds(100));  // the notice naming the virtual port
  const std::string logPath = scratchPath("ubx-log");
  std::filesystem::remove(logPath);
  appState.logPath = wxString(logPath);
  appState.logEnabled = true;
  ReceivePanel* panel = window->receivePanel;
  panel->clearViews();
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  const std::string eoe = ubxFrameOf(0x01, 0x61, std::string("\x0A\x0D\x24\x00", 4));
  farEnd->write(gga + eoe + gga);
  ASSERT_TRUE(pumpUntil([&] {
    return panel->valuesText->shownBytes().find("NAV-EOE: End of the navigation epoch") !=
           std::string::npos;
  }));
  pumpEvents(std::chrono::milliseconds(300));
  EXPECT_EQ(panel->rawText->shownBytes(), gga + hexOf(eoe) + "\r\n" + gga);
  // As the user reads it: the frame's bytes in hex, no control pictures.
  EXPECT_NE(panel->rawText->shownText().Find(wxString(hexOf(eoe) + "\r\n$GPGGA")), wxNOT_FOUND);
  // The log takes the frame's bytes exactly, not the hex; the text around it in text mode (the
  // descriptions it also takes may come between received pieces).
  std::ifstream log(logPath, std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(logged.find(eoe), std::string::npos) << logged;
  EXPECT_NE(logged.find(gga.substr(0, gga.size() - 1) + "\r\n"), std::string::npos) << logged;
  EXPECT_EQ(logged.find(hexOf(eoe)), std::string::npos) << logged;

  // The port closes before the rest of a frame comes: what came is shown and logged, as text.
  farEnd->write(eoe.substr(0, 8));
  pumpEvents(std::chrono::milliseconds(300));
  click(window->connectButton);
  std::ifstream afterClose(logPath, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(afterClose)), {});
  EXPECT_TRUE(all.ends_with(std::string("\xB5\x62\x01\x61\x04\x00\r\n\r", 9))) << all;
  EXPECT_NE(panel->rawText->shownBytes().find(eoe.substr(0, 8)), std::string::npos);
  std::filesystem::remove(logPath);
}

TEST_F(ConnectedWindowTest, TheSimulatedReceiverSpeakingUbxAnswersAMonVerPoll) {
  wxTEST_DIALOG(choose(window->modeChoice, "Simulated Receiver"), ChooseProtocol());
  EXPECT_EQ(window->simulation.protocol, WireProtocol::Ubx);
  click(window->sendButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Stop");
  farEnd->write(ubxFrameOf(0x0A, 0x04, ""));
  std::string arrived;
  ASSERT_TRUE(pumpUntil([&] {
    arrived += farEnd->drain(std::chrono::milliseconds(50));
    return arrived.find("PROTVER=18.00") != std::string::npos;
  }));
  click(window->sendButton);
  window->serialLink().waitForSender();
  EXPECT_NE(arrived.find(std::string("\xB5\x62\x0A\x04", 4)), std::string::npos);
  EXPECT_EQ(arrived.find("$GP"), std::string::npos);  // UBX only
}

}  // namespace
