// Playback at the log's pace, impairments and the receive log with receive times, through the
// window's controls on a virtual port whose far end the test holds.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <fstream>

#include "app/impairments_dialog_ui.h"
#include "app/receive_panel_ui.h"
#include "connected_window.h"
#include "nmea/receive_stamp.h"
#include "recording_modal_hook.h"

namespace {

// Works the sending and receiving controls of a connected window and looks at the other end of its
// port. The sending tests click Send, wait until the button reads Send again and compare what the
// far end received; the receiving test writes to the far end and reads the log file afterwards.
// The log text here starts with a comment, and its GGA times run from 120000.00 to 120000.40,
// which gives the playback its length of 0.4 s.
const std::string kLog =
    "# a capture\r\n"
    "$GPGGA,120000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPGSV,1,1,01,01,40,083,46*40\r\n"
    "$GPGGA,120000.20,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPGGA,120000.40,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

// Answers the impairments dialog as a user would: sets its controls, then OK (or Cancel).
class SetImpairments : public wxExpectModalBase<ImpairmentsDialog> {
 public:
  SetImpairments(double dropPercent, int answer = wxID_OK)
      : dropPercent_(dropPercent), answer_(answer) {}

 protected:
  // The values are entered whatever the answer will be, so that a Cancel has changes to throw
  // away. Returning the answer ends the dialog without a user.
  int OnInvoked(ImpairmentsDialog* dialog) const override {
    dialog->shareControls[1]->SetValue(dropPercent_);
    dialog->lineEndChoice->SetSelection(1);
    return answer_;
  }

 private:
  double dropPercent_;
  int answer_;
};

}  // namespace

TEST_F(ConnectedWindowTest, AsRecordedLeavesOutCommentsAndShowsProgress) {
  const std::string path = scratchPath("paced.nmea");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the window opens it. Binary mode keeps each CR LF as it stands.
  std::ofstream(path, std::ios::binary) << kLog;
  select(window->sendFileOption);
  window->filePathBox->SetValue(path);
  EXPECT_EQ(window->paceChoice->GetStringSelection(), "whole file per pass");
  choose(window->paceChoice, "as recorded");
  click(window->sendButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Stop");
  // The button reads Stop for as long as the sending lasts, so its return to Send marks the end of
  // the playback.
  ASSERT_TRUE(pumpUntil([&] { return window->sendButton->GetLabel() == "Send"; }));
  // Cutting at the first $ drops the comment line, which is the only text before it.
  std::string expected = kLog.substr(kLog.find('$'));
  std::erase(expected, '\r');  // read in text mode, as the whole-file pass reads it
  EXPECT_EQ(received(), expected);
  // Gives the progress display time to catch up before it is read.
  pumpEvents(std::chrono::milliseconds(100));
  EXPECT_EQ(window->progressText->GetLabel(), "0.4 s / 0.4 s");
  EXPECT_EQ(window->progressGauge->GetValue(), window->progressGauge->GetRange());
  std::filesystem::remove(path);
}

TEST_F(ConnectedWindowTest, ImpairmentsApplyToTypedTextAndTheirCountShowsOnStop) {
  wxTEST_DIALOG(click(window->impairButton), SetImpairments(100));
  EXPECT_EQ(window->impairSettings.dropPercent, 100);
  window->sendTextBox->SetValue("$GPTXT,01,01,01,kept*00\n");
  click(window->sendButton);
  ASSERT_TRUE(pumpUntil([&] { return window->sendButton->GetLabel() == "Send"; }));
  // With a drop share of 100 percent the one typed line never reaches the far end, and the count
  // shown below is 1 dropped.
  EXPECT_EQ(received(), "");
  ReceiveTextCtrl* raw = window->receivePanel->rawText;
  ASSERT_TRUE(pumpUntil(
      [&] { return raw->shownBytes().find("Impairments injected") != std::string::npos; }));
  EXPECT_NE(raw->shownBytes().find("Impairments injected: 0 bad checksums, 1 dropped"),
            std::string::npos);

  // Cancel keeps what was set; nothing dropped now, and the line end changes to CR LF.
  wxTEST_DIALOG(click(window->impairButton), SetImpairments(0, wxID_CANCEL));
  EXPECT_EQ(window->impairSettings.dropPercent, 100);
  // The same text, ending in LF alone, is now sent with nothing dropped. It arrives with CR LF,
  // which is the line end that selection 1 of the dialog stands for.
  wxTEST_DIALOG(click(window->impairButton), SetImpairments(0));
  window->sendTextBox->SetValue("$GPTXT,01,01,01,kept*00\n");
  click(window->sendButton);
  ASSERT_TRUE(pumpUntil([&] { return window->sendButton->GetLabel() == "Send"; }));
  EXPECT_EQ(received(), "$GPTXT,01,01,01,kept*00\r\n");
}

TEST_F(ConnectedWindowTest, ReceiveTimesPutTheArrivalBeforeEachReceivedLine) {
  const std::string path = scratchPath("stamped.txt");
  // Removed first, so that text left by an earlier run cannot be taken for this one's.
  std::filesystem::remove(path);
  // Ticking the box opens a file dialog, which the macro answers with the path of the log.
  wxTEST_DIALOG(setTicked(window->logCom1Box, true), wxExpectModal<wxFileDialog>(path));
  setTicked(window->timestampsBox, true);
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  // The sentence is cut after 20 bytes and sent with a pause between the pieces. It must still get
  // a single stamp, at its start: stamps go by line, not by piece. The $GPGSV at the end begins a
  // second line, which gets its stamp although it is never finished.
  farEnd->write(gga.substr(0, 20));
  pumpEvents(std::chrono::milliseconds(50));
  farEnd->write(gga.substr(20) + "$GPGSV");
  ReceiveTextCtrl* raw = window->receivePanel->rawText;
  ASSERT_TRUE(pumpUntil([&] { return raw->shownBytes().find("$GPGSV") != std::string::npos; }));
  setTicked(window->timestampsBox, false);
  setTicked(window->logCom1Box, false);
  const std::string logged = fileBytes(path);
  ASSERT_GT(logged.size(), kReceiveStampLength);
  EXPECT_TRUE(readReceiveStamp(logged)) << logged;
  // A received CR LF stands in the log as CR CR LF. Adding 3 steps over those bytes to the stamp
  // of the second line.
  const std::size_t second = logged.find("\r\r\n") + 3;
  EXPECT_TRUE(readReceiveStamp(logged.substr(second))) << logged;
  EXPECT_EQ(logged.substr(kReceiveStampLength, second - kReceiveStampLength),
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\r\n");
  EXPECT_EQ(logged.substr(second + kReceiveStampLength), "$GPGSV");
  std::filesystem::remove(path);
}
