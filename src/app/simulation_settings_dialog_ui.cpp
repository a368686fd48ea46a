/*
 * Builds a form from the scenarioOptions table and moves values between it and a Scenario. The
 * constructor calls makeGroup and then addRow for each option, which files a text field or a
 * choice under the option's name; showScenario writes those fields and readScenario reads them
 * back. Typing runs checkField on one field, while OK and Save go through readScenario for the
 * whole form. Each option must therefore have its field in one of the two maps before showScenario
 * runs.
 */
#include "app/simulation_settings_dialog_ui.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/wx_bytes.h"
#include "simulate/scenario_file.h"
#include "simulate/scenario_options.h"

namespace {

// The values of a setting written "a|b|c", no and yes for a switch, or none for a free one.
wxArrayString choicesOf(std::string_view valueName) {
  wxArrayString items;
  if (valueName.empty()) {
    items.Add("no");
    items.Add("yes");
    return items;
  }
  if (valueName.find('|') == std::string_view::npos) return items;
  std::size_t start = 0;
  while (true) {
    // For "a|bc", start 0 and bar 1 give "a"; then start 2 finds no bar, and substr cuts the huge
    // count down to the rest, "bc", before the loop ends.
    const std::size_t bar = valueName.find('|', start);
    items.Add(bytesToWx(std::string(valueName.substr(start, bar - start))));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

}  // namespace

SimulationSettingsDialog::SimulationSettingsDialog(wxWindow* parent, const Scenario& scenario)
    : wxDialog(parent, wxID_ANY, _("Simulated Receiver"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // The groups in the order the table first names them; rows without a group come last.
  std::vector<std::string> groups;
  bool ungrouped = false;
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string group(option.group);
    if (group.empty())
      ungrouped = true;
    else if (std::find(groups.begin(), groups.end(), group) == groups.end())
      groups.push_back(group);
  }
  // The empty name stands for the rows without a group; makeGroup titles it "More".
  if (ungrouped) groups.emplace_back();
  // Two columns of groups, so that the dialog fits a small screen.
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  wxBoxSizer* column[2] = {new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL)};
  for (std::size_t index = 0; index < groups.size(); ++index) {
    wxSizer* rows = makeGroup(groups[index]);
    for (const ScenarioOption& option : scenarioOptions())
      if (option.group == groups[index]) addRow(rows, option);
    // The first half, rounded up, goes left: with 5 groups (5 + 1) / 2 is 3, so 0 to 2 go left and
    // 3 and 4 right.
    column[index < (groups.size() + 1) / 2 ? 0 : 1]->Add(rows, 0, wxEXPAND | wxBOTTOM, 8);
  }
  columns->Add(column[0], 1, wxEXPAND | wxRIGHT, 8);
  columns->Add(column[1], 1, wxEXPAND);
  auto* grid = columns;

  auto* files = new wxBoxSizer(wxHORIZONTAL);
  auto* load = new wxButton(this, wxID_OPEN, _("Load..."));
  auto* save = new wxButton(this, wxID_SAVE, _("Save..."));
  files->Add(load, 0, wxRIGHT, 5);
  files->Add(save);
  load->Bind(wxEVT_BUTTON, &SimulationSettingsDialog::onLoad, this);
  save->Bind(wxEVT_BUTTON, &SimulationSettingsDialog::onSave, this);

  auto* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
  // Bound here, onOk takes the place of the dialog's own OK handling, since it does not call Skip;
  // a refused form therefore stays open until onOk reaches EndModal.
  Bind(wxEVT_BUTTON, &SimulationSettingsDialog::onOk, this, wxID_OK);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 1, wxEXPAND | wxALL, 10);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(files, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(buttons, 0);
  top->Add(bottom, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  // Comes last: it looks up every option's field, and checkField lays the dialog out through its
  // sizer.
  showScenario(scenario);
}

wxSizer* SimulationSettingsDialog::makeGroup(const std::string& group) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, group.empty() ? _("More") : bytesToWx(group));
  auto* rows = new wxFlexGridSizer(3, 2, 8);
  rows->AddGrowableCol(1);
  box->Add(rows, 1, wxEXPAND | wxALL, 5);
  // addRow needs the inner grid, but the returned box is what the column takes, so the grid is
  // passed on here. makeGroup must run before the group's addRow calls.
  currentRows = rows;
  return box;
}

void SimulationSettingsDialog::addRow(wxSizer* group, const ScenarioOption& option) {
  wxFlexGridSizer* grid = currentRows;
  wxWindow* parent = static_cast<wxStaticBoxSizer*>(group)->GetStaticBox();
  const std::string name(option.name);
  const wxString help = bytesToWx(std::string(option.help));
  auto* label = new wxStaticText(
      parent, wxID_ANY, bytesToWx(std::string(option.label.empty() ? option.name : option.label)));
  label->SetToolTip(help);
  grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
  const wxArrayString items = choicesOf(option.valueName);
  if (!items.empty()) {
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    choice->SetToolTip(help);
    choiceFields[name] = choice;
    grid->Add(choice, 0, wxEXPAND);
  } else {
    auto* field =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
    field->SetToolTip(help);
    // name is captured by value because the handler outlives this call.
    field->Bind(wxEVT_TEXT, [this, name](wxCommandEvent&) { checkField(name); });
    textFields[name] = field;
    grid->Add(field, 0, wxEXPAND);
  }
  if (option.valueName == "FILE") {
    auto* browse = new wxButton(parent, wxID_ANY, _("Browse..."));
    const wxString wildcard =
        name == "route"      ? _("Routes (*.gpx;*.csv)|*.gpx;*.GPX;*.csv|All files|*")
        : name == "ais-file" ? _("AIS vessels (*.csv)|*.csv;*.CSV|All files|*")
                             : _("YUMA almanacs (*.alm;*.txt)|*.alm;*.txt|All files|*");
    browse->Bind(wxEVT_BUTTON,
                 [this, name, wildcard](wxCommandEvent&) { browseFor(name, wildcard); });
    grid->Add(browse);
  } else {
    // The grid fills cell by cell in three columns, so a row without Browse needs an empty third
    // cell, or the next label would slide into it.
    grid->AddSpacer(0);
  }
  if (textFields.count(name) == 0) return;
  // The reason, under the field, while the value is refused.
  auto* reason = new wxStaticText(parent, wxID_ANY, wxEmptyString);
  reason->SetForegroundColour(wxColour(190, 0, 0));
  reason->Hide();
  reasonLabels[name] = reason;
  // The empty cells on both sides keep the reason in the middle column and the next label in the
  // first.
  grid->AddSpacer(0);
  grid->Add(reason, 0, wxEXPAND);
  grid->AddSpacer(0);
}

void SimulationSettingsDialog::checkField(const std::string& setting) {
  const ScenarioOption* option = findScenarioOption(setting);
  wxTextCtrl* field = textFields.at(setting);
  wxStaticText* reason = reasonLabels.at(setting);
  const std::string value = wxToBytes(field->GetValue());
  // Files are looked at on OK: a path is refused only once it is all typed.
  Scenario scratch;
  // Tried on a throwaway Scenario, so only this value is judged. An empty field counts as taken,
  // since readScenario keeps the default for it.
  const std::string error =
      value.empty() || option->valueName == "FILE" ? std::string() : option->apply(scratch, value);
  const bool refused = !error.empty();
  // Spares the relayout when nothing changes, as when one taken value is edited into another: the
  // reason stays hidden and empty.
  if (refused == reason->IsShown() && reason->GetLabel() == bytesToWx(error)) return;
  field->SetBackgroundColour(refused ? wxColour(255, 220, 220) : wxNullColour);
  field->Refresh();
  reason->SetLabel(bytesToWx(error));
  reason->Wrap(field->GetSize().x);
  reason->Show(refused);
  Layout();
  // Showing or hiding the reason changes the height needed, so the window's smallest size is set
  // anew.
  GetSizer()->SetSizeHints(this);
}

void SimulationSettingsDialog::showScenario(const Scenario& scenario) {
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string name(option.name);
    const wxString value = bytesToWx(option.text(scenario));
    if (auto text = textFields.find(name); text != textFields.end()) {
      text->second->ChangeValue(value);
      // ChangeValue sends no wxEVT_TEXT, so the bound handler does not run and the check is called
      // here.
      checkField(name);
    } else {
      // A switch that is off has no text.
      choiceFields.at(name)->SetStringSelection(value.empty() ? wxString("no") : value);
    }
  }
}

bool SimulationSettingsDialog::readScenario(Scenario& scenario, std::string& error) const {
  // Built aside from the defaults and copied out only at the end, so a refusal leaves the caller's
  // scenario untouched.
  Scenario read;
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string name(option.name);
    std::string value;
    if (auto text = textFields.find(name); text != textFields.end()) {
      value = wxToBytes(text->second->GetValue());
      // An empty field keeps the default, as an option not given does.
      if (value.empty()) continue;
    } else {
      value = wxToBytes(choiceFields.at(name)->GetStringSelection());
    }
    error = option.apply(read, value);
    if (!error.empty()) return false;
  }
  // Each value has passed alone; now the scenario is judged as a whole.
  error = checkScenario(read);
  if (!error.empty()) return false;
  scenario = read;
  return true;
}

void SimulationSettingsDialog::showError(const std::string& message) {
  appState.showError(bytesToWx(message), this);
}

void SimulationSettingsDialog::onOk(wxCommandEvent&) {
  // Read only to learn whether the fields are accepted; the values stay in the fields, where
  // readScenario can read them again.
  Scenario scenario;
  std::string error;
  if (!readScenario(scenario, error)) {
    showError(error);
    return;
  }
  EndModal(wxID_OK);
}

bool SimulationSettingsDialog::loadFrom(const std::string& path) {
  Scenario scenario;
  std::string error;
  if (!loadScenario(path, scenario, error)) {
    showError(error);
    return false;
  }
  showScenario(scenario);
  return true;
}

bool SimulationSettingsDialog::saveTo(const std::string& path) {
  Scenario scenario;
  std::string error;
  // The || stops at the first failure: when a field is refused, saveScenario is not called and
  // error holds that one message.
  if (!readScenario(scenario, error) || !saveScenario(path, scenario, error)) {
    showError(error);
    return false;
  }
  return true;
}

void SimulationSettingsDialog::onLoad(wxCommandEvent&) {
  wxFileDialog chooser(this, _("Load a scenario"), ".", wxEmptyString,
                       _("Scenarios (*.json)|*.json|All files|*"), wxFD_OPEN);
  if (chooser.ShowModal() != wxID_OK) return;
  loadFrom(std::string(
      wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath().fn_str()));
}

void SimulationSettingsDialog::onSave(wxCommandEvent&) {
  wxFileDialog chooser(this, _("Save the scenario"), ".", "scenario.json",
                       _("Scenarios (*.json)|*.json|All files|*"),
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() != wxID_OK) return;
  saveTo(std::string(
      wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath().fn_str()));
}

void SimulationSettingsDialog::browseFor(const std::string& setting, const wxString& wildcard) {
  wxFileDialog chooser(this, _("Choose a file"), ".", wxEmptyString, wildcard, wxFD_OPEN);
  if (chooser.ShowModal() != wxID_OK) return;
  // SetValue, unlike ChangeValue, sends a text event, so checkField runs on the chosen path as if
  // it were typed.
  textFields.at(setting)->SetValue(
      wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath());
}
