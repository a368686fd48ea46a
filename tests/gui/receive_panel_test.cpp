// The receive panel: where each kind of text goes and in which colour, the three views,
// clearing, the bound on each view, and bytes shown unchanged.

#include <string>

#include "app/receive_panel_ui.h"
#include "gui_test_support.h"

namespace {

// Feeds text to the receive panel and reads back its four text controls: a raw one and a values
// one on pages of their own, and the same pair again on the page that shows both. One append
// serves all four controls whichever page is in front; the kind and the highlight decide whether
// the raw pair takes part and which colours are set. Most tests call the panel directly and see
// the effect at once, without pumping events. The views are bounded, so long feeds are checked by
// their tail.
struct Views {
  std::string raw, values, bothRaw, bothValues;
};

Views viewsOf(ReceivePanel* panel) {
  return {panel->rawText->shownBytes(), panel->valuesText->shownBytes(),
          panel->bothRawText->shownBytes(), panel->bothValuesText->shownBytes()};
}

}  // namespace

TEST_F(MainWindowTest, AppendTextRoutesByKindAndHighlight) {
  struct Case {
    const char* name;
    ReceiveTextKind kind;
    bool highlight;
    // Whether the raw pair shows the text. The values pair has no such field because it shows the
    // text in every case.
    bool onRawSide;
    wxColour rawColour, valuesColour;
  };
  // A plain description stays off the raw side, but a highlighted one goes to both sides in red.
  // The last row casts 7 to the kind, and such text is treated like received text.
  const Case cases[] = {
      {"received", ReceiveTextKind::Received, false, true, *wxGREEN, *wxBLUE},
      {"decoded", ReceiveTextKind::Decoded, false, false, *wxGREEN, *wxBLUE},
      {"echoed", ReceiveTextKind::Echoed, false, true, *wxGREEN, *wxBLUE},
      {"plain notice", ReceiveTextKind::Notice, false, true, *wxGREEN, *wxBLUE},
      {"highlighted notice", ReceiveTextKind::Notice, true, true, *wxRED, *wxRED},
      {"highlighted description", ReceiveTextKind::Decoded, true, true, *wxRED, *wxRED},
      {"unknown kind", static_cast<ReceiveTextKind>(7), false, true, *wxGREEN, *wxBLUE},
  };
  ReceivePanel* panel = window->receivePanel;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts from empty views, so that text left by the case before cannot satisfy the
    // checks.
    panel->clearViews();
    panel->appendText("text\r\n", test.kind, test.highlight);
    const Views views = viewsOf(panel);
    const std::string rawSide = test.onRawSide ? "text\r\n" : "";
    EXPECT_EQ(views.raw, rawSide);
    EXPECT_EQ(views.bothRaw, rawSide);
    EXPECT_EQ(views.values, "text\r\n");
    EXPECT_EQ(views.bothValues, "text\r\n");
    EXPECT_EQ(panel->rawText->GetForegroundColour(), test.rawColour);
    EXPECT_EQ(panel->bothRawText->GetForegroundColour(), test.rawColour);
    EXPECT_EQ(panel->valuesText->GetForegroundColour(), test.valuesColour);
    EXPECT_EQ(panel->bothValuesText->GetForegroundColour(), test.valuesColour);
  }
}

TEST_F(MainWindowTest, NoticeTurnsEverythingRedUntilTheNextChunk) {
  ReceivePanel* panel = window->receivePanel;
  panel->appendText("$GPGGA,1*00\r\n", ReceiveTextKind::Received, false);
  window->showPortNotice("Error : File Creation!");
  // The notice follows the received text on the raw side as well, with a line end added to it.
  EXPECT_EQ(panel->rawText->shownBytes(), "$GPGGA,1*00\r\nError : File Creation!\n");
  EXPECT_EQ(panel->rawText->GetForegroundColour(), *wxRED);
  EXPECT_EQ(panel->bothValuesText->GetForegroundColour(), *wxRED);
  EXPECT_EQ(window->receivePanel2->rawText->shownBytes(), "");
  panel->appendText("more", ReceiveTextKind::Received, false);
  // The colour belongs to the whole view, not to one chunk, so the next plain chunk also takes the
  // red off the notice already shown.
  EXPECT_EQ(panel->rawText->GetForegroundColour(), *wxGREEN);
  EXPECT_EQ(panel->valuesText->GetForegroundColour(), *wxBLUE);
}

TEST_F(MainWindowTest, NoticeOfSecondPortGoesToSecondPanel) {
  // showPortNotice takes no port of its own: portIndex decides which panel gets the notice.
  window->portIndex = 1;
  window->showPortNotice("Error : File Creation!");
  EXPECT_EQ(window->receivePanel2->valuesText->shownBytes(), "Error : File Creation!\n");
  EXPECT_EQ(window->receivePanel->valuesText->shownBytes(), "");
}

TEST_F(MainWindowTest, ShowViewShowsOnePageAndSelectsItsOption) {
  ReceivePanel* panel = window->receivePanel;
  panel->appendText("before\n", ReceiveTextKind::Received, false);
  struct Case {
    int mode;
    wxPanel* shownPage;
    wxRadioButton* option;
  };
  const Case cases[] = {{BothViews, panel->bothPage, panel->bothViewsOption},
                        {ValuesView, panel->valuesPage, panel->valuesViewOption},
                        {RawView, panel->rawPage, panel->rawViewOption}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode);
    select(test.option);
    // Comparing with the expected page checks both halves at once: that page is shown and the
    // other two are hidden. The loop over the options does the same for the buttons.
    for (wxPanel* page : {panel->rawPage, panel->valuesPage, panel->bothPage})
      EXPECT_EQ(page->IsShown(), page == test.shownPage);
    for (wxRadioButton* option :
         {panel->rawViewOption, panel->valuesViewOption, panel->bothViewsOption})
      EXPECT_EQ(option->GetValue(), option == test.option);
  }
  // Switching pages neither loses nor repeats the text that was appended before the loop.
  EXPECT_EQ(panel->bothRawText->shownBytes(), "before\n");
  EXPECT_EQ(panel->bothValuesText->shownBytes(), "before\n");

  // A mode that is none of the three views leads to the raw page, with its option selected.
  panel->showView(42);
  EXPECT_TRUE(panel->rawPage->IsShown());
  EXPECT_TRUE(panel->rawViewOption->GetValue());
}

TEST_F(MainWindowTest, ClearRecieveEmptiesAllFourViews) {
  ReceivePanel* panel = window->receivePanel;
  select(panel->bothViewsOption);
  panel->appendText("chunk", ReceiveTextKind::Received, false);
  panel->appendText("description\r\n", ReceiveTextKind::Decoded, false);
  // The button is found by its number, so 5039 has to remain the id of a button for this cast to
  // hold.
  click(static_cast<wxButton*>(window->FindWindow(5039)));
  const Views views = viewsOf(panel);
  // The joined text is empty only if each of the four views is.
  EXPECT_EQ(views.raw + views.values + views.bothRaw + views.bothValues, "");
}

TEST_F(MainWindowTest, EveryByteIsShownAndAZeroByteAsItsPicture) {
  std::string everyByte;
  // The counter is an int because an eight-bit one could not reach 256, and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  ReceivePanel* panel = window->receivePanel;
  panel->appendText(everyByte, ReceiveTextKind::Received, false);
  EXPECT_EQ(panel->rawText->shownBytes(), everyByte);
  panel->clearViews();
  // The length of 7 counts the zero byte, at which a plain literal would stop. shownText gives the
  // characters on screen, where that byte appears as U+2400, while shownBytes gives back the byte
  // itself.
  panel->appendText(std::string("ab\0cd\r\n", 7), ReceiveTextKind::Received, false);
  EXPECT_EQ(panel->valuesText->shownText(), wxString::FromUTF8("ab\u2400cd\r\n"));
}

TEST_F(MainWindowTest, ViewsKeepTheirLastMebibyteInWholeLines) {
  ReceivePanel* panel = window->receivePanel;
  std::string batch;
  int line = 0;
  // 25 batches of at least 65,536 bytes make 1,638,400 or more, enough to overrun the bound and
  // push out the earliest lines.
  for (int round = 0; round < 25; ++round) {
    batch.clear();
    while (batch.size() < 64 * 1024) batch += "line " + std::to_string(line++) + " of the feed\n";
    panel->appendText(batch, ReceiveTextKind::Received, false);
  }
  const std::string shown = panel->rawText->shownBytes();
  EXPECT_LE(shown.size(), ReceiveTextCtrl::maxShownBytes);
  EXPECT_GT(shown.size(), ReceiveTextCtrl::maxShownBytes - 64);
  // The text begins with "line ", so the first line kept is not a fragment.
  EXPECT_EQ(shown.rfind("line ", 0), 0u) << shown.substr(0, 40);
  const std::string lastLine = "line " + std::to_string(line - 1) + " of the feed\n";
  EXPECT_EQ(shown.substr(shown.size() - lastLine.size()), lastLine);

  // One text longer than the bound keeps its tail, from a line start.
  panel->clearViews();
  // This is 5 bytes over the bound, so the part that fits begins inside the long row of x. That
  // row is then an incomplete line and is dropped too, which leaves only "end\n".
  const std::string longText = std::string(ReceiveTextCtrl::maxShownBytes, 'x') + "\nend\n";
  panel->appendText(longText, ReceiveTextKind::Decoded, false);
  EXPECT_EQ(panel->valuesText->shownBytes(), "end\n");
}
