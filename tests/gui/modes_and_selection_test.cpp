// The input modes and the sentence selection dialog.

#include <wx/checkbox.h>

#include "app/sentence_selection_dialog_ui.h"
#include "gui_test_support.h"
#include "recording_modal_hook.h"
#include "transmit/sample_sentences.h"

namespace {

// Runs the window through its input modes and follows the sentence selection dialog from opening
// to OK or Cancel. Choosing "Default Sentence Simulation" opens the dialog, which is then looked
// up among the open windows; OK writes the ticked sentences into the send box, Cancel leaves the
// box as it was. The dialog is not modal, so a test can work on it directly, while message boxes
// are modal and must be expected before the step that raises them.
SentenceSelectionDialog* openDialog(MainWindow* window) {
  choose(window->modeChoice, "Default Sentence Simulation");
  return openSelectionDialog(window);
}

void pressOk(SentenceSelectionDialog* dialog) {
  click(static_cast<wxButton*>(dialog->FindWindow(5031)));
}

const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string vtg = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33";

}  // namespace

TEST_F(MainWindowTest, ModesLeaveTheSendSideAsListed) {
  struct State {
    // What the send side must look like after a step. The file mode also decides which of the two
    // panels is shown, so the panels have no fields of their own.
    bool fileMode, textOptionEnabled, textOptionSelected, fileOptionEnabled, editable;
  };
  struct Step {
    const char* mode;
    State after;
  };
  // Applied in this order; each mode starts from what the one before left.
  const Step steps[] = {
      {"Log Files Playback", {true, false, false, true, true}},
      {"Default Sentence Simulation", {false, true, true, false, false}},
      {"None", {false, true, true, false, true}},
      {"Log Files Playback", {true, false, false, true, true}},
      {"None", {false, true, true, true, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mode);
    // Fresh text before every step, so that the empty box afterwards proves that this very change
    // of mode cleared it.
    window->sendTextBox->SetValue("old text");
    choose(window->modeChoice, step.mode);
    // The simulation step opens the selection dialog; it is removed so that it does not stay
    // around for the next step.
    destroyOtherTopLevels({window});
    if (auto* dialog = openSelectionDialog(window)) dialog->Destroy();
    EXPECT_EQ(window->sendTextBox->GetValue(), "");
    EXPECT_EQ(window->fileMode, step.after.fileMode);
    EXPECT_EQ(window->sendFilePanel->IsShown(), step.after.fileMode);
    EXPECT_EQ(window->sendTextPanel->IsShown(), !step.after.fileMode);
    EXPECT_EQ(window->sendTextOption->IsEnabled(), step.after.textOptionEnabled);
    EXPECT_EQ(window->sendTextOption->GetValue(), step.after.textOptionSelected);
    // This state depends on the way taken: "None" after the simulation leaves Send File disabled,
    // while "None" after the playback leaves it enabled.
    EXPECT_EQ(window->sendFileOption->IsEnabled(), step.after.fileOptionEnabled);
    EXPECT_EQ(window->sendTextBox->IsEditable(), step.after.editable);
    EXPECT_TRUE(window->sendButton->IsEnabled());
  }
}

TEST_F(MainWindowTest, UnsupportedModesSaySorry) {
  for (const char* mode : {"Mannual Input", "Forwarded Input"}) {
    SCOPED_TRACE(mode);
    // Boxes recorded for the previous mode would otherwise add to the count of one expected below.
    clearShownBoxes();
    window->sendTextBox->SetValue("typed");
    // The message is modal and appears while the choice is being handled, so the expected answer
    // has to be in place around the call.
    wxTEST_DIALOG(choose(window->modeChoice, mode), wxExpectModal<wxMessageDialog>(wxOK));
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].message, std::string(mode) + " is not supported in this version.");
    EXPECT_EQ(shownBoxes()[0].caption, "Sorry");
    EXPECT_TRUE(shownBoxes()[0].style & wxICON_INFORMATION);
    EXPECT_EQ(window->sendTextBox->GetValue(), "");
    EXPECT_TRUE(window->sendTextBox->IsEditable());
    // The refused mode stays selected in the list, and the typed text is gone all the same.
    EXPECT_EQ(window->modeChoice->GetStringSelection(), mode);
    EXPECT_FALSE(window->fileMode);
  }
}

TEST_F(MainWindowTest, SendFormOptionsSwitchPanels) {
  select(window->sendFileOption);
  EXPECT_TRUE(window->fileMode);
  EXPECT_TRUE(window->sendFilePanel->IsShown());
  EXPECT_FALSE(window->sendTextPanel->IsShown());
  select(window->sendTextOption);
  EXPECT_FALSE(window->fileMode);
  EXPECT_TRUE(window->sendTextPanel->IsShown());

  setTicked(window->loopBox, true);
  EXPECT_TRUE(window->intervalChoice->IsEnabled());
  setTicked(window->loopBox, false);
  EXPECT_FALSE(window->intervalChoice->IsEnabled());

  window->sendTextBox->SetValue("x");
  click(window->clearButton);
  EXPECT_EQ(window->sendTextBox->GetValue(), "");
}

TEST_F(MainWindowTest, SelectionDialogStartsWithGgaAndVtgAndOkFillsTheBoxInBlue) {
  SentenceSelectionDialog* dialog = openDialog(window);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle(), "NMEA Sentence Selection");
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
  // Boxes and sample sentences share one index. The boxes also share one id, 2008, so index or
  // label is what tells them apart.
  for (std::size_t i = 0; i < dialog->sentenceBoxes.size(); ++i) {
    EXPECT_EQ(dialog->sentenceBoxes[i]->GetLabel(), std::string(kSampleSentences[i].text));
    EXPECT_EQ(dialog->sentenceBoxes[i]->GetId(), 2008);
    EXPECT_EQ(dialog->sentenceBoxes[i]->GetValue(), kSampleSentences[i].checkedAtStart);
  }
  EXPECT_FALSE(window->sendTextBox->IsEditable());
  pressOk(dialog);
  // Every sentence ends with a line feed, the last one too.
  EXPECT_EQ(window->sendTextBox->GetValue(), gga + "\n" + vtg + "\n");
  EXPECT_EQ(window->sendTextBox->GetForegroundColour(), *wxBLUE);
  // The dialog may outlive the click on OK for a moment, so its end is waited for.
  EXPECT_TRUE(pumpUntil([&] { return openSelectionDialog(window) == nullptr; }));
}

TEST_F(MainWindowTest, SelectionTextGoesLeftColumnThenRight) {
  const std::string bwc = "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*29";
  const std::string gsa = "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39";
  SentenceSelectionDialog* dialog = openDialog(window);
  ASSERT_NE(dialog, nullptr);
  // Leaves BWC as the only ticked box; GSA is added by index on the next line. The expected text
  // has GSA first, because the whole left column is written before the right one.
  for (wxCheckBox* box : dialog->sentenceBoxes) box->SetValue(box->GetLabel() == bwc);
  dialog->sentenceBoxes[2]->SetValue(true);  // GSA, left column, second row
  pressOk(dialog);
  EXPECT_EQ(window->sendTextBox->GetValue(), gsa + "\n" + bwc + "\n");

  dialog = openDialog(window);
  ASSERT_NE(dialog, nullptr);
  for (wxCheckBox* box : dialog->sentenceBoxes) box->SetValue(true);
  pressOk(dialog);
  std::string mnemonics;
  // "$GPGSA,A,3" is cut at the first comma to "$GPGSA", and dropping three characters leaves
  // "GSA". The closing line feed yields an empty last piece, which is skipped.
  for (const wxString& line : wxSplit(window->sendTextBox->GetValue(), '\n'))
    if (!line.empty()) mnemonics += line.BeforeFirst(',').Mid(3).ToStdString() + " ";
  EXPECT_EQ(mnemonics,
            "GGA GSA GSV RMC GLL VTG WPL AAM APB BOD BWC RMB RTE XTE HDG ZDA MSK MSS RME RMZ ");
}

TEST_F(MainWindowTest, EmptySelectionIsRefusedAndCancelChangesNothing) {
  SentenceSelectionDialog* dialog = openDialog(window);
  ASSERT_NE(dialog, nullptr);
  for (wxCheckBox* box : dialog->sentenceBoxes) box->SetValue(false);
  wxTEST_DIALOG(pressOk(dialog), wxExpectModal<wxMessageDialog>(wxOK));
  ASSERT_EQ(shownBoxes().size(), 1u);
  EXPECT_EQ(shownBoxes()[0].message, "Please select any NMEA Sentence.");
  EXPECT_EQ(shownBoxes()[0].caption, "Message");
  // A refused OK keeps the dialog open, so the same dialog can be used for the Cancel part below.
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(window->sendTextBox->GetValue(), "");

  // With a sentence ticked, Cancel has something to discard; on an empty selection the unchanged
  // box would prove nothing.
  dialog->sentenceBoxes[5]->SetValue(true);
  click(static_cast<wxButton*>(dialog->FindWindow(5032)));
  EXPECT_EQ(window->sendTextBox->GetValue(), "");
  EXPECT_TRUE(pumpUntil([&] { return openSelectionDialog(window) == nullptr; }));
}
