#pragma once
// The settings of the simulated receiver: one field per setting of the command line's
// `simulate` (a choice where the values are few), labelled in words with its unit and grouped as
// the options table says, its help as tooltip; Browse for files, and scenario files loaded and
// saved as JSON. A value that is refused is marked at its field, with the reason, as it is typed.

#include <wx/dialog.h>

#include <map>
#include <string>
#include <vector>

#include "simulate/scenario.h"

class wxChoice;
class wxFlexGridSizer;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxCommandEvent;

class SimulationSettingsDialog : public wxDialog {
 public:
  SimulationSettingsDialog(wxWindow* parent, const Scenario& scenario);

  // The fields shown with the scenario's values.
  void showScenario(const Scenario& scenario);
  // The scenario the fields make; false with the first refused field's message.
  bool readScenario(Scenario& scenario, std::string& error) const;

  // Setting name ("speed", "talker", ...) to its field; the window tree owns them.
  std::map<std::string, wxTextCtrl*> textFields;
  std::map<std::string, wxChoice*> choiceFields;
  // Under each text field: why its value is refused; hidden while it is taken.
  std::map<std::string, wxStaticText*> reasonLabels;

  // Load and save a scenario file; public so that tests can give the path a chooser would.
  bool loadFrom(const std::string& path);
  bool saveTo(const std::string& path);

 private:
  void onOk(wxCommandEvent& event);
  void onLoad(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void browseFor(const std::string& setting, const wxString& wildcard);
  wxSizer* makeGroup(const std::string& group);
  void addRow(wxSizer* rows, const struct ScenarioOption& option);
  // Marks the field when its value alone is refused, with the reason beneath it.
  void checkField(const std::string& setting);

  wxFlexGridSizer* currentRows = nullptr;  // of the group being made
  void showError(const std::string& message);
};
