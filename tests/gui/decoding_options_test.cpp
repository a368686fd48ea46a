// The decoding options: "Modern decoding" (on by default) and "Show refused lines" (off),
// acting on the running decode thread.

#include "app/receive_panel_ui.h"
#include "connected_window.h"

namespace {

const std::string kRmcWithMode =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07\r\n";

}  // namespace

TEST_F(MainWindowTest, ModernDecodingIsTheDefault) {
  EXPECT_EQ(window->modernDecodingBox->GetLabel(), "Modern decoding");
  EXPECT_EQ(window->showRefusedBox->GetLabel(), "Show refused lines");
  EXPECT_TRUE(window->modernDecodingBox->GetValue());
  EXPECT_FALSE(window->showRefusedBox->GetValue());
  EXPECT_TRUE(window->modernDecodingBox->IsShownOnScreen());
  EXPECT_TRUE(window->showRefusedBox->IsShownOnScreen());
}

TEST_F(ConnectedWindowTest, RefusedLinesAndModernDecodingShowInTheValuesView) {
  pumpEvents(std::chrono::milliseconds(100));  // the notice naming the virtual port
  ReceivePanel* panel = window->receivePanel;
  const auto sendAndShow = [&](const std::string& expectedValues) {
    panel->clearViews();
    farEnd->write(kRmcWithMode);
    EXPECT_TRUE(
        pumpUntil([&] { return panel->valuesText->shownBytes().size() >= expectedValues.size(); }));
    pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(panel->rawText->shownBytes(), kRmcWithMode);
    return panel->valuesText->shownBytes();
  };

  // A receiver's NMEA 2.3 RMC (mode field) is decoded as the window starts.
  std::string values = sendAndShow(kRmcWithMode + "At ");
  EXPECT_EQ(values.rfind(kRmcWithMode + "At ", 0), 0u) << values;

  // The original decoding, still there when the box is unticked, drops the line without a word.
  setTicked(window->modernDecodingBox, false);
  EXPECT_EQ(sendAndShow(kRmcWithMode), kRmcWithMode);

  setTicked(window->showRefusedBox, true);
  const std::string refused = "Refused, checksum valid: RMC, Invalid Checksum\r\n";
  EXPECT_EQ(sendAndShow(kRmcWithMode + refused), kRmcWithMode + refused);

  setTicked(window->modernDecodingBox, true);
  values = sendAndShow(kRmcWithMode + "At ");
  EXPECT_EQ(values.rfind(kRmcWithMode + "At ", 0), 0u) << values;
  EXPECT_EQ(values.find("Refused"), std::string::npos) << values;
}
