// Send and Stop through the window's controls, with a virtual port whose far end the test holds.

#include <sys/stat.h>

#include <fstream>

#include "app/receive_panel_ui.h"
#include "app/sentence_selection_dialog_ui.h"
#include "connected_window.h"
#include "recording_modal_hook.h"

namespace {

// Drives the Send button of a real window and compares what the user sees with what arrives at
// farEnd. Refused sends are checked through the recorded message boxes, one-shot sends through the
// received bytes, and looping sends through repeated reads until Stop, Disconnect or closing ends
// them. Commands go in through the window's controls, so a test has to set the mode, the text or
// path, the echo and the loop before it clicks Send. Files are written in binary mode because
// several checks depend on the exact line ends.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(MainWindowTest, SendBeforeConnectIsRefused) {
  // The box holds text, so the refusal can come from the missing connection and not from an empty
  // box.
  window->sendTextBox->SetValue("A");
  wxTEST_DIALOG(click(window->sendButton), wxExpectModal<wxMessageDialog>(wxOK));
  ASSERT_EQ(shownBoxes().size(), 1u);
  EXPECT_EQ(shownBoxes()[0].message, "Please connect first.");
  EXPECT_EQ(shownBoxes()[0].caption, "Error");
  EXPECT_TRUE(shownBoxes()[0].style & wxICON_ERROR);
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
}

TEST_F(ConnectedWindowTest, EveryRefusalHasItsMessageAndSendsNothing) {
  const std::string folder = scratchPath("folder");
  std::filesystem::create_directory(folder);
  const std::string emptyFile = scratchPath("empty.txt");
  writeFile(emptyFile, "");
  struct Case {
    const char* name;
    bool fileForm;
    std::string content;  // of the send box or the file path box
    std::string message;
  };
  // A folder exists on disk yet gets the same message as a missing file, while an empty file has a
  // message of its own.
  const Case cases[] = {
      {"empty text", false, "", "Error : Please enter text to send!"},
      {"empty path", true, "", "Error : Please enter the file path!"},
      {"no such file", true, scratchPath("missing.txt"), "Error : Given file doesn't exist!"},
      {"a folder", true, folder, "Error : Given file doesn't exist!"},
      {"empty file", true, emptyFile, "Error : File is empty!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The comparison below takes the whole list of messages, so a box left from the case before
    // would fail it.
    clearShownBoxes();
    select(test.fileForm ? window->sendFileOption : window->sendTextOption);
    (test.fileForm ? window->filePathBox : window->sendTextBox)->SetValue(test.content);
    wxTEST_DIALOG(click(window->sendButton), wxExpectModal<wxMessageDialog>(wxOK));
    ASSERT_EQ(shownMessages(), std::vector<std::string>{test.message});
    EXPECT_EQ(shownBoxes()[0].caption, "Error");
    EXPECT_EQ(window->sendButton->GetLabel(), "Send");
    EXPECT_FALSE(window->sending);
  }
  // Read once after the loop: a byte let through by any of the five cases would turn up here.
  EXPECT_EQ(received(), "");
  std::filesystem::remove(folder);
  std::filesystem::remove(emptyFile);
}

TEST_F(ConnectedWindowTest, UnreadableFileIsRefused) {
  // Permission bits do not stop root, so the file would open and no refusal would come.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = scratchPath("locked.txt");
  writeFile(path, "$GPTXT\n");
  // Mode 0 takes reading from the owner too. The file exists and has content, so neither the
  // missing-file nor the empty-file message applies. Removing it later still works, since that
  // needs rights on the folder and not on the file.
  chmod(path.c_str(), 0);
  select(window->sendFileOption);
  window->filePathBox->SetValue(path);
  wxTEST_DIALOG(click(window->sendButton), wxExpectModal<wxMessageDialog>(wxOK));
  EXPECT_EQ(shownMessages(),
            std::vector<std::string>{"Error : File is used by other system or corrupted file!"});
  std::filesystem::remove(path);
}

TEST_F(ConnectedWindowTest, TextLinesGoOutWithCrLfAndAreEchoed) {
  window->sendTextBox->SetValue("A\nB");
  click(window->sendButton);
  // The line feed inside the text becomes CR LF, and nothing is added after the unfinished last
  // line.
  EXPECT_EQ(received(), "A\r\nB");
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
  ReceiveTextCtrl* view = window->receivePanel->rawText;
  EXPECT_TRUE(pumpUntil([&] { return view->shownBytes().find("A\r\nB") != std::string::npos; }));

  window->sendTextBox->SetValue("end\n");
  setTicked(window->echoBox, false);
  click(window->sendButton);
  // A line feed at the end is converted in the same way: "end\n" goes out as five bytes.
  EXPECT_EQ(received(), "end\r\n");
  // An absent echo cannot be waited for, so events run for a fixed time in which a wrong one could
  // appear.
  pumpEvents(std::chrono::milliseconds(150));
  EXPECT_EQ(view->shownBytes().find("end"), std::string::npos);
}

TEST_F(ConnectedWindowTest, PlaybackFileArrivesWithLfLineEnds) {
  const std::string path = scratchPath("playback.txt");
  writeFile(path, "$GPGGA,1*00\r\n$GPVTG,2*00\r\nlast\n");
  choose(window->modeChoice, "Log Files Playback");
  // The mode switches Send to the file path box by itself; the file option is not selected here.
  EXPECT_TRUE(window->fileMode);
  window->filePathBox->SetValue(path);
  click(window->sendButton);
  // Two lines end in CR LF and one in LF. The two CRs are dropped, so 31 bytes in the file arrive
  // as 29.
  EXPECT_EQ(received(), "$GPGGA,1*00\n$GPVTG,2*00\nlast\n");
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
  std::filesystem::remove(path);
}

TEST_F(ConnectedWindowTest, BrowsePutsTheChosenPathInTheBox) {
  const std::string path = scratchPath("chosen.txt");
  // The hook answers the chooser with this path; the file itself is never created.
  wxTEST_DIALOG(click(static_cast<wxButton*>(window->FindWindow(5027))),
                wxExpectModal<wxFileDialog>(path));
  EXPECT_EQ(window->filePathBox->GetValue(), path);
  ASSERT_EQ(shownBoxes().size(), 1u);
  EXPECT_EQ(shownBoxes()[0].kind, "file");
  EXPECT_EQ(shownBoxes()[0].message, "Choose the file to send");
  EXPECT_NE(shownBoxes()[0].caption.find("|*.txt"), std::string::npos);

  // The cancelled chooser still carries a path, so a window that ignored the result would put
  // "/elsewhere.txt" in the box.
  wxTEST_DIALOG(click(static_cast<wxButton*>(window->FindWindow(5027))),
                wxExpectModal<wxFileDialog>("/elsewhere.txt", wxID_CANCEL));
  EXPECT_EQ(window->filePathBox->GetValue(), path);
}

TEST_F(ConnectedWindowTest, DefaultSamplesLoopUntilStop) {
  choose(window->modeChoice, "Default Sentence Simulation");
  wxDialog* dialog = openSelectionDialog(window);
  ASSERT_NE(dialog, nullptr);
  click(static_cast<wxButton*>(dialog->FindWindow(5031)));
  setTicked(window->loopBox, true);
  choose(window->intervalChoice, "500 msec");
  click(window->sendButton);
  EXPECT_EQ(window->sendButton->GetLabel(), "Stop");

  const std::string pass =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\r\n";
  // The reads below ask for exactly this many bytes, 67 for the first sentence and 43 for the
  // second. Three equal reads then show that passes follow one another with nothing between them.
  ASSERT_EQ(pass.size(), 110u);
  EXPECT_EQ(farEnd->read(pass.size(), std::chrono::seconds(2)), pass);
  EXPECT_EQ(farEnd->read(pass.size(), std::chrono::seconds(2)), pass);
  EXPECT_EQ(farEnd->read(pass.size(), std::chrono::seconds(2)), pass);

  // With the box empty, a click handled as Send would raise the empty-text message; handled as
  // Stop, it must not.
  window->sendTextBox->Clear();
  click(window->sendButton);  // Stop: no check, no message
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
  EXPECT_FALSE(window->sending);
  // A pass may already be on its way when Stop is clicked, so one whole pass is accepted here but
  // no fragment. The wait of 800 ms is longer than the 500 ms interval, so a loop still running
  // would show in the second read.
  const std::string tail = received(std::chrono::milliseconds(800));
  EXPECT_TRUE(tail.empty() || tail == pass) << tail;
  EXPECT_EQ(received(std::chrono::milliseconds(800)), "");
}

TEST_F(ConnectedWindowTest, DisconnectEndsALoopAndAFreshConnectSendsAgain) {
  window->sendTextBox->SetValue("$GPTXT,loop*00\n");
  setTicked(window->loopBox, true);
  choose(window->intervalChoice, "100 msec");
  click(window->sendButton);
  // The 14 characters of the sentence and the CR LF make 16 bytes, one full pass.
  EXPECT_EQ(farEnd->read(16, std::chrono::seconds(2)), "$GPTXT,loop*00\r\n");

  click(window->connectButton);
  EXPECT_EQ(window->connectButton->GetLabel(), "Connect");
  EXPECT_EQ(window->sendButton->GetLabel(), "Send");
  EXPECT_FALSE(window->sending);
  EXPECT_FALSE(window->serialLink().connected());

  click(window->connectButton);
  ASSERT_EQ(window->connectButton->GetLabel(), "Disconnect");
  // The far end is opened again through link once the window has reconnected, and a null result
  // stops the test before it is used.
  farEnd = TestEnd::open(link);
  ASSERT_NE(farEnd, nullptr);
  setTicked(window->loopBox, false);
  window->sendTextBox->SetValue("again");
  click(window->sendButton);
  EXPECT_EQ(received(), "again");
}

TEST_F(ConnectedWindowTest, ClosingWhileSendingEndsEverything) {
  window->sendTextBox->SetValue("$GPTXT,closing*00\n");
  setTicked(window->loopBox, true);
  choose(window->intervalChoice, "100 msec");
  click(window->sendButton);
  // Waiting for the first bytes makes sure that the loop is running when the window closes.
  ASSERT_FALSE(farEnd->read(4, std::chrono::seconds(2)).empty());
  click(static_cast<wxButton*>(window->FindWindow(1000)));
  // The window is deleted after it closes, so the old pointer must not be used again.
  window = nullptr;
  EXPECT_TRUE(pumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(3)));
}

TEST_F(MainWindowTest, ConnectToAMissingDeviceShowsARedNotice) {
  std::string error;
  ASSERT_TRUE(ports.set(1, "/dev/ezz-no-such-port", error));
  // The port table was changed after this window was built, so a new one is made from it.
  window->Destroy();
  window = new MainWindow(nullptr, ports, false);
  click(window->connectButton);
  EXPECT_EQ(window->connectButton->GetLabel(), "Connect");
  // The system's reason follows the message on a line of its own, in the raw view only.
  EXPECT_EQ(window->receivePanel->rawText->shownBytes(),
            "Error : File Creation!\nopen: No such file or directory\n");
  EXPECT_EQ(window->receivePanel->rawText->GetForegroundColour(), *wxRED);
  click(window->connectButton);  // tries afresh
  // The first notice stays when the second attempt fails, and neither has the system's reason
  // here.
  EXPECT_EQ(window->receivePanel->valuesText->shownBytes(),
            "Error : File Creation!\nError : File Creation!\n");
}
