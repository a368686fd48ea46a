// Mode "Simulated Receiver": its settings dialog, and Send starting the receiver in the link's
// sender slot (Stop and Disconnect end it like the timed sender).

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/simulation_settings_dialog_ui.h"
#include "app/wx_bytes.h"
#include "simulate/scenario_options.h"
#include "simulate/simulation_run.h"
#include "transmit/send_preparation.h"

namespace {

// What the send box shows while the mode is chosen: the settings in one line.
std::string settingsSummary(const Scenario& scenario) {
  std::string summary = "Simulated receiver:";
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string value = option.text(scenario);
    if (!value.empty()) summary += " --" + std::string(option.name) + " " + value;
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

bool MainWindow::startSimulatedReceiver() {
  const RunStart start = runStartOf(simulation);
  auto model = std::make_shared<const ReceiverModel>(simulation, start.utc);
  if (!model->ok()) {
    appState.showError(bytesToWx(model->error()), this);
    return false;
  }
  link.waitForSender();
  sendButton->SetLabel(_("Stop"));
  sending = true;
  link.stopSending = false;
  SimulationParams params;
  params.model = std::move(model);
  params.start = start;
  params.echo = this;  // shown only while Echo is ticked
  params.owner = this;
  if (impairSettings.active()) params.impair = std::make_shared<ImpairStage>(impairSettings);
  if (!startSimulation(link, std::move(params))) {
    appState.showError(kThreadFailedMessage, this);
    return false;
  }
  return true;
}
