// End to end: gpsd, a real GPS client, reads the window's virtual port while the window sends
// the default samples in a loop, and reports the fix of the GGA sample.

#include <future>

#include "../e2e/gpsd_peer.h"
#include "app/sentence_selection_dialog_ui.h"
#include "connected_window.h"

TEST_F(ConnectedWindowTest, GpsdGetsTheFixFromTheWindow) {
  if (!gpsdAvailable())
    GTEST_SKIP() << "gpsd and gpspipe are needed (Debian packages gpsd, gpsd-clients)";
  farEnd.reset();  // gpsd is the peer now

  choose(window->modeChoice, "Default Sentence Simulation");
  SentenceSelectionDialog* dialog = openSelectionDialog(window);
  ASSERT_NE(dialog, nullptr);
  click(static_cast<wxButton*>(dialog->FindWindow(5031)));
  setTicked(window->loopBox, true);
  click(window->sendButton);
  ASSERT_EQ(window->sendButton->GetLabel(), "Stop");

  // The window keeps running its event loop while gpsd reads.
  std::future<GpsdFix> fix = std::async(std::launch::async, [this] { return firstGpsdFix(link); });
  ASSERT_TRUE(
      pumpUntil([&] { return fix.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                std::chrono::seconds(30)));
  const GpsdFix result = fix.get();
  ASSERT_TRUE(result.found) << result.failure;
  EXPECT_NEAR(result.lat, 48.1173, 0.00005);
  EXPECT_NEAR(result.lon, 11.5167, 0.00005);

  click(window->connectButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
}
