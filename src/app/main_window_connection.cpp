// Connect and Disconnect: the port of the chosen COM option with the line settings of the
// choices, and the reader and decode threads while the link is up.

#include <wx/button.h>
#include <wx/choice.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/receive_panel_ui.h"
#include "app/receive_text_ctrl_ui.h"
#include "receive/port_reader.h"
#include "transmit/send_preparation.h"

PortOpenError MainWindow::openPort(PortRecord** record) {
  const bool knownPort = portIndex >= 0 && portIndex <= 3;
  const PortOpenError code =
      link.connect(portIndex, knownPort ? getPortSettings(portIndex) : nullptr);
  *record = link.portRecord();
  return code;
}

SerialSettings* MainWindow::getPortSettings(int index) {
  if (index < 0 || index > 3) {
    showMessageBox(_("Invalid COM Port No."), _("Message"), wxOK | wxCENTRE);
    return nullptr;
  }
  SerialSettings& settings = portSettings[index];
  settings.baudIndex = baudChoice->GetSelection();
  settings.stopBitsIndex = stopBitsChoice->GetSelection();
  settings.dataBitsIndex = dataBitsChoice->GetSelection();
  settings.parityIndex = parityChoice->GetSelection();
  return &settings;
}

void MainWindow::reportPortError(PortOpenError code) {
  ReceivePanel* panel = noticePanelFor(portIndex) == 1 ? receivePanel2 : receivePanel;
  panel->appendText(portErrorMessage(code), ReceiveTextKind::Notice, true);
  // The failing call and the system's reason: one line in the raw views after the message.
  const bool portTried = code == PortOpenError::OpenFailed ||
                         code == PortOpenError::GetStateFailed ||
                         code == PortOpenError::SetStateFailed;
  const PortRecord* record = link.portRecord();
  if (!portTried || record == nullptr || record->lastError.empty()) return;
  // The notice has ended its line already.
  const std::string line = record->lastError + "\n";
  for (ReceiveTextCtrl* view : {panel->rawText, panel->bothRawText}) view->appendBytes(line);
  if (appState.logEnabled) appState.appendToLog(line);
}

void MainWindow::onConnect(wxCommandEvent&) {
  if (link.connected())
    disconnect();
  else
    connect();
}

void MainWindow::connect() {
  takeMaxClients();
  PortRecord* record = nullptr;
  const PortOpenError code = openPort(&record);
  if (code != PortOpenError::None) {
    reportPortError(code);
    return;
  }
  connectButton->SetLabel(_("Disconnect"));
  const int failed = startReceiving(link, 0, true, decodingSwitches, &liveTap);
  for (int i = 0; i < failed; ++i) appState.showError(kThreadFailedMessage, this);
}

void MainWindow::disconnect() {
  link.disconnect();
  // The last bytes read are shown and logged before what was held back for a frame's rest.
  drainPosts();
  finishInput();
  connectButton->SetLabel(_("Connect"));
  showSending(false);
}
