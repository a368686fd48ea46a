// Mode "Simulated Receiver": its settings dialog, and the receiver as the source of Send.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/simulation_settings_dialog_ui.h"
#include "app/wx_bytes.h"
#include "simulate/receiver_source.h"
#include "simulate/scenario_options.h"

namespace {

// What the send box shows while the mode is chosen: the settings in one line.
std::string settingsSummary(const Scenario& scenario) {
  std::string summary = "Simulated receiver:";
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string value = option.text(scenario);
    if (value.empty()) continue;
    summary += " --" + std::string(option.name);
    if (!option.valueName.empty()) summary += " " + value;  // a switch is on when named
  }
  return summary;
}

}  // namespace

void MainWindow::openSimulationSettings() {
  SimulationSettingsDialog dialog(this, simulation);
  dialog.CentreOnParent(wxBOTH);
  if (dialog.ShowModal() == wxID_OK) {
    std::string error;
    if (!dialog.readScenario(simulation, error)) appState.showError(bytesToWx(error), this);
  }
  sendTextBox->ChangeValue(bytesToWx(settingsSummary(simulation)));
}

std::unique_ptr<SendSource> MainWindow::makeReceiverSource() {
  const RunStart start = runStartOf(simulation);
  auto model = std::make_shared<const ReceiverModel>(simulation, start.utc);
  if (!model->ok()) {
    appState.showError(bytesToWx(model->error()), this);
    return nullptr;
  }
  // Commands from an earlier run or a device read since are not this run's.
  ubxCommands->take();
  ubxCommandsOpen = simulation.protocol != WireProtocol::Nmea;
  return std::make_unique<ReceiverSource>(std::move(model), start, RunLimits{},
                                          ubxCommandsOpen ? ubxCommands : nullptr);
}
