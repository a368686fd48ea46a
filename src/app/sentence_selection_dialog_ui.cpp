/*
 * Builds the sample-sentence dialog and turns its ticks into text. The constructor makes one box
 * per sample and keeps the pointers in sentenceBoxes; onOk copies the ticks in the same order, has
 * buildSampleText make the text and puts it in the main window's send box. OK with a choice and
 * Cancel both end in Close, which runs onClose.
 */
#include "app/sentence_selection_dialog_ui.h"
#include "app/control_ids.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/main_window.h"
#include "app/message_box.h"
#include "app/wx_bytes.h"
#include "transmit/sample_sentences.h"

SentenceSelectionDialog::SentenceSelectionDialog(MainWindow* mainWindow)
    : wxDialog(mainWindow, -1, _("NMEA Sentence Selection"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP, "dialog"),
      mainWindow(mainWindow) {
  SetBackgroundColour(*wxWHITE);
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* group = new wxStaticBox(this, -1, _("NMEA Sentences"), wxDefaultPosition, wxDefaultSize, 0,
                                "groupBox");
  group->SetFont(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  auto* groupSizer = new wxStaticBoxSizer(group, wxVERTICAL);
  top->Add(groupSizer, 0, wxALIGN_CENTER | wxALL, 5);

  auto* grid = new wxFlexGridSizer(2, 0, 0);
  groupSizer->Add(grid, 0, wxALIGN_CENTER | wxALL, 5);
  // The index ties box i to sample i, and onOk relies on it. sentenceBoxes has 20 places and onOk
  // reads all of them, so kSampleSentences must have exactly 20 entries.
  for (std::size_t i = 0; i < kSampleSentences.size(); ++i) {
    const SampleSentence& sample = kSampleSentences[i];
    sentenceBoxes[i] = new wxCheckBox(this, SharedBoxId, bytesToWx(sample.text), wxDefaultPosition,
                                      wxDefaultSize, 0, wxDefaultValidator, "check");
    sentenceBoxes[i]->SetValue(sample.checkedAtStart);
    grid->Add(sentenceBoxes[i], 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  // A fixed empty space, 720 wide, that pushes the buttons to the right.
  buttonRow->Add(720, 20);
  for (auto [id, label] :
       {std::pair{SelectionOkId, _("OK")}, std::pair{SelectionCancelId, _("Cancel")}}) {
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(new wxButton(this, id, label), 0, wxALL, 5);
    buttonRow->Add(box);
  }
  top->Add(buttonRow, 0, wxALL, 5);

  SetSizer(top);
  top->SetSizeHints(this);
}

void SentenceSelectionDialog::onOk(wxCommandEvent&) {
  std::array<bool, 20> checked{};
  for (std::size_t i = 0; i < checked.size(); ++i) checked[i] = sentenceBoxes[i]->GetValue();
  const std::string text = buildSampleText(checked);
  // An empty text leaves the dialog open and the send box as it was.
  if (text.empty()) {
    showMessageBox(_("Please select any NMEA Sentence."), _("Message"), wxOK, this);
    return;
  }
  mainWindow->sendTextBox->SetForegroundColour(*wxBLUE);
  // ChangeValue, unlike SetValue, sends no text event.
  mainWindow->sendTextBox->ChangeValue(bytesToWx(text));
  Close(true);
}

void SentenceSelectionDialog::onCancel(wxCommandEvent&) {
  Close(true);
}

// A closed dialog is never shown again (the next choice makes a new one): let it go at once.
void SentenceSelectionDialog::onClose(wxCloseEvent&) {
  // Destroy puts off the deletion until pending events are handled, so onOk and onCancel can
  // return from Close first.
  Destroy();
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(SentenceSelectionDialog, wxDialog)
  EVT_BUTTON(SelectionCancelId, SentenceSelectionDialog::onCancel)
  EVT_BUTTON(SelectionOkId, SentenceSelectionDialog::onOk)
  EVT_CLOSE(SentenceSelectionDialog::onClose)
wxEND_EVENT_TABLE()
