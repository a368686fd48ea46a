// The settings a user leaves are there at the next start; a damaged file starts from the
// defaults without a word.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

#include "app/live_view_frame.h"
#include "app/receive_panel_ui.h"
#include "connected_window.h"

namespace {

using namespace std::chrono_literals;

// Checks that settings survive a restart by closing the window, building another and pointing it
// at the same file. The fixture holds that file's path in a scratch folder, which it clears before
// and after a test. A test changes controls or writes the file itself, calls restart() and then
// reads the controls of the new window. Since restart() replaces window, pointers taken from the
// old one must not be used afterwards.
class SettingsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    path = scratchPath("settings") + "/ezerozade/settings.conf";
    // Two parent_path() steps drop "settings.conf" and "ezerozade", so the whole scratch folder
    // goes and nothing from an earlier run is read.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path().parent_path());
  }
  void TearDown() override {
    // The base class goes first, so the folder is removed after its work on the window is done.
    MainWindowTest::TearDown();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path().parent_path());
  }

  // Closes the window as the user does and starts a new one with the kept settings.
  void restart() {
    window->Close(true);
    // The old window must be gone before the next one reads the file, or the two could overlap.
    pumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, 5s);
    window = new MainWindow(nullptr, ports, false);
    window->rememberSettingsIn(path);
    window->Show();
    pumpEvents(30ms);
  }

  std::string path;
};

TEST_F(SettingsTest, TheNextStartHasWhatTheUserLeft) {
  window->rememberSettingsIn(path);  // nothing kept yet: the defaults
  EXPECT_TRUE(window->modernDecodingBox->GetValue());
  choose(window->baudChoice, "9600");
  choose(window->parityChoice, "Even");
  setTicked(window->loopBox, true);
  window->intervalChoice->SetSelection(3);
  // ChangeValue sends no text event, unlike SetValue, so keeping the path cannot depend on one.
  window->filePathBox->ChangeValue("/tmp/capture.nmea");
  choose(window->modeChoice, "Log Files Playback");
  setTicked(window->modernDecodingBox, false);
  setTicked(window->showRefusedBox, true);
  select(window->receivePanel->bothViewsOption);
  window->filterField->SetValue("GGA,!GNGGA");
  window->Move(40, 30);
  pumpEvents(100ms);
  // The window manager may place the window elsewhere than asked, so the position it really got is
  // the one compared later.
  const wxPoint position = window->GetPosition();

  restart();
  EXPECT_EQ(window->baudChoice->GetStringSelection(), "9600");
  EXPECT_EQ(window->parityChoice->GetStringSelection(), "Even");
  EXPECT_TRUE(window->loopBox->GetValue());
  // Follows from the loop box: restoring the tick has to enable the interval as well.
  EXPECT_TRUE(window->intervalChoice->IsEnabled());
  EXPECT_EQ(window->intervalChoice->GetSelection(), 3);
  EXPECT_EQ(window->filePathBox->GetValue(), "/tmp/capture.nmea");
  EXPECT_EQ(window->modeChoice->GetStringSelection(), "Log Files Playback");
  // The restored mode must also bring up its panel, not just the entry in the list.
  EXPECT_TRUE(window->sendFilePanel->IsShown());
  EXPECT_FALSE(window->modernDecodingBox->GetValue());
  EXPECT_TRUE(window->showRefusedBox->GetValue());
  EXPECT_TRUE(window->receivePanel->bothViewsOption->GetValue());
  EXPECT_TRUE(window->receivePanel->bothPage->IsShown());
  EXPECT_EQ(window->filterField->GetValue(), "GGA,!GNGGA");
  EXPECT_EQ(window->GetPosition(), position);
  EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(SettingsTest, TheLiveViewComesBackWhereAndAsLargeAsItWas) {
  window->rememberSettingsIn(path);
  window->openLiveView();
  const wxRect place(60, 50, 700, 480);
  window->liveView()->SetSize(place);
  pumpEvents(100ms);
  window->liveView()->Close();  // closed before the window: its place is kept all the same
  // The pointer turns null once the view is really gone, so the restart below begins with no view
  // open.
  pumpUntil([&] { return window->liveView() == nullptr; }, 3s);

  restart();
  window->openLiveView();
  pumpEvents(100ms);
  EXPECT_EQ(window->liveView()->GetRect(), place);
  // Open when the window closes: where it stands then.
  const wxRect moved(80, 40, 640, 440);
  window->liveView()->SetSize(moved);
  pumpEvents(100ms);
  restart();
  window->openLiveView();
  pumpEvents(100ms);
  EXPECT_EQ(window->liveView()->GetRect(), moved);

  // Smaller than the view allows, or off every screen: its own size and place.
  for (const char* kept : {"[LiveView]\nX=10\nY=10\nWidth=100\nHeight=80\n",
                           "[LiveView]\nX=-5000\nY=10\nWidth=700\nHeight=480\n"}) {
    window->rememberSettingsIn("");  // this window keeps nothing: the file is as written
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kept;
    restart();
    window->openLiveView();
    pumpEvents(100ms);
    // The first text asks for 100 by 80, which is too small. The second has a usable 700 by 480
    // but stands at X=-5000, and then its size is dropped along with its place.
    EXPECT_EQ(window->liveView()->GetSize(), wxSize(960, 680)) << kept;
  }
}

TEST_F(SettingsTest, AMissingOrDamagedFileGivesTheDefaults) {
  // An output stream creates a file but not the folders above it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string damaged[] = {
      std::string("\0\xff[[[Line\n=5\nBaud=\x01\x02\n[View\nShown=99\nFilter", 45),
      "[Line]\nBaud=-4\nParity=9999\n[Send]\nMode=Default Sentence Simulation\n"
      "Loop=maybe\n[Window]\nX=-100000\nY=abc\n",
  };
  for (const std::string& bytes : damaged) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Leaves the check for boxes below to speak of this start alone.
    clearShownBoxes();
    restart();
    EXPECT_EQ(window->baudChoice->GetSelection(), kDefaultBaudIndex);
    EXPECT_EQ(window->parityChoice->GetSelection(), kDefaultParityIndex);
    EXPECT_EQ(window->modeChoice->GetSelection(), 0);
    EXPECT_FALSE(window->loopBox->GetValue());
    EXPECT_TRUE(window->modernDecodingBox->GetValue());
    EXPECT_TRUE(window->receivePanel->rawViewOption->GetValue());
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_TRUE(window->IsShown());
  }
}

}  // namespace
