// The window as a new user meets it: the desktop's page opener, the pointer over the header
// links, and what the views and the log make of floods, zero bytes and notices.

#include <wx/filename.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>

#include "app/link_label.h"
#include "app/receive_panel_ui.h"
#include "connected_window.h"
#include "recording_modal_hook.h"

namespace {

class DesktopUserTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = scratchPath("desktop");
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // appState outlives the test, so logging is switched off before the folder that holds the log
    // goes.
    appState.logEnabled = false;
    appState.logPath.clear();
    std::filesystem::remove_all(folder);
  }
  wxPoint centreOf(wxWindow* control) {
    const wxRect area = control->GetScreenRect();
    // Screen coordinates, as wxUIActionSimulator::MouseMove expects: an area at (100, 50) of 40 by
    // 20 gives (120, 60).
    return area.GetPosition() + wxSize(area.width / 2, area.height / 2);
  }

  std::string folder;
};

TEST_F(DesktopUserTest, APageTheOpenerCannotOpenIsReported) {
  const std::string stubs = folder + "/stubs";
  const std::string none = folder + "/none";
  std::filesystem::create_directories(stubs);
  std::filesystem::create_directories(none);
  const std::string opened = folder + "/opened";
  auto writeOpener = [&](int status) {
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it is made executable and run. It notes its first argument, then exits with the
    // wanted status.
    std::ofstream(stubs + "/xdg-open")
        << "#!/bin/sh\necho \"$1\" > '" << opened << "'\nexit " << status << "\n";
    std::filesystem::permissions(stubs + "/xdg-open", std::filesystem::perms::owner_all);
  };
  struct Case {
    const char* name;
    const std::string& path;
    int status;
    bool reported;
  };
  // In the second case PATH names an empty folder, so no opener is found and the status plays no
  // part.
  const Case cases[] = {{"opener fails", stubs, 4, true},
                        {"no opener", none, 0, true},
                        {"opener works", stubs, 0, false}};
  wxString savedPath;
  wxGetEnv("PATH", &savedPath);
  wxWindow* help = window->headerPanel->FindWindow(5011);
  wxUIActionSimulator user;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    writeOpener(test.status);
    // Without this, a file left by an earlier case would pass for a page opened in this one.
    std::filesystem::remove(opened);
    clearShownBoxes();
    // Replaces the whole search path, so a real xdg-open elsewhere is not found. The stub still
    // runs, since it names /bin/sh by its full path and echo is built into the shell.
    wxSetEnv("PATH", test.path);
    // Apart in time, so that the toolkit does not take two presses for a double click.
    user.MouseMove(centreOf(help));
    pumpEvents(std::chrono::milliseconds(700));
    if (test.reported) {
      wxTEST_DIALOG(
          {
            user.MouseClick();
            pumpUntil([] { return !shownBoxes().empty(); }, std::chrono::seconds(10));
          },
          wxExpectModal<wxMessageDialog>(wxOK));
      ASSERT_EQ(shownBoxes().size(), 1u);
      EXPECT_EQ(shownBoxes()[0].message, "Could not open page!");
      EXPECT_EQ(shownBoxes()[0].caption, "Error");
    } else {
      user.MouseClick();
      EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(opened); }));
      // The stub writes its file before it exits, so the file's existence does not yet tell how
      // the opener ended. The extra time lets a late error box show itself.
      pumpEvents(std::chrono::milliseconds(300));
      EXPECT_TRUE(shownBoxes().empty());
      std::string url;
      std::getline(std::ifstream(opened), url);
      EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
    }
  }
  // PATH belongs to the whole process, and later tests need the real one.
  wxSetEnv("PATH", savedPath);
}

TEST_F(DesktopUserTest, HeaderLinksChangeUnderThePointer) {
  wxUIActionSimulator user;
  const wxPoint away = centreOf(window->connectButton);
  for (int id : {5011, 5012, 5013}) {
    SCOPED_TRACE(id);
    wxWindow* link = window->headerPanel->FindWindow(id);
    // Starts off the link, so that the next move really enters it, wherever the pointer stood
    // before.
    user.MouseMove(away);
    pumpEvents(std::chrono::milliseconds(50));
    user.MouseMove(centreOf(link));
    EXPECT_TRUE(
        pumpUntil([&] { return link->GetFont().GetUnderlined(); }, std::chrono::seconds(3)));
    // Only the underline is waited for, so the colour must change together with it.
    EXPECT_EQ(link->GetForegroundColour(), *wxBLUE);
    user.MouseMove(away);
    EXPECT_TRUE(
        pumpUntil([&] { return !link->GetFont().GetUnderlined(); }, std::chrono::seconds(3)));
    EXPECT_EQ(link->GetForegroundColour(), appState.getAccentColour());
  }
}

TEST_F(DesktopUserTest, TheDisabledPanelsOptionsLookDisabled) {
  for (wxRadioButton* option :
       {window->receivePanel2->rawViewOption, window->receivePanel2->valuesViewOption}) {
    EXPECT_FALSE(option->IsEnabled());
    EXPECT_NE(option->GetForegroundColour(), *wxBLUE) << option->GetLabel();
  }
  // The enabled panel's blue option is the counterpart that gives the check above its meaning.
  EXPECT_EQ(window->receivePanel->rawViewOption->GetForegroundColour(), *wxBLUE);
}

TEST_F(DesktopUserTest, ZeroBytesAreLoggedExactlyAndShownAsTheirPicture) {
  const std::string log = folder + "/log.txt";
  appState.logPath = log;
  appState.logEnabled = true;
  // The length is explicit because a plain literal would end at the first zero byte: 3 + 1 + 8 + 2
  // + 2 + 4 = 20.
  const std::string chunk("$GP\0GGA,1*00\r\n\0\0tail", 20);
  window->post(0, chunk, ReceiveTextKind::Received, false);
  window->post(0, std::string("\0", 1), ReceiveTextKind::Received, false);
  window->drainPosts();
  // The log writes each \n as \r\n, so \r\n becomes \r\r\n. The 20 bytes of the chunk, one added
  // \r and the final zero byte make 22.
  EXPECT_EQ(fileBytes(log), std::string("$GP\0GGA,1*00\r\r\n\0\0tail\0", 22));
  EXPECT_EQ(window->receivePanel->rawText->shownBytes(), chunk + std::string("\0", 1));
  EXPECT_EQ(window->receivePanel->valuesText->shownText(),
            wxString::FromUTF8("$GP\u2400GGA,1*00\r\n\u2400\u2400tail\u2400"));
}

TEST_F(DesktopUserTest, ANoticeStandsOnLinesOfItsOwn) {
  const std::string log = folder + "/log.txt";
  appState.logPath = log;
  appState.logEnabled = true;
  window->post(0, "$GPGGA,1*0", ReceiveTextKind::Received, false);
  // Drained first, so that the notice meets a view whose last line is still unfinished and has to
  // end that line itself.
  window->drainPosts();
  window->showPortNotice("Error : File Creation!");
  window->post(0, "$GPVTG,2*00\r\n", ReceiveTextKind::Received, false);
  window->drainPosts();
  const std::string expected = "$GPGGA,1*0\nError : File Creation!\n$GPVTG,2*00\r\n";
  EXPECT_EQ(window->receivePanel->rawText->shownBytes(), expected);
  EXPECT_EQ(fileBytes(log), "$GPGGA,1*0\r\nError : File Creation!\r\n$GPVTG,2*00\r\r\n");
}

// Raw chunks and descriptions interleave; each view keeps the last mebibyte of its own text,
// cut at a line start, whatever the other views got.
TEST_F(DesktopUserTest, EveryViewKeepsItsLastMebibyteFromALineStart) {
  std::string raw, values;
  for (int line = 0; raw.size() < (2u << 20); ++line) {
    const std::string sentence = "$GPTXT," + std::to_string(line) + ",padding*00\r\n";
    const std::string description = "Text message " + std::to_string(line) + "\r\n";
    for (std::size_t at = 0; at < sentence.size(); at += 32)
      window->post(0, sentence.substr(at, 32), ReceiveTextKind::Received, false);
    window->post(0, description, ReceiveTextKind::Decoded, false);
    raw += sentence;
    values += sentence + description;
    if (line % 5000 == 0) window->drainPosts();
  }
  window->drainPosts();
  auto lastMebibyte = [](const std::string& text) {
    // The search starts one byte before the last mebibyte: a \n there means the tail already
    // begins a line and is kept whole. With 10 bytes and a limit of 4 it starts at index 5, and a
    // \n at 5 keeps 6 to 9, while one at 7 keeps 8 and 9.
    const std::size_t from = text.find('\n', text.size() - ReceiveTextCtrl::maxShownBytes - 1);
    return text.substr(from + 1);
  };
  ReceivePanel* panel = window->receivePanel;
  // Compared inside EXPECT_TRUE, so that a failure does not print two texts of about a mebibyte
  // each.
  EXPECT_TRUE(panel->rawText->shownBytes() == lastMebibyte(raw));
  EXPECT_TRUE(panel->bothRawText->shownBytes() == lastMebibyte(raw));
  EXPECT_TRUE(panel->valuesText->shownBytes() == lastMebibyte(values));
  EXPECT_TRUE(panel->bothValuesText->shownBytes() == lastMebibyte(values));
}

}  // namespace
