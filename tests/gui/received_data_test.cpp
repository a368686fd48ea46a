// What arrives on the port: raw on the left, raw and described on the right.

#include "app/receive_panel_ui.h"
#include "connected_window.h"

TEST_F(ConnectedWindowTest, ReceivedSentenceIsShownRawAndDescribed) {
  pumpEvents(std::chrono::milliseconds(100));  // the notice naming the virtual port
  ReceivePanel* panel = window->receivePanel;
  panel->clearViews();
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  farEnd->write(gga);
  ASSERT_TRUE(pumpUntil([&] { return panel->valuesText->shownBytes().size() > gga.size(); }));
  pumpEvents(std::chrono::milliseconds(300));
  EXPECT_EQ(panel->rawText->shownBytes(), gga);
  EXPECT_EQ(panel->bothRawText->shownBytes(), gga);
  const std::string values = panel->valuesText->shownBytes();
  EXPECT_EQ(values.rfind(gga, 0), 0u) << values;
  EXPECT_EQ(values.substr(values.size() - 2), "\r\n");
  EXPECT_EQ(panel->bothValuesText->shownBytes(), values);
  EXPECT_EQ(panel->rawText->GetForegroundColour(), *wxGREEN);
  EXPECT_EQ(panel->valuesText->GetForegroundColour(), *wxBLUE);
}
