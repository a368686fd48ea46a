// The embedded pictures, the splash, and the header links with their hover look and actions
// (the browser replaced by a stand-in).

#include <wx/filesys.h>
#include <wx/splash.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <sstream>

#include "app/app_state.h"
#include "app/help_pages.h"
#include "app/link_label.h"
#include "gui_test_support.h"
#include "recording_modal_hook.h"

namespace {

// Checks the pictures built into the program, the splash windows that show one of them, and the
// links in the window's header. Mouse events are handed straight to a link, and the fixture's page
// opener records each URL in openedUrls and reports browserWorks as its outcome, so a failing
// browser can be played. Splash windows are counted among the top-level windows, leaving out those
// already being deleted, because wxWidgets keeps a destroyed window in existence until the event
// loop gets round to it.
int splashWindows() {
  int count = 0;
  for (wxWindow* window : wxTopLevelWindows)
    if (wxDynamicCast(window, wxSplashScreen) && !window->IsBeingDeleted()) ++count;
  return count;
}

// ProcessEvent runs the handlers before it returns, so a test can check the effect on its next
// line without pumping events.
void sendMouse(wxWindow* target, wxEventType type) {
  wxMouseEvent event(type);
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

class LinksTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The opener belongs to the LinkLabel class, not to one label, so this one setting serves all
    // the links of the header.
    LinkLabel::setPageOpener([this](const wxString& url) {
      openedUrls.push_back(url.ToStdString());
      return browserWorks;
    });
  }
  void TearDown() override {
    // The opener holds a pointer to this fixture, so it is replaced before the fixture goes away.
    LinkLabel::setPageOpener({});
    MainWindowTest::TearDown();
  }
  // Gives null both when the header has no window with that id and when that window is not a
  // LinkLabel.
  LinkLabel* link(int id) { return wxDynamicCast(window->headerPanel->FindWindow(id), LinkLabel); }

  std::vector<std::string> openedUrls;
  bool browserWorks = true;
};

TEST_F(MainWindowTest, PicturesLoadFromTheEmbeddedResource) {
  const wxBitmap logo = wxXmlResource::Get()->LoadBitmap("CZERIvoView::vexalogo");
  const wxBitmap splash = wxXmlResource::Get()->LoadBitmap("CZERIvoView::gpssplash");
  EXPECT_EQ(logo.GetSize(), wxSize(32, 32));
  EXPECT_EQ(splash.GetSize(), wxSize(300, 200));

  wxFileSystem files;
  // OpenFile hands over ownership of the file object, hence the unique_ptr; it gives null when the
  // name is not found.
  std::unique_ptr<wxFSFile> xrc(files.OpenFile("memory:XRC_resource/zerivoimage$._img.xrc"));
  ASSERT_NE(xrc, nullptr);
  std::string text(xrc->GetStream()->GetLength(), '\0');
  xrc->GetStream()->Read(text.data(), text.size());
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<resource version=\"2.3.0.1\">\n"
            "  <object class=\"wxBitmap\" "
            "name=\"CZERIvoView::vexalogo\">zerivoimage$vexalogo.gif</object>\n"
            "  <object class=\"wxBitmap\" "
            "name=\"CZERIvoView::gpssplash\">zerivoimage$gpssplash.gif</object>\n"
            "</resource>\n");
  for (const char* name : {"vexalogo", "gpssplash"}) {
    std::unique_ptr<wxFSFile> gif(
        files.OpenFile(wxString("memory:XRC_resource/zerivoimage$") + name + ".gif"));
    ASSERT_NE(gif, nullptr) << name;
    // Seven zeroed bytes for the six that are read: the last one stays zero and ends the string
    // for EXPECT_STREQ.
    char magic[7] = {};
    gif->GetStream()->Read(magic, 6);
    EXPECT_STREQ(magic, "GIF89a") << name;
  }
}

TEST_F(LinksTest, HoverUnderlinesAndLeavingRestores) {
  for (int id : {5011, 5012, 5013}) {
    SCOPED_TRACE(id);
    LinkLabel* label = link(id);
    ASSERT_NE(label, nullptr);
    // Kept from before the hover, so that leaving is compared with the label's own font and not
    // with an assumed one.
    const wxFont plain = label->GetFont();
    sendMouse(label, wxEVT_ENTER_WINDOW);
    EXPECT_TRUE(label->GetFont().GetUnderlined());
    EXPECT_EQ(label->GetForegroundColour(), *wxBLUE);
    sendMouse(label, wxEVT_LEAVE_WINDOW);
    EXPECT_FALSE(label->GetFont().GetUnderlined());
    EXPECT_EQ(label->GetFont(), plain);
    EXPECT_EQ(label->GetForegroundColour(), appState.getAccentColour());
  }
  EXPECT_TRUE(openedUrls.empty());
}

TEST_F(LinksTest, HelpAndMakerOpenTheShippedPageOncePerPress) {
  // The press alone opens a page. The release and the movement after it add nothing, so the two
  // presses here give exactly two URLs.
  sendMouse(link(5011), wxEVT_LEFT_DOWN);
  sendMouse(link(5011), wxEVT_LEFT_UP);
  sendMouse(link(5011), wxEVT_MOTION);
  sendMouse(link(5013), wxEVT_LEFT_DOWN);
  ASSERT_EQ(openedUrls.size(), 2u);
  EXPECT_EQ(openedUrls[0], helpPageUrl());
  EXPECT_EQ(openedUrls[1], helpPageUrl() + "#about");
  EXPECT_EQ(openedUrls[0].rfind("file://", 0), 0u);

  // The page itself is there, with the section the maker's link points at.
  const wxString path = wxFileName::URLToFileName(helpPageUrl()).GetFullPath();
  std::ifstream page(path.ToStdString());
  ASSERT_TRUE(page) << path;
  std::stringstream content;
  content << page.rdbuf();
  EXPECT_NE(content.str().find("id=\"about\""), std::string::npos);
  EXPECT_NE(content.str().find("--com1"), std::string::npos);
}

TEST_F(LinksTest, PageThatCannotOpenIsAnswered) {
  browserWorks = false;
  // The opener now reports failure, and the press brings up a modal box before sendMouse returns.
  // The macro's hook answers it with OK and notes it in shownBoxes, which is checked below.
  wxTEST_DIALOG(sendMouse(link(5011), wxEVT_LEFT_DOWN), wxExpectModal<wxMessageDialog>(wxOK));
  ASSERT_EQ(shownBoxes().size(), 1u);
  EXPECT_EQ(shownBoxes()[0].message, "Could not open page!");
  EXPECT_EQ(shownBoxes()[0].caption, "Error");
}

// The toolkit dismisses a splash window at any click, so the second press closes the first
// picture and opens a new one.
TEST_F(LinksTest, EachAboutPressOpensAnotherPicture) {
  sendMouse(link(5012), wxEVT_LEFT_DOWN);
  ASSERT_EQ(splashWindows(), 1);
  // New top-level windows are added at the end of the list, so the last one is the picture just
  // opened. The pointer is later only compared, not followed, since its window may be closing by
  // then.
  wxWindow* first = wxTopLevelWindows.GetLast()->GetData();
  sendMouse(link(5012), wxEVT_LEFT_DOWN);
  EXPECT_EQ(splashWindows(), 1);
  EXPECT_NE(wxTopLevelWindows.GetLast()->GetData(), first);
  EXPECT_TRUE(openedUrls.empty());
}

TEST_F(LinksTest, ClosingTheWindowClosesAboutPictures) {
  sendMouse(link(5012), wxEVT_LEFT_DOWN);
  // A forced close cannot be vetoed. The fixture's pointer is cleared because the window is on its
  // way to deletion, and the wait succeeds only when no top-level window is left, the picture
  // included.
  window->Close(true);
  window = nullptr;
  EXPECT_TRUE(pumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2)));
}

TEST(Splash, ShowsAtStartAndClosesItself) {
  // Created with new because wxWidgets deletes top-level windows itself. Destroy only schedules
  // that, so events are pumped once more at the end to let it happen.
  auto* window = new MainWindow(nullptr, ComPortMap(), true);
  EXPECT_EQ(splashWindows(), 1);
  EXPECT_TRUE(pumpUntil([] { return splashWindows() == 0; }, std::chrono::seconds(10)));
  window->Destroy();
  pumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(5));
}

}  // namespace
