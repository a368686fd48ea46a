// Mode "Simulated Receiver": the fifth Mode entry, its settings dialog, Send and Stop, the echo
// in the raw view, and scenario files.

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <map>

#include "app/receive_panel_ui.h"
#include "app/simulation_settings_dialog_ui.h"
#include "connected_window.h"
#include "recording_modal_hook.h"
#include "simulate/route_file.h"
#include "simulate/scenario_options.h"

namespace {

// Answers the settings dialog as a user would: types into its fields, then OK.
class TypeSettings : public wxExpectModalBase<SimulationSettingsDialog, TypeSettings> {
 public:
  // The keys are names in the dialog's textFields, and the values are the text to type. Fields
  // that are not named keep what the dialog shows.
  explicit TypeSettings(std::map<std::string, std::string> values) : values_(std::move(values)) {}

 protected:
  // Runs in place of the modal display, and its result is what ShowModal() returns to the window.
  int OnInvoked(SimulationSettingsDialog* dialog) const override {
    // at() throws on a name the dialog does not have, so a misspelt key cannot pass unnoticed.
    for (const auto& [name, value] : values_) dialog->textFields.at(name)->SetValue(value);
    Scenario scenario;
    std::string error;
    // The scenario read here is thrown away; the call just tests the typed values. One that cannot
    // be read gives Cancel instead of OK.
    return dialog->readScenario(scenario, error) ? wxID_OK : wxID_CANCEL;
  }

 private:
  std::map<std::string, std::string> values_;
};

// XORs the bytes between '$' and the last '*' and compares the sum with the two hex digits after
// the star. For "$A*41" the loop takes in 'A' alone, giving 0x41, and the digits read 0x41, so the
// line passes. Hex digits must follow the star, since std::stoul throws when it finds none.
bool checksumValid(const std::string& line) {
  const std::size_t star = line.rfind('*');
  if (line.empty() || line[0] != '$' || star == std::string::npos) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  return std::stoul(line.substr(star + 1, 2), nullptr, 16) == sum;
}

TEST_F(ConnectedWindowTest, SendRunsTheReceiverAndStopEndsIt) {
  // Choosing the mode opens the settings dialog at once, so the expected answer has to be in place
  // around the choice itself.
  wxTEST_DIALOG(
      choose(window->modeChoice, "Simulated Receiver"),
      TypeSettings({{"speed", "10"}, {"course", "90"}, {"rate", "10"}, {"sentences", "GGA,RMC"}}));
  EXPECT_TRUE(window->simulateMode);
  EXPECT_EQ(window->simulation.speed, 10);
  // The send box shows the chosen settings as option text.
  EXPECT_NE(window->sendTextBox->GetValue().Find("--speed 10"), wxNOT_FOUND);

  setTicked(window->echoBox, true);
  click(window->sendButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Stop");
  std::string arrived;
  ASSERT_TRUE(pumpUntil([&] {
    // drain() hands over what has newly come, so the pieces are joined here. Six line ends at two
    // sentences an epoch are about three epochs.
    arrived += farEnd->drain(std::chrono::milliseconds(50));
    return std::count(arrived.begin(), arrived.end(), '\n') >= 6;
  }));
  click(window->sendButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
  // The sender may still be finishing when the label changes back, so the test waits for it before
  // it goes on.
  window->serialLink().waitForSender();

  std::size_t lines = 0;
  // Steps from one CR LF to the next, with end + 2 as the start of the following line. A last line
  // cut off by the end of the data has no CR LF and is left out.
  for (std::size_t at = 0, end; (end = arrived.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string line = arrived.substr(at, end - at);
    if (line.find('$') != 0) continue;  // the first read may start inside a line
    EXPECT_TRUE(checksumValid(line)) << line;
    EXPECT_TRUE(line.starts_with("$GPGGA,") || line.starts_with("$GPRMC,")) << line;
    ++lines;
  }
  // Six line ends have arrived, and at most the first line may be skipped as broken, which leaves
  // five.
  EXPECT_GE(lines, 5u);
  // The echo reaches the view through posted events, so these must be worked off before the view
  // is read.
  pumpUntil([&] { return !window->postsPending(); });
  EXPECT_NE(window->receivePanel->rawText->shownBytes().find("$GPRMC,"), std::string::npos);
}

// An event's notice reaches the receive panel as the port's other notices do, its degree sign a
// byte of ISO-8859-1.
TEST_F(ConnectedWindowTest, AnEventIsToldInTheReceivePanelWhenItsEpochGoesOut) {
  // The event is set for 0.2 s, 500 m, course 90. At ten epochs a second it falls due early in the
  // run, and the notice gives the course in three digits.
  wxTEST_DIALOG(choose(window->modeChoice, "Simulated Receiver"),
                TypeSettings({{"rate", "10"}, {"sentences", "GGA"}, {"spoof", "0.2,500,90"}}));
  click(window->sendButton);
  const std::string notice = "spoofing starts: 500 m toward 090\xB0";
  // The result is kept and not asserted at once, so that Stop and the wait for the sender run even
  // when no notice came.
  const bool told = pumpUntil([&] {
    // Reading the far end keeps unread sentences from piling up in the virtual port.
    farEnd->drain(std::chrono::milliseconds(20));
    return window->receivePanel->rawText->shownBytes().find(notice) != std::string::npos;
  });
  click(window->sendButton);
  window->serialLink().waitForSender();
  EXPECT_TRUE(told) << window->receivePanel->rawText->shownBytes();
}

TEST_F(MainWindowTest, TheSettingsDialogRefusesBadValuesWithTheirMessage) {
  auto* dialog = new SimulationSettingsDialog(window, Scenario{});
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"position", "91,11", "--position: latitude 91 is outside -90 to 90"},
      {"rate", "20", "--rate: \"20\" is outside 0.1 to 10"},
      {"sentences", "GGA,XXX",
       "--sentences: unknown sentence \"XXX\" (use GGA, RMC, GLL, VTG, GSA, GSV, ZDA, GNS, GST, "
       "RMB, APB, XTE, BWC, BOD, WPL, RTE or AAM)"},
  };
  for (const auto& [field, value, message] : cases) {
    SCOPED_TRACE(field);
    // Puts the defaults back first, so the wrong value of the case before cannot be the one
    // reported.
    dialog->showScenario(Scenario{});
    dialog->textFields.at(field)->SetValue(value);
    clearShownBoxes();
    // The click on OK is expected to raise the message box; the dialog itself was never opened
    // modally.
    wxTEST_DIALOG(click(static_cast<wxButton*>(dialog->FindWindow(wxID_OK))),
                  wxExpectModal<wxMessageDialog>(wxOK));
    ASSERT_EQ(shownMessages(), std::vector<std::string>{message});
    EXPECT_EQ(shownBoxes()[0].caption, "Error");
  }
  dialog->Destroy();
}

TEST_F(MainWindowTest, ScenarioFilesSaveAndLoadTheSettings) {
  const std::string path = scratchPath("scenario.json");
  auto* dialog = new SimulationSettingsDialog(window, Scenario{});
  dialog->textFields.at("speed")->SetValue("5kn");
  dialog->choiceFields.at("talker")->SetStringSelection("GN");
  ASSERT_TRUE(dialog->saveTo(path));
  dialog->Destroy();

  // A second dialog starts from the defaults, so "GN" and the speed can come from the file alone.
  auto* other = new SimulationSettingsDialog(window, Scenario{});
  ASSERT_TRUE(other->loadFrom(path));
  EXPECT_EQ(other->choiceFields.at("talker")->GetStringSelection(), "GN");
  Scenario read;
  std::string error;
  ASSERT_TRUE(other->readScenario(read, error)) << error;
  // The unit typed with the number is converted on reading: 5 kn is 5 * 1852 / 3600, about 2.572
  // m/s.
  EXPECT_NEAR(read.speed, 5 * 1852.0 / 3600, 1e-9);
  other->Destroy();
  std::filesystem::remove(path);
}

// The events are rows of the dialog like the other settings; a scenario file keeps them in its
// "events" list.
TEST_F(MainWindowTest, TheSettingsDialogListsTheEventsAndSavesThem) {
  Scenario scenario;
  // An empty string means the option was accepted; otherwise the text is the complaint.
  ASSERT_EQ(applyScenarioOption(scenario, "jam", "30,60"), "");
  ASSERT_EQ(applyScenarioOption(scenario, "leap-second", "yes"), "");
  auto* dialog = new SimulationSettingsDialog(window, scenario);
  EXPECT_EQ(dialog->textFields.at("jam")->GetValue(), "30,60");
  EXPECT_EQ(dialog->textFields.at("spoof")->GetValue(), "");
  EXPECT_EQ(dialog->textFields.at("time-jump")->GetValue(), "");
  EXPECT_EQ(dialog->choiceFields.at("leap-second")->GetStringSelection(), "yes");

  // The semicolon separates two events, which is why two jams are counted after loading.
  dialog->textFields.at("jam")->SetValue("10,5;100,20");
  dialog->textFields.at("spoof")->SetValue("40,500,90,2");
  dialog->choiceFields.at("leap-second")->SetStringSelection("no");
  const std::string path = scratchPath("events.json");
  ASSERT_TRUE(dialog->saveTo(path));
  // Showing the defaults after the save must not alter the file, which is read back below.
  dialog->showScenario(Scenario{});
  EXPECT_EQ(dialog->choiceFields.at("leap-second")->GetStringSelection(), "no");
  dialog->Destroy();

  std::string saved;
  std::string error;
  ASSERT_TRUE(readWholeFile(path, saved, error)) << error;
  EXPECT_NE(saved.find("\"events\": ["), std::string::npos) << saved;
  auto* other = new SimulationSettingsDialog(window, Scenario{});
  ASSERT_TRUE(other->loadFrom(path));
  EXPECT_EQ(other->textFields.at("jam")->GetValue(), "10,5;100,20");
  EXPECT_EQ(other->textFields.at("spoof")->GetValue(), "40,500,90,2");
  Scenario read;
  ASSERT_TRUE(other->readScenario(read, error)) << error;
  EXPECT_EQ(read.events.jams.size(), 2u);
  EXPECT_FALSE(read.events.leapSecond);
  other->Destroy();
  std::filesystem::remove(path);
}

// The dialog speaks in words: labelled rows with units, in named groups; a value typed wrong is
// marked at its field with the reason before OK, and the mark goes when it is mended.
TEST_F(MainWindowTest, TheSettingsDialogIsGroupedLabelledAndMarksAWrongValueAsTyped) {
  using namespace std::chrono_literals;
  auto* dialog = new SimulationSettingsDialog(window, Scenario{});
  // Shown without a modal loop, so the test can go on to send real mouse and key input to it.
  dialog->Show();
  pumpEvents(100ms);
  std::vector<wxString> captions;
  std::vector<wxString> labels;
  // The row labels are children of the group boxes and not of the dialog, hence the two levels.
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* box = wxDynamicCast(child, wxStaticBox)) {
      captions.push_back(box->GetLabel());
      for (wxWindow* inner : box->GetChildren())
        if (auto* label = wxDynamicCast(inner, wxStaticText)) labels.push_back(label->GetLabel());
    }
  }
  for (const char* group :
       {"Start and motion", "Route", "Sentences", "Satellites and fix", "Events", "Noise and seed"})
    EXPECT_NE(std::find(captions.begin(), captions.end(), group), captions.end()) << group;
  for (const char* label :
       {"Start position (lat, lon, alt m)", "Speed (m/s, or kn / km/h)", "Lose the fix after (s)"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  // The option's bare name must not appear where the wording for the user belongs.
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "no-fix-after"), labels.end());

  wxTextCtrl* position = dialog->textFields.at("position");
  wxStaticText* reason = dialog->reasonLabels.at("position");
  wxUIActionSimulator user;
  const wxRect area = position->GetScreenRect();
  user.MouseMove(area.GetPosition() + wxSize(area.width / 2, area.height / 2));
  user.MouseClick();
  pumpEvents(150ms);
  // Selects the old value so that the typed text replaces it instead of joining it.
  position->SelectAll();
  user.Text("91,11");
  pumpEvents(300ms);
  EXPECT_EQ(position->GetValue(), "91,11");
  // Asks that the parents be visible too, since a label can be set to show inside a hidden one.
  EXPECT_TRUE(reason->IsShownOnScreen());
  wxString shownReason = reason->GetLabel();
  shownReason.Replace("\n", " ");  // wrapped to the field's width
  EXPECT_EQ(shownReason, "--position: latitude 91 is outside -90 to 90");
  // The cursor stands after the five characters of "91,11", so five backspaces empty the field.
  for (int typed = 0; typed < 5; ++typed) user.Char(WXK_BACK);
  user.Text("48,11");
  pumpEvents(300ms);
  EXPECT_EQ(position->GetValue(), "48,11");
  EXPECT_FALSE(reason->IsShown());
  dialog->Destroy();
}

}  // namespace
