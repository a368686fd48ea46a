// The event table of the main window, and the handlers that only move controls around.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/czerivo_view.h"
#include "app/receive_panel_ui.h"
#include "app/sentence_selection_dialog_ui.h"

namespace {

// The text form for sentences the program makes itself: not editable, files not offered.
void offerGeneratedText(CZERIvoView& view) {
  view.sendTextBox->SetEditable(false);
  view.sendTextOption->Enable();
  // Setting a wxRadioButton from code sends no event, so onSendTextOption() does not run from
  // here; both callers call showTextForm() themselves first.
  view.sendTextOption->SetValue(true);
  view.sendFileOption->Disable();
  view.sendButton->Enable();
}

}  // namespace

// Close(true) raises a close event, so the button leaves through onClose() like the window's own
// close box; the true tells that handler it cannot veto.
void CZERIvoView::onCloseButton(wxCommandEvent&) {
  Close(true);
}

void CZERIvoView::onClearReceive(wxCommandEvent&) {
  receivePanel->clearViews();
}

void CZERIvoView::onClearSendText(wxCommandEvent&) {
  sendTextBox->Clear();
}

void CZERIvoView::onViewRaw(wxCommandEvent&) {
  receivePanel->showView(RawView);
}

void CZERIvoView::onViewValues(wxCommandEvent&) {
  receivePanel->showView(ValuesView);
}

void CZERIvoView::onViewBoth(wxCommandEvent&) {
  receivePanel->showView(BothViews);
}

// portIndex counts from zero: port 1 is index 0 and port 4 is index 3. The four handlers differ in
// that number alone.
void CZERIvoView::onComPort1(wxCommandEvent&) {
  portIndex = 0;
  showPortKind();
}

void CZERIvoView::onComPort2(wxCommandEvent&) {
  portIndex = 1;
  showPortKind();
}

void CZERIvoView::onComPort3(wxCommandEvent&) {
  portIndex = 2;
  showPortKind();
}

void CZERIvoView::onComPort4(wxCommandEvent&) {
  portIndex = 3;
  showPortKind();
}

// The interval is greyed out, not cleared, when the box is unticked, so the chosen value is still
// there when looping is switched on again.
void CZERIvoView::onLoop(wxCommandEvent&) {
  intervalChoice->Enable(loopBox->IsChecked());
}

void CZERIvoView::onSendTextOption(wxCommandEvent&) {
  showTextForm();
}

void CZERIvoView::onSendFileOption(wxCommandEvent&) {
  showFileForm();
}

// The panels and fileMode change together here and in showFileForm(), so the flag agrees with the
// visible form whether a radio button or onModeChoice() asked for it.
void CZERIvoView::showTextForm() {
  sendFilePanel->Hide();
  sendTextPanel->Show();
  fileMode = false;
}

void CZERIvoView::showFileForm() {
  sendTextPanel->Hide();
  sendFilePanel->Show();
  fileMode = true;
}

// Modes are told apart by the translated text of the selected item, so the strings here must equal
// the items of the choice exactly. A selection that matches none of them still clears the text and
// ends simulate mode, and changes nothing else.
void CZERIvoView::onModeChoice(wxCommandEvent&) {
  const wxString mode = modeChoice->GetStringSelection();
  sendTextBox->Clear();
  // Reset for every choice; just the "Simulated Receiver" branch sets it again, so no other mode
  // inherits it.
  simulateMode = false;
  if (mode == _("None")) {
    sendTextBox->SetEditable(true);
    showTextForm();
    sendTextOption->Enable();
    sendTextOption->SetValue(true);
    sendButton->Enable();
  } else if (mode == _("Mannual Input")) {
    sendTextBox->SetEditable(true);
    // The forms and radio buttons are left alone here, so the window keeps the form that the
    // previous mode showed.
    wxMessageBox(_("Mannual Input is not supported in this version."), _("Sorry"),
                 wxOK | wxICON_INFORMATION, this);
  } else if (mode == _("Log Files Playback")) {
    sendTextBox->SetEditable(true);
    showFileForm();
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
    // The dialog is modeless: Show() returns at once, so it has to live on the heap to outlast
    // this handler. This window is its parent.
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
wxBEGIN_EVENT_TABLE(CZERIvoView, wxDialog)
  EVT_CLOSE(CZERIvoView::onClose)
  EVT_BUTTON(1000, CZERIvoView::onCloseButton)
  EVT_BUTTON(5024, CZERIvoView::onSend)
  EVT_BUTTON(5025, CZERIvoView::onConnect)
  EVT_BUTTON(5027, CZERIvoView::onBrowseSendFile)
  EVT_BUTTON(5039, CZERIvoView::onClearReceive)
  EVT_BUTTON(5040, CZERIvoView::onClearSendText)
  EVT_RADIOBUTTON(5018, CZERIvoView::onComPort1)
  EVT_RADIOBUTTON(5019, CZERIvoView::onComPort2)
  EVT_RADIOBUTTON(5020, CZERIvoView::onComPort3)
  EVT_RADIOBUTTON(5021, CZERIvoView::onComPort4)
  EVT_RADIOBUTTON(5036, CZERIvoView::onViewRaw)
  EVT_RADIOBUTTON(5037, CZERIvoView::onViewValues)
  EVT_RADIOBUTTON(5038, CZERIvoView::onViewBoth)
  EVT_RADIOBUTTON(5022, CZERIvoView::onSendTextOption)
  EVT_RADIOBUTTON(5023, CZERIvoView::onSendFileOption)
  EVT_CHOICE(5030, CZERIvoView::onModeChoice)
  EVT_CHECKBOX(5034, CZERIvoView::onLoop)
  EVT_CHECKBOX(5035, CZERIvoView::onLogCom1)
  EVT_BUTTON(5041, CZERIvoView::onImpairments)
  EVT_CHECKBOX(5042, CZERIvoView::onTimestamps)
wxEND_EVENT_TABLE()
