/*
 * Shows a set of impairment settings in controls and builds a new set from them on request. The
 * constructor copies the values in and settings() reads them out; the caller's object is never
 * written, so the caller has to fetch the result after OK. The percentages run through parallel
 * lists of labels, fields and controls, joined by index alone.
 */
#include "app/impairments_dialog_ui.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

const char* const kShareLabels[] = {"Bad checksum (% of sentences):", "Dropped (%):",
                                    "Truncated (%):", "Duplicated (%):", "Garbage before (%):"};
// The position in this list is cast to and from LineEndChoice, so the order must follow the values
// of that enum.
const char* const kLineEndItems[] = {"As the source gives them", "CR LF", "LF", "CR"};

// Pointers to members let both loops reach a percentage by its index. The order must match
// kShareLabels, or a value would appear under another one's label.
double ImpairSettings::*const kShareFields[] = {
    &ImpairSettings::checksumPercent, &ImpairSettings::dropPercent,
    &ImpairSettings::truncatePercent, &ImpairSettings::duplicatePercent,
    &ImpairSettings::garbagePercent};

}  // namespace

ImpairmentsDialog::ImpairmentsDialog(wxWindow* parent, const ImpairSettings& settings)
    : wxDialog(parent, wxID_ANY, _("Impairments")) {
  auto* grid = new wxFlexGridSizer(2, 5, 10);
  // The grid has two columns and fills row by row, so each label must be added just before its
  // control.
  const auto addRow = [&](const wxString& label, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
  };
  for (std::size_t i = 0; i < shareControls.size(); ++i) {
    shareControls[i] =
        new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 0, 100, settings.*kShareFields[i], 0.5);
    addRow(wxString::FromAscii(kShareLabels[i]), shareControls[i]);
  }
  lineEndChoice = new wxChoice(this, wxID_ANY);
  for (const char* item : kLineEndItems) lineEndChoice->Append(item);
  lineEndChoice->SetSelection(static_cast<int>(settings.lineEnd));
  addRow(_("Line ends:"), lineEndChoice);
  jitterControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, 60000, settings.jitterMs);
  addRow(_("Extra delay up to (ms):"), jitterControl);
  burstControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 1, 1000, settings.burstEpochs);
  addRow(_("Epochs sent at once:"), burstControl);
  // The control works in int, so the seed is held to 0 to 1000000000, which fits; settings()
  // widens it again.
  seedControl = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 0, 1000000000, static_cast<int>(settings.seed));
  addRow(_("Seed:"), seedControl);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 10);
  // The buttons carry the standard ids, which wxDialog handles itself, so no handlers are bound
  // here.
  top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
}

ImpairSettings ImpairmentsDialog::settings() const {
  ImpairSettings settings;
  for (std::size_t i = 0; i < shareControls.size(); ++i) {
    settings.*kShareFields[i] = shareControls[i]->GetValue();
  }
  settings.lineEnd = static_cast<LineEndChoice>(lineEndChoice->GetSelection());
  settings.jitterMs = jitterControl->GetValue();
  settings.burstEpochs = burstControl->GetValue();
  settings.seed = static_cast<std::uint64_t>(seedControl->GetValue());
  return settings;
}
