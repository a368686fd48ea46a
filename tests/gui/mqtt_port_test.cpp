// The window with an MQTT topic filter as COM1 (--com1 mqtt://HOST:PORT/FILTER): line settings
// greyed, what the port is, and a message of the topics received and described.

#include <wx/spinctrl.h>

#include "../e2e/mosquitto_broker.h"
#include "app/receive_panel_ui.h"
#include "app/receive_text_ctrl_ui.h"
#include "gui_test_support.h"

using namespace std::chrono_literals;

namespace {

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

class MqttWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Retained, so that it is there for the window's subscription whenever that comes.
    Process publish({findProgram("mosquitto_pub"), "-h", "127.0.0.1", "-p",
                     std::to_string(broker.port()), "-t", "ezerozade/rx00001/nmea", "-r", "-m",
                     kGga});
    ASSERT_EQ(publish.wait(5s), 0) << publish.errors();
    std::string error;
    ASSERT_TRUE(ports.set(1, broker.url() + "/ezerozade/+/nmea", error)) << error;
    MainWindowTest::SetUp();
  }

  bool shown(ReceiveTextCtrl* view, const std::string& text) {
    return pumpUntil([&] { return view->shownBytes().find(text) != std::string::npos; });
  }

  MosquittoBroker broker;
};

TEST_F(MqttWindowTest, AMessageOfTheTopicsIsReceivedAndDescribed) {
  for (wxChoice* choice : {window->baudChoice, window->stopBitsChoice, window->dataBitsChoice,
                           window->parityChoice, window->flowControlChoice}) {
    EXPECT_FALSE(choice->IsEnabled());
  }
  EXPECT_FALSE(window->maxClientsField->IsEnabled());
  click(window->connectButton);
  ASSERT_EQ(window->connectButton->GetLabel(), "Disconnect");
  EXPECT_TRUE(
      shown(window->receivePanel->valuesText,
            "COM1 is MQTT topic ezerozade/+/nmea on 127.0.0.1:" + std::to_string(broker.port())));
  EXPECT_TRUE(shown(window->receivePanel->rawText, kGga));
  EXPECT_TRUE(shown(window->receivePanel->valuesText, "8 satellites are in use"));
  click(window->connectButton);
  EXPECT_EQ(window->connectButton->GetLabel(), "Connect");
}

}  // namespace
