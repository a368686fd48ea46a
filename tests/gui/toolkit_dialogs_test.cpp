// The toolkit's own boxes and file choosers, shown for real on the virtual display and answered
// at the keyboard as a user does: what their titles read, and where a typed path leads.

#include <wx/checkbox.h>

#include <filesystem>
#include <fstream>

#include "app/receive_panel_ui.h"
#include "app/sentence_selection_dialog_ui.h"
#include "connected_window.h"
#include "desktop_user.h"
#include "recording_modal_hook.h"

namespace {

const char* const mainTitle = "Kelvo DEZ Ezerozade (Professional Edition)";

// Reads the title of the next new window, then closes it with Return.
std::string titleReadAndClosed() {
  return std::string("box=$(new_window '") + mainTitle +
         "' 'NMEA Sentence Selection')\n"
         "xdotool getwindowname \"$box\"\n"
         "press \"$box\" Return\n"
         "closed \"$box\"\n";
}

// Opens the location field of the chooser with that title, selects what it holds (the save
// chooser offers a name), types the path over it and confirms it.
std::string pathTypedInto(const std::string& title, const std::string& path) {
  return "chooser=$(window_named '" + title +
         "')\n"
         "press \"$chooser\" ctrl+l ctrl+a\n"
         "type_into \"$chooser\" '" +
         path +
         "'\n"
         "press \"$chooser\" Return\n"
         "closed \"$chooser\"\n";
}

class ToolkitDialogsTest : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    ConnectedWindowTest::SetUp();
    elsewhere = scratchPath("elsewhere");
    std::filesystem::create_directories(elsewhere);
  }
  void TearDown() override {
    ConnectedWindowTest::TearDown();
    std::filesystem::remove_all(elsewhere);
  }

  // Runs the user's script while the code shows its box for real; true if the user got through.
  bool answeredByUser(const std::string& script, const std::function<void()>& showBox,
                      std::string* printed = nullptr) {
    RealBoxes real;
    DesktopUser user(script);
    showBox();
    pumpUntil([&] { return user.ended(); }, std::chrono::seconds(40));
    const std::string output = user.finish();
    if (printed) *printed = output;
    EXPECT_TRUE(user.succeeded()) << user.complaints();
    return user.succeeded();
  }

  std::string elsewhere;  // a folder other than the working one
};

TEST_F(ToolkitDialogsTest, MessageBoxesShowTheirCaptionAsTitle) {
  struct Case {
    const char* name;
    std::function<void()> showBox;
  };
  const Case cases[] = {
      {"empty sentence selection",
       [&] {
         choose(window->modeChoice, "Default Sentence Simulation");
         SentenceSelectionDialog* dialog = openSelectionDialog(window);
         ASSERT_NE(dialog, nullptr);
         for (wxCheckBox* box : dialog->sentenceBoxes) box->SetValue(false);
         click(static_cast<wxButton*>(dialog->FindWindow(5031)));
         dialog->Close(true);
       }},
      {"port number out of range", [&] { window->getPortSettings(4); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::string title;
    answeredByUser(titleReadAndClosed(), test.showBox, &title);
    EXPECT_EQ(title, "Message\n");
  }
}

TEST_F(ToolkitDialogsTest, BrowseTakesAPathTypedInTheChooser) {
  const std::string path = elsewhere + "/typed-track.txt";
  std::ofstream(path, std::ios::binary) << "$GPTXT,typed*00\n";
  select(window->sendFileOption);
  auto* browse = static_cast<wxButton*>(window->FindWindow(5027));
  ASSERT_TRUE(
      answeredByUser(pathTypedInto("Choose the file to send", path), [&] { click(browse); }));
  EXPECT_EQ(window->filePathBox->GetValue(), path);
  click(window->sendButton);
  EXPECT_EQ(received(), "$GPTXT,typed*00\n");
}

TEST_F(ToolkitDialogsTest, LogIsWrittenAtAPathTypedInTheChooser) {
  const std::string path = elsewhere + "/typed-log.txt";
  ASSERT_TRUE(answeredByUser(pathTypedInto("Save path to save Log File", path),
                             [&] { setTicked(window->logCom1Box, true); }));
  EXPECT_TRUE(window->logCom1Box->GetValue());
  EXPECT_EQ(appState.logPath, path);
  farEnd->write("$GPTXT,logged*00\r\n");
  EXPECT_TRUE(pumpUntil(
      [&] { return fileBytes(path).find("$GPTXT,logged*00\r\r\n") != std::string::npos; }));
  EXPECT_FALSE(std::filesystem::exists("typed-log.txt"));
  std::filesystem::remove("typed-log.txt");
}

}  // namespace
