// The window with a network COM: line settings greyed, the Max clients field, and clients that
// join, are refused and receive what is sent, as the receive panel shows them.

#include <wx/spinctrl.h>

#include "../platform/socket_peer.h"
#include "app/receive_panel_ui.h"
#include "gui_test_support.h"

using namespace std::chrono_literals;

namespace {

// Drives the main window with COM1 set to a listening TCP port and plain sockets as its clients.
// The fixture fills in the port before the base SetUp runs, the tests work the window's controls,
// and the effects are read back from the receive panel or from the sockets. Port 0 leaves the
// choice of a free port to the system, so a test must read the number from the panel's
// announcement before it can connect.
class NetworkWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ports.set(1, "tcp-server:0", error)) << error;
    MainWindowTest::SetUp();
  }

  bool shown(const std::string& text) {
    return pumpUntil([&] {
      return window->receivePanel->valuesText->shownBytes().find(text) != std::string::npos;
    });
  }
};

TEST_F(NetworkWindowTest, LineSettingsAreGreyedAndMaxClientsIsOffered) {
  for (wxChoice* choice : {window->baudChoice, window->stopBitsChoice, window->dataBitsChoice,
                           window->parityChoice, window->flowControlChoice}) {
    EXPECT_FALSE(choice->IsEnabled());
  }
  ASSERT_NE(window->maxClientsField, nullptr);
  EXPECT_TRUE(window->maxClientsField->IsEnabled());
  EXPECT_EQ(window->maxClientsField->GetValue(), 16);
}

TEST_F(NetworkWindowTest, ClientsShowAsHighlightedLinesAndTheFieldLimitsThem) {
  // Set before connecting, so that a single client fills the port and the second socket is the one
  // refused.
  window->maxClientsField->SetValue(1);
  click(window->connectButton);
  ASSERT_EQ(window->connectButton->GetLabel(), "Disconnect");
  const std::string announced = "COM1 is TCP port ";
  ASSERT_TRUE(shown(announced));
  const std::string text = window->receivePanel->valuesText->shownBytes();
  const int port = std::stoi(text.substr(text.find(announced) + announced.size()));
  EXPECT_TRUE(shown(" on 127.0.0.1 (0 clients)\r\n"));

  TestSocket first = TestSocket::connectTo(port);
  ASSERT_TRUE(shown(" joined (1 client)\r\n"));
  EXPECT_EQ(window->receivePanel->valuesText->GetForegroundColour(), *wxRED);
  TestSocket second = TestSocket::connectTo(port);
  ASSERT_TRUE(shown(" refused: already 1 client\r\n"));
  EXPECT_TRUE(second.closedByPeer(2s));

  window->sendTextBox->SetValue("$GPGGA,1\n");
  click(window->sendButton);
  // The typed line ends in LF alone, but the client gets CR LF: 8 characters plus 2 make the 10
  // bytes waited for.
  EXPECT_EQ(first.receiveCount(10, 2s), "$GPGGA,1\r\n");
  first.sendAll("$GPRMC,2\r\n");
  EXPECT_TRUE(pumpUntil([&] {
    return window->receivePanel->rawText->shownBytes().find("$GPRMC,2\r\n") != std::string::npos;
  }));
  click(window->connectButton);
  EXPECT_TRUE(first.closedByPeer(2s));
}

}  // namespace
