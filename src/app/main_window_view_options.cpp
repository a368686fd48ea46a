// What the receive views show: "Filter:" (lines by sentence or text) and "Pause".

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/control_ids.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"
#include "app/wx_bytes.h"
#include "receive/sentence_filter.h"

// Makes the controls and returns their row without placing it; the caller adds it to a sizer.
wxSizer* MainWindow::createViewOptions(wxWindow* parent) {
  auto* label = new wxStaticText(parent, wxID_ANY, _("Filter:"));
  // Without wxTE_PROCESS_ENTER the field would not send the Enter event bound below.
  filterField = new wxTextCtrl(parent, FilterFieldId, wxEmptyString, wxDefaultPosition,
                               wxSize(260, -1), wxTE_PROCESS_ENTER);
  filterField->SetToolTip(
      _("Show only these lines, comma-separated: GGA (any talker), GNGGA (one talker), PGRME "
        "(proprietary), VDM (AIS), or text such as \"fix 3\"; !GSV leaves GSV out"));
  // SetValue raises this event as typing does, so a filter restored from the settings takes effect
  // without a separate call.
  filterField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { applyFilter(); });
  filterField->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyFilter(); });
  pauseBox = new wxCheckBox(parent, PauseBoxId, _("Pause"));
  pauseBox->SetToolTip(_("Hold the views still; data keeps arriving, logged and counted"));
  // One box holds both panels; each passes the state on to its four views.
  pauseBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    for (ReceivePanel* panel : {receivePanel, receivePanel2})
      panel->setPaused(pauseBox->IsChecked());
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  row->Add(filterField, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
  row->Add(pauseBox, 0, wxALIGN_CENTER_VERTICAL, 0);
  return row;
}

// The field is parsed once per change, and both panels get the same filter, hidden views included.
void MainWindow::applyFilter() {
  const SentenceFilter filter(wxToBytes(filterField->GetValue()));
  for (ReceivePanel* panel : {receivePanel, receivePanel2}) panel->setFilter(filter);
}
