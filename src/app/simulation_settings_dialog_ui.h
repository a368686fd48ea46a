#pragma once
// The settings of the simulated receiver: one field per setting of the command line's
// `simulate` (a choice where the values are few), Browse for files, and scenario files loaded
// and saved as JSON.

#include <wx/dialog.h>

#include <map>
#include <string>

#include "simulate/scenario.h"

class wxChoice;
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

  // Load and save a scenario file; public so that tests can give the path a chooser would.
  bool loadFrom(const std::string& path);
  bool saveTo(const std::string& path);

 private:
  void onOk(wxCommandEvent& event);
  void onLoad(wxCommandEvent& event);
  void onSave(wxCommandEvent& event);
  void browseFor(const std::string& setting, const wxString& wildcard);
  void showError(const std::string& message);
};
