// The main window as it stands after start-up: controls, labels, states, choices, size.

#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>

#include <algorithm>
#include <set>

#include "app/app_state.h"
#include "app/receive_panel_ui.h"
#include "gui_test_support.h"

namespace {

// Checks the main window against tables of expected controls, ids, labels, items and colours, then
// measures its layout before and after it is enlarged. The helpers flatten the window tree, each
// parent before its children, so that a test can search by id, class or label however deep a
// control sits. The layout checks compare rectangles of the shown controls, and screenshots go to
// the build's binary folder for a person to see. Ids are shared by many controls, so lookups by id
// alone are kept to those that have one of their own.
std::vector<wxWindow*> allWindows(wxWindow* root) {
  std::vector<wxWindow*> found{root};
  for (wxWindow* child : root->GetChildren()) {
    const std::vector<wxWindow*> below = allWindows(child);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

// A multiset keeps repeated labels: two texts both read "Send:        ", and a plain set would
// hide the loss of one of them. The class narrows the search further, as one id may be used by
// controls of several kinds.
std::multiset<std::string> labelsWithId(wxWindow* root, int id, wxClassInfo* kind) {
  std::multiset<std::string> labels;
  for (wxWindow* window : allWindows(root))
    if (window->GetId() == id && window->IsKindOf(kind))
      labels.insert(window->GetLabel().ToStdString());
  return labels;
}

std::vector<std::string> itemsOf(wxChoice* choice) {
  std::vector<std::string> items;
  for (const wxString& item : choice->GetStrings()) items.push_back(item.ToStdString());
  return items;
}

}  // namespace

TEST_F(MainWindowTest, TitleAndFixedSize) {
  EXPECT_EQ(window->GetTitle(), "Kelvo DEZ Ezerozade (Professional Edition)");
  const long style = window->GetWindowStyleFlag();
  EXPECT_FALSE(style & wxRESIZE_BORDER);
  EXPECT_FALSE(style & wxMAXIMIZE_BOX);
  EXPECT_TRUE(style & wxMINIMIZE_BOX);
  EXPECT_TRUE(style & wxCLOSE_BOX);
  // With no resize border the user cannot correct a window that is too small, so it has to start
  // at exactly the smallest size its sizer accepts.
  EXPECT_EQ(window->GetClientSize(), window->GetSizer()->GetMinSize());
  EXPECT_EQ(window->GetBackgroundColour(), *wxWHITE);
}

TEST_F(MainWindowTest, ControlsStartAsLaidOut) {
  struct Expected {
    const char* member;
    wxWindow* control;
    wxClassInfo* kind;
    int id;
    const char* label;
    bool enabled;
  };
  // Blanks at the end of a label are part of the expected text. A null label means that the label
  // is not compared, as for choices, text boxes and panels. Ids repeat on purpose here: echoBox
  // and logCom2Box both have 2008, intervalChoice and baudChoice both 2007.
  const Expected table[] = {
      {"comOption1", window->comOption1, wxCLASSINFO(wxRadioButton), 5018, "COM 1", true},
      {"comOption2", window->comOption2, wxCLASSINFO(wxRadioButton), 5019, "COM 2     ", false},
      {"comOption3", window->comOption3, wxCLASSINFO(wxRadioButton), 5020, "COM 3", false},
      {"comOption4", window->comOption4, wxCLASSINFO(wxRadioButton), 5021, "COM 4       ", false},
      {"sendTextOption", window->sendTextOption, wxCLASSINFO(wxRadioButton), 5022, "Send Text  ",
       true},
      {"sendFileOption", window->sendFileOption, wxCLASSINFO(wxRadioButton), 5023, "Send File",
       true},
      {"loopBox", window->loopBox, wxCLASSINFO(wxCheckBox), 5034, "Loop", true},
      {"echoBox", window->echoBox, wxCLASSINFO(wxCheckBox), 2008, "Echo", true},
      {"logCom1Box", window->logCom1Box, wxCLASSINFO(wxCheckBox), 5035, "Log COM 1", true},
      {"logCom2Box", window->logCom2Box, wxCLASSINFO(wxCheckBox), 2008, "Log COM 2", false},
      {"connectButton", window->connectButton, wxCLASSINFO(wxButton), 5025, "Connect", true},
      {"sendButton", window->sendButton, wxCLASSINFO(wxButton), 5024, "Send", true},
      {"clearButton", window->clearButton, wxCLASSINFO(wxButton), 5040, "Clear", true},
      {"intervalChoice", window->intervalChoice, wxCLASSINFO(wxChoice), 2007, nullptr, false},
      {"baudChoice", window->baudChoice, wxCLASSINFO(wxChoice), 2007, nullptr, true},
      {"modeChoice", window->modeChoice, wxCLASSINFO(wxChoice), 5030, nullptr, true},
      {"sendTextBox", window->sendTextBox, wxCLASSINFO(wxTextCtrl), 2002, nullptr, true},
      {"filePathBox", window->filePathBox, wxCLASSINFO(wxTextCtrl), 2002, nullptr, true},
      {"headerPanel", window->headerPanel, wxCLASSINFO(wxPanel), 2003, nullptr, true},
      {"settingsPanel", window->settingsPanel, wxCLASSINFO(wxPanel), 2003, nullptr, true},
      {"sendFormPanel", window->sendFormPanel, wxCLASSINFO(wxPanel), 2003, nullptr, true},
      {"receivePanel", window->receivePanel, wxCLASSINFO(wxWindow), 5014, nullptr, true},
      {"receivePanel2", window->receivePanel2, wxCLASSINFO(wxWindow), 5014, nullptr, false},
  };
  for (const Expected& expected : table) {
    // Names the table row in the message of a failure inside the loop, which would otherwise show
    // the same source line for all of them.
    SCOPED_TRACE(expected.member);
    ASSERT_NE(expected.control, nullptr);
    EXPECT_TRUE(expected.control->IsKindOf(expected.kind));
    EXPECT_EQ(expected.control->GetId(), expected.id);
    if (expected.label) {
      EXPECT_EQ(expected.control->GetLabel(), expected.label);
    }
    EXPECT_EQ(expected.control->IsEnabled(), expected.enabled);
  }
  EXPECT_TRUE(window->comOption1->GetValue());
  EXPECT_TRUE(window->sendTextOption->GetValue());
  EXPECT_FALSE(window->sendFileOption->GetValue());
  EXPECT_TRUE(window->echoBox->GetValue());
  EXPECT_FALSE(window->loopBox->GetValue());
  EXPECT_FALSE(window->logCom1Box->GetValue());
  EXPECT_FALSE(window->logCom2Box->GetValue());
  // wxRB_GROUP starts a new radio group. Both first buttons need it, or choosing a port and
  // choosing between text and file would switch each other off.
  EXPECT_TRUE(window->comOption1->HasFlag(wxRB_GROUP));
  EXPECT_TRUE(window->sendTextOption->HasFlag(wxRB_GROUP));

  EXPECT_TRUE(window->sendTextPanel->IsShown());
  EXPECT_FALSE(window->sendFilePanel->IsShown());
  EXPECT_FALSE(window->fileMode);
  EXPECT_FALSE(window->sending);
  EXPECT_EQ(window->portIndex, 0);
  EXPECT_EQ(window->sendTextBox->GetValue(), "");
  EXPECT_TRUE(window->sendTextBox->IsEditable());
  EXPECT_TRUE(window->sendTextBox->IsMultiLine());
  EXPECT_TRUE(window->filePathBox->IsSingleLine());
  EXPECT_EQ(window->filePathBox->GetValue(), "vexagpsfiledefault.txt");
}

// A handler that tells controls apart by id reaches the one control it is meant for: the
// Impairments button and "Modern decoding" once shared an id, as did "Receive times" and "Show
// refused lines".
TEST_F(MainWindowTest, EveryControlWithAHandlerHasAnIdOfItsOwn) {
  const std::pair<int, wxWindow*> handled[] = {
      {5018, window->comOption1},        {5019, window->comOption2},
      {5020, window->comOption3},        {5021, window->comOption4},
      {5022, window->sendTextOption},    {5023, window->sendFileOption},
      {5024, window->sendButton},        {5025, window->connectButton},
      {5030, window->modeChoice},        {5034, window->loopBox},
      {5035, window->logCom1Box},        {5040, window->clearButton},
      {5041, window->impairButton},      {5042, window->timestampsBox},
      {5043, window->modernDecodingBox}, {5044, window->showRefusedBox},
  };
  // Holds the main window itself besides its descendants, so an id clash with the frame would be
  // counted as well.
  const std::vector<wxWindow*> windows = allWindows(window);
  for (const auto& [id, control] : handled) {
    SCOPED_TRACE(id);
    EXPECT_EQ(control->GetId(), id);
    // The check above shows that the control has the id; counting over the whole tree shows that
    // no other window has it too.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [id](wxWindow* other) { return other->GetId() == id; }),
              1);
  }
}

TEST_F(MainWindowTest, SharedIdsCarryTheirLabelsWithBlanks) {
  EXPECT_EQ(labelsWithId(window, 2001, wxCLASSINFO(wxStaticText)),
            (std::multiset<std::string>{
                "DEZ Ezerozade", "Powered by ", "Baudrate:", "Stop Bits:", "Data Bits:",
                "Flow Control:", "Parity:", "Mode:      ", "Send:        ", "Send:        "}));
  EXPECT_EQ(labelsWithId(window, 1000, wxCLASSINFO(wxButton)), std::multiset<std::string>{"Close"});
  EXPECT_EQ(labelsWithId(window, 5039, wxCLASSINFO(wxButton)),
            std::multiset<std::string>{"Clear Recieve"});
  EXPECT_EQ(labelsWithId(window, 5027, wxCLASSINFO(wxButton)),
            std::multiset<std::string>{"Browse"});
  std::multiset<std::string> groups;
  // Group boxes are gathered by class and compared as a multiset, since both receive groups carry
  // the same label. That makes five groups with four different labels.
  for (wxWindow* child : allWindows(window))
    if (auto* box = wxDynamicCast(child, wxStaticBox)) {
      groups.insert(box->GetLabel().ToStdString());
      EXPECT_EQ(box->GetFont().GetPointSize(), 8) << box->GetLabel();
    }
  EXPECT_EQ(groups, (std::multiset<std::string>{"COM port", "Send Options", "COM Port Settings",
                                                "Recieved COM 1 Data", "Recieved COM 1 Data"}));
  EXPECT_EQ(labelsWithId(window, 2004, wxCLASSINFO(wxStaticLine)).size(), 1u);
}

TEST_F(MainWindowTest, HeaderColoursAndFonts) {
  const wxColour accent = appState.getAccentColour();
  EXPECT_EQ(accent, wxColour(15, 95, 165));
  for (int id : {5011, 5012, 5013}) {
    // FindWindow with an id also searches below the direct children, so the links may sit deeper
    // in the header.
    wxWindow* link = window->headerPanel->FindWindow(id);
    ASSERT_NE(link, nullptr) << id;
    EXPECT_EQ(link->GetForegroundColour(), accent) << id;
  }
  // These two texts are picked out by label because they share id 2001 with the other static texts
  // of the window.
  for (wxWindow* child : window->headerPanel->GetChildren()) {
    if (child->GetLabel() == "DEZ Ezerozade") {
      EXPECT_EQ(child->GetForegroundColour(), accent);
      EXPECT_EQ(child->GetFont().GetPointSize(), 14);
      EXPECT_EQ(child->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    }
    if (child->GetLabel() == "Powered by ") {
      EXPECT_EQ(child->GetForegroundColour(), accent);
      EXPECT_EQ(child->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    }
  }
  auto* logo = wxDynamicCast(window->headerPanel->FindWindow(3212), wxStaticBitmap);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(32, 32));
}

TEST_F(MainWindowTest, ChoicesHoldTheirItemsAndDefaults) {
  struct Expected {
    const char* name;
    wxChoice* choice;
    std::vector<std::string> items;
    int selection;
  };
  // Selections count from zero: baud 6 is "9600", data bits 3 is "8", stop bits 0 is "1", parity 2
  // is "No parity", interval 2 is "1000 msec" and mode 0 is "None". An item inserted ahead of a
  // default therefore means a new index here.
  const Expected table[] = {
      {"baud",
       window->baudChoice,
       {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
        "57600", "115200", "128000", "256000"},
       6},
      {"data bits", window->dataBitsChoice, {"5", "6", "7", "8"}, 3},
      {"stop bits", window->stopBitsChoice, {"1", "1.5", "2"}, 0},
      {"parity", window->parityChoice, {"Even", "Mark", "No parity", "Odd", "Space"}, 2},
      {"flow control", window->flowControlChoice, {"None"}, 0},
      {"interval",
       window->intervalChoice,
       {"100 msec", "500 msec", "1000 msec", "2000 msec", "3000 msec"},
       2},
      {"mode",
       window->modeChoice,
       {"None", "Mannual Input", "Log Files Playback", "Forwarded Input",
        "Default Sentence Simulation", "Simulated Receiver"},
       0},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(itemsOf(expected.choice), expected.items);
    EXPECT_EQ(expected.choice->GetSelection(), expected.selection);
  }
}

namespace {

// Saves what the screen shows of the window, for a person to look at.
void saveScreenshot(wxWindow* window, const char* name) {
  // Saving as PNG needs its handler, and it is added only if no earlier test has done so. wxImage
  // takes ownership of the handler, so it is not deleted here.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  // The copy is taken from the screen, so anything lying over the window would be in the picture.
  // The window is raised and given half a second of events to be drawn.
  window->Raise();
  pumpEvents(std::chrono::milliseconds(500));
  const wxRect area = window->GetScreenRect();
  wxBitmap shot(area.GetWidth(), area.GetHeight());
  {
    wxScreenDC screen;
    // The inner block ends the life of this DC before the bitmap is saved: a bitmap should not be
    // used elsewhere while it is still selected into a memory DC.
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
  }
  const wxString path = wxString(EZZ_BINARY_DIR) + "/" + name;
  EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

}  // namespace

namespace {

// Returns all matches, in tree order, because the two receive groups have one label. Callers that
// expect a single group take at(0), which throws if there is none and so fails the test.
std::vector<wxStaticBox*> groupsLabelled(wxWindow* root, const wxString& label) {
  std::vector<wxStaticBox*> found;
  for (wxWindow* child : allWindows(root))
    if (auto* box = wxDynamicCast(child, wxStaticBox); box && box->GetLabel() == label)
      found.push_back(box);
  return found;
}

// Two controls side by side either keep apart or one holds the other (a group and its
// controls); the receive panel's own window only catches the pointer and is not drawn.
void expectNoOverlaps(wxWindow* parent) {
  std::vector<wxWindow*> shown;
  for (wxWindow* child : parent->GetChildren())
    if (child->IsShown() && !dynamic_cast<ReceivePanel*>(child)) shown.push_back(child);
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      // Siblings have positions relative to the same parent, so their rectangles can be compared
      // directly. Rectangles that merely touch do not intersect: one 10 wide at x 0 covers 0 to 9,
      // and its neighbour may start at 10.
      const wxRect first = shown[i]->GetRect();
      const wxRect second = shown[j]->GetRect();
      const bool nested = first.Contains(second) || second.Contains(first);
      EXPECT_TRUE(!first.Intersects(second) || nested)
          << shown[i]->GetClassInfo()->GetClassName() << " \"" << shown[i]->GetLabel() << "\" "
          << first.x << "," << first.y << " " << first.width << "x" << first.height << " and "
          << shown[j]->GetClassInfo()->GetClassName() << " \"" << shown[j]->GetLabel() << "\" "
          << second.x << "," << second.y << " " << second.width << "x" << second.height;
    }
}

// The settings group, both receive groups and the bottom buttons share their right edge, the
// groups of the left column and the receive groups their left edge, and the lowest controls
// keep a margin from the window's bottom edge.
void expectTidyColumns(MainWindow* window) {
  // Screen coordinates are used because the compared controls may have different parents, whose
  // own coordinates start at different points.
  const wxRect settings = groupsLabelled(window, "COM Port Settings").at(0)->GetScreenRect();
  const wxRect ports = groupsLabelled(window, "COM port").at(0)->GetScreenRect();
  const std::vector<wxStaticBox*> receiveGroups = groupsLabelled(window, "Recieved COM 1 Data");
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(receiveGroups.size(), 2u);
  for (wxStaticBox* group : receiveGroups) {
    EXPECT_EQ(group->GetScreenRect().GetRight(), settings.GetRight());
    EXPECT_EQ(group->GetScreenRect().GetLeft(), ports.GetLeft());
  }
  EXPECT_EQ(window->FindWindow(1000)->GetScreenRect().GetRight(), settings.GetRight());
  const wxRect client(window->GetClientAreaOrigin(), window->GetClientSize());
  int lowest = 0;
  int rightmost = 0;
  // Looks at direct children only, whose rectangles are relative to the window. Hidden ones are
  // passed over, as they may keep a place that nobody sees.
  for (wxWindow* child : window->GetChildren())
    if (child->IsShown()) {
      lowest = std::max(lowest, child->GetRect().GetBottom());
      rightmost = std::max(rightmost, child->GetRect().GetRight());
    }
  // GetBottom is the last row inside a rectangle. In a client area 500 high it is 499, so the
  // lowest control may end at 491 at the latest to leave the 8 that are asked for.
  EXPECT_GE(client.GetBottom() - lowest, 8) << "the lowest control ends at " << lowest;
  EXPECT_GE(client.GetRight() - rightmost, 4) << "the rightmost control ends at " << rightmost;
  // Overlaps are sought among siblings, so each parent needs a pass of its own: the window, and
  // the two windows that hold the receive panels.
  for (wxWindow* parent : {static_cast<wxWindow*>(window), window->receivePanel->GetParent(),
                           window->receivePanel2->GetParent()}) {
    SCOPED_TRACE(parent->GetClassInfo()->GetClassName());
    expectNoOverlaps(parent);
  }
}

}  // namespace

TEST_F(MainWindowTest, ColumnsLineUpAndTheTextViewsTakeTheExtraRoom) {
  const wxSize start = window->GetClientSize();
  EXPECT_EQ(start, window->GetSizer()->GetMinSize());
  {
    SCOPED_TRACE("at start");
    expectTidyColumns(window);
  }

  ReceivePanel* panel = window->receivePanel;
  const wxSize rawBefore = panel->rawText->GetSize();
  window->SetClientSize(start + wxSize(200, 160));
  // The window system may apply the new size only after events have run. The result is not used,
  // since the comparison below reports both sizes if the wait ran out.
  pumpUntil([&] { return window->GetClientSize() == start + wxSize(200, 160); });
  EXPECT_EQ(window->GetClientSize(), start + wxSize(200, 160));
  {
    SCOPED_TRACE("enlarged");
    expectTidyColumns(window);
  }
  saveScreenshot(window, "main-window-enlarged.png");
  // The raw view must take all of the 200 added in width, but only 60 or more of the 160 added in
  // height.
  EXPECT_EQ(panel->rawText->GetSize().x, rawBefore.x + 200);
  EXPECT_GE(panel->rawText->GetSize().y, rawBefore.y + 60);
  // These views are shown for the first time after the enlarging here, so this also checks that a
  // view that was hidden at that moment gets the new size. The values text is a different control
  // in each of the two modes.
  for (int mode : {ValuesView, BothViews}) {
    SCOPED_TRACE(mode);
    panel->showView(mode);
    pumpEvents(std::chrono::milliseconds(50));
    ReceiveTextCtrl* shown = mode == ValuesView ? panel->valuesText : panel->bothValuesText;
    EXPECT_EQ(shown->GetSize().y, panel->rawText->GetSize().y);
    // The right edge may stay up to 19 pixels short of the view area's edge.
    EXPECT_GT(shown->GetScreenRect().GetRight(), panel->viewArea->GetScreenRect().GetRight() - 20);
  }
  // Relies on the loop having ended with BothViews, the mode in which the two texts stand side by
  // side. It has to come before the switch back to RawView.
  EXPECT_LE(panel->bothRawText->GetScreenRect().GetRight(),
            panel->bothValuesText->GetScreenRect().GetLeft());
  panel->showView(RawView);
}

// Checks only that the picture could be saved; how it looks is left to the person who opens it.
TEST_F(MainWindowTest, Screenshot) {
  saveScreenshot(window, "main-window.png");
}
