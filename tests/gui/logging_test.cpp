// Receive logging: the file holds what the receive panel shows, in text mode, appended.

#include <fstream>

#include "app/receive_panel_ui.h"
#include "connected_window.h"
#include "recording_modal_hook.h"

namespace {

// Compares the log file byte for byte with what the receive panel shows. The expected bytes get a
// CR before every LF, even one that already follows a CR, so CR LF in the panel is CR CR LF in the
// file. Ticking the log box opens a file dialog; accepting it starts the logging, cancelling it
// leaves box and state off.
std::string textMode(const std::string& text) {
  std::string written;
  for (char byte : text) {
    if (byte == '\n') written += '\r';
    written += byte;
  }
  return written;
}

}  // namespace

TEST_F(ConnectedWindowTest, LogHoldsWhatThePanelShowsInTextMode) {
  const std::string path = scratchPath("LogCOM1.txt");
  { std::ofstream(path, std::ios::binary) << "old\r\n"; }
  wxTEST_DIALOG(setTicked(window->logCom1Box, true), wxExpectModal<wxFileDialog>(path));
  ASSERT_EQ(shownBoxes().size(), 1u);
  EXPECT_EQ(shownBoxes()[0].message, "Save path to save Log File");
  EXPECT_EQ(shownBoxes()[0].caption, ".|LogCOM1.txt|*.txt");
  EXPECT_TRUE(shownBoxes()[0].style & wxFD_SAVE);
  EXPECT_TRUE(shownBoxes()[0].style & wxFD_OVERWRITE_PROMPT);
  EXPECT_TRUE(window->logCom1Box->GetValue());
  pumpEvents(std::chrono::milliseconds(100));  // the connect notice came before logging
  // Drops the connect notice, so that the panel's bytes start with the sentence, as the newly
  // logged ones do.
  window->receivePanel->clearViews();
  // The file is replaced while logging is on. A handle still open on the deleted file would not
  // write here, so the log must be opened by its path again.
  std::remove(path.c_str());
  { std::ofstream(path, std::ios::binary) << "old\r\n"; }

  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  farEnd->write(gga);
  ReceiveTextCtrl* values = window->receivePanel->valuesText;
  // More than ten bytes beyond the sentence mean that decoded values are shown too; the pause
  // below lets the rest arrive.
  ASSERT_TRUE(pumpUntil([&] { return values->shownBytes().size() > gga.size() + 10; }));
  pumpEvents(std::chrono::milliseconds(300));
  const std::string shown = values->shownBytes();
  EXPECT_EQ(shown.rfind(gga, 0), 0u) << shown;
  const std::string logged = fileBytes(path);
  EXPECT_EQ(logged, "old\r\n" + textMode(shown));
  EXPECT_EQ(logged.rfind("old\r\n$GPGGA,123519", 0), 0u);
  EXPECT_NE(logged.find("*47\r\r\n"), std::string::npos);

  setTicked(window->logCom1Box, false);
  EXPECT_FALSE(appState.logEnabled);
  farEnd->write("$GPTXT,after*00\r\n");
  pumpEvents(std::chrono::milliseconds(400));
  EXPECT_EQ(fileBytes(path), logged);
  std::remove(path.c_str());
}

TEST_F(MainWindowTest, CancelledLogDialogUnticksTheBox) {
  wxTEST_DIALOG(setTicked(window->logCom1Box, true),
                wxExpectModal<wxFileDialog>("/tmp/never.txt", wxID_CANCEL));
  EXPECT_FALSE(window->logCom1Box->GetValue());
  EXPECT_FALSE(appState.logEnabled);
  EXPECT_TRUE(appState.logPath.empty());
  window->receivePanel->appendText("not logged", ReceiveTextKind::Received, false);
  EXPECT_FALSE(wxFileExists("/tmp/never.txt"));
}
