// The live view for people: sky labels that never sit on each other, and a statistics table
// that scrolls under the wheel when it has more rows than fit.

#include <wx/uiaction.h>

#include <cstdlib>

#include "app/label_placement.h"
#include "app/live_view_frame.h"
#include "connected_window.h"

namespace {

using namespace std::chrono_literals;

// Checks label placement against worked cases, then drives a real statistics table with the mouse
// wheel. A PlacementCase holds the candidate boxes of several labels in order of preference, and
// the index expected for each label, with -1 for a label left out. The scroll test sends its lines
// through the far end, waits until the statistics hold them and only then refreshes the view.
struct PlacementCase {
  const char* name;
  std::vector<std::vector<LabelBox>> candidates;
  std::vector<int> chosen;
};

}  // namespace

TEST(LabelPlacement, EachLabelTakesItsFirstFreePlaceOrNone) {
  const LabelBox below{0, 10, 20, 10};
  const LabelBox above{0, -10, 20, 10};
  const LabelBox right{25, 0, 20, 10};
  const LabelBox touching{20, 10, 20, 10};  // edge to edge is not on top
  const PlacementCase cases[] = {
      {"apart", {{below}, {{100, 100, 20, 10}}}, {0, 0}},
      {"same spot: the second moves", {{below, above}, {below, above}}, {0, 1}},
      {"every place taken: left out", {{below}, {below}, {{5, 12, 4, 4}}}, {0, -1, -1}},
      {"edges may touch", {{below}, {touching}}, {0, 0}},
      {"a later place when the first ones are taken",
       {{below}, {above}, {below, above, right}},
       {0, 0, 2}},
  };
  for (const PlacementCase& test : cases) {
    EXPECT_EQ(placeLabels(test.candidates), test.chosen) << test.name;
  }
}

TEST_F(ConnectedWindowTest, TheStatisticsTableScrollsUnderTheWheel) {
  window->openLiveView();
  LiveViewFrame* view = window->liveView();
  ASSERT_NE(view, nullptr);
  view->SetSize(900, 600);
  std::string lines;
  // 26 letters times two talkers make 52 rows, since $GPAXX and $GNAXX are counted apart.
  for (char first = 'A'; first <= 'Z'; ++first)
    for (const char* talker : {"GP", "GN"}) lines += std::string("$") + talker + first + "XX,1\r\n";
  farEnd->write(lines);
  ASSERT_TRUE(pumpUntil([&] { return window->liveStatistics().snapshot().rows.size() == 52; }));
  view->refresh();
  pumpEvents(300ms);
  StatisticsPanel* table = view->statisticsTable;
  ASSERT_LT(table->rowsShown(), 52u);
  EXPECT_EQ(table->GetScrollRange(wxVERTICAL), 52);
  EXPECT_EQ(table->firstRow(), 0u);

  wxUIActionSimulator user;
  const wxRect area = table->GetScreenRect();
  user.MouseMove(area.GetPosition() + wxSize(area.width / 2, area.height / 2));
  pumpEvents(100ms);
  // The wheel acts on the window under the pointer, so the pointer must rest on the table first.
  // On X11 a click of button 5 is one notch down.
  ASSERT_EQ(std::system("xdotool click 5 click 5"), 0);
  ASSERT_TRUE(pumpUntil([&] { return table->firstRow() > 0; }, 3s));
  EXPECT_EQ(table->GetScrollPos(wxVERTICAL), static_cast<int>(table->firstRow()));
  view->Close();
}
