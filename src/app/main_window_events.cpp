// The event table of the main window, and the handlers that only move controls around.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"
#include "app/sentence_selection_dialog_ui.h"

namespace {

// The text form for sentences the program makes itself: not editable, files not offered.
void offerGeneratedText(MainWindow& view) {
  // SetEditable(false) stops typing alone: the program can still put its own sentences into the
  // box.
  view.sendTextBox->SetEditable(false);
  view.sendTextOption->Enable();
  // SetValue sends no radio button event, so onSendTextOption does not run; both callers show the
  // text form themselves first. The option is enabled before, since playback mode may have
  // disabled it.
  view.sendTextOption->SetValue(true);
  view.sendFileOption->Disable();
  view.sendButton->Enable();
}

}  // namespace

// The forced close still sends a close event to onClose through the event table, but one that
// cannot be vetoed.
void MainWindow::onCloseButton(wxCommandEvent&) {
  Close(true);
}

void MainWindow::onClearReceive(wxCommandEvent&) {
  receivePanel->clearViews();
}

void MainWindow::onClearSendText(wxCommandEvent&) {
  sendTextBox->Clear();
}

void MainWindow::onViewRaw(wxCommandEvent&) {
  receivePanel->showView(RawView);
}

void MainWindow::onViewValues(wxCommandEvent&) {
  receivePanel->showView(ValuesView);
}

void MainWindow::onViewBoth(wxCommandEvent&) {
  receivePanel->showView(BothViews);
}

// portIndex counts from 0, so COM 1 is 0. getPortSettings uses it as the index into portSettings
// and takes 0 to 3.
void MainWindow::onComPort1(wxCommandEvent&) {
  portIndex = 0;
  showPortKind();
}

void MainWindow::onComPort2(wxCommandEvent&) {
  portIndex = 1;
  showPortKind();
}

void MainWindow::onComPort3(wxCommandEvent&) {
  portIndex = 2;
  showPortKind();
}

void MainWindow::onComPort4(wxCommandEvent&) {
  portIndex = 3;
  showPortKind();
}

// The choice starts disabled beside an unticked box, so the two agree before the first click.
void MainWindow::onLoop(wxCommandEvent&) {
  intervalChoice->Enable(loopBox->IsChecked());
}

void MainWindow::onSendTextOption(wxCommandEvent&) {
  showTextForm();
}

void MainWindow::onSendFileOption(wxCommandEvent&) {
  showFileForm();
}

// Swaps the forms and records the swap in fileMode, but leaves the radio buttons alone: code that
// calls it without a click must set them too.
void MainWindow::showTextForm() {
  sendFilePanel->Hide();
  sendTextPanel->Show();
  fileMode = false;
}

void MainWindow::showFileForm() {
  sendTextPanel->Hide();
  sendFilePanel->Show();
  fileMode = true;
}

// The mode is recognised by its shown text, so these names must match the entries of modeChoice
// letter for letter; a name without a branch only empties the text and ends simulation.
void MainWindow::onModeChoice(wxCommandEvent&) {
  const wxString mode = modeChoice->GetStringSelection();
  sendTextBox->Clear();
  // Cleared first for each mode, so that leaving the simulated receiver ends it; its own branch
  // sets the flag again.
  simulateMode = false;
  if (mode == _("None")) {
    sendTextBox->SetEditable(true);
    showTextForm();
    sendTextOption->Enable();
    sendTextOption->SetValue(true);
    sendButton->Enable();
  } else if (mode == _("Mannual Input")) {
    sendTextBox->SetEditable(true);
    wxMessageBox(_("Mannual Input is not supported in this version."), _("Sorry"),
                 wxOK | wxICON_INFORMATION, this);
  } else if (mode == _("Log Files Playback")) {
    sendTextBox->SetEditable(true);
    showFileForm();
    // The file option is enabled again because the generated-text modes disable it, and the form
    // is shown by hand because SetValue sends no event.
    sendTextOption->Disable();
    sendFileOption->Enable();
    sendFileOption->SetValue(true);
    sendButton->Enable();
  } else if (mode == _("Forwarded Input")) {
    sendTextBox->SetEditable(true);
    sendButton->Enable();
    wxMessageBox(_("Forwarded Input is not supported in this version."), _("Sorry"),
                 wxOK | wxICON_INFORMATION, this);
  } else if (mode == _("Default Sentence Simulation")) {
    showTextForm();
    offerGeneratedText(*this);
    // Show() does not block: the handler returns while the dialog is open. As a child of this
    // window the dialog is destroyed with it at the latest.
    auto* dialog = new SentenceSelectionDialog(this);
    dialog->CentreOnParent(wxBOTH);
    dialog->Show();
  } else if (mode == _("Simulated Receiver")) {
    showTextForm();
    offerGeneratedText(*this);
    simulateMode = true;
    openSimulationSettings();
  }
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(MainWindow, wxDialog)
  EVT_CLOSE(MainWindow::onClose)
  EVT_BUTTON(CloseButtonId, MainWindow::onCloseButton)
  EVT_BUTTON(SendButtonId, MainWindow::onSend)
  EVT_BUTTON(ConnectButtonId, MainWindow::onConnect)
  EVT_BUTTON(BrowseButtonId, MainWindow::onBrowseSendFile)
  EVT_BUTTON(ClearReceiveButtonId, MainWindow::onClearReceive)
  EVT_BUTTON(ClearSendTextButtonId, MainWindow::onClearSendText)
  EVT_RADIOBUTTON(ComOption1Id, MainWindow::onComPort1)
  EVT_RADIOBUTTON(ComOption2Id, MainWindow::onComPort2)
  EVT_RADIOBUTTON(ComOption3Id, MainWindow::onComPort3)
  EVT_RADIOBUTTON(ComOption4Id, MainWindow::onComPort4)
  EVT_RADIOBUTTON(RawViewOptionId, MainWindow::onViewRaw)
  EVT_RADIOBUTTON(ValuesViewOptionId, MainWindow::onViewValues)
  EVT_RADIOBUTTON(BothViewsOptionId, MainWindow::onViewBoth)
  EVT_RADIOBUTTON(SendTextOptionId, MainWindow::onSendTextOption)
  EVT_RADIOBUTTON(SendFileOptionId, MainWindow::onSendFileOption)
  EVT_CHOICE(ModeChoiceId, MainWindow::onModeChoice)
  EVT_CHECKBOX(LoopBoxId, MainWindow::onLoop)
  EVT_CHECKBOX(LogCom1BoxId, MainWindow::onLogCom1)
  EVT_BUTTON(ImpairmentsButtonId, MainWindow::onImpairments)
  EVT_CHECKBOX(TimestampsBoxId, MainWindow::onTimestamps)
wxEND_EVENT_TABLE()
