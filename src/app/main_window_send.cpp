// Send and Stop: the checks of the active form fill a send request for the session, and the
// button shows the session's state; and the file chooser of the file form.

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/app_state.h"
#include "app/chosen_path.h"
#include "app/main_window.h"
#include "app/wx_bytes.h"
#include "link/serial_settings.h"
#include "transmit/pass_sources.h"
#include "transmit/send_preparation.h"

// One button both starts and stops: while a send runs, a press stops the session and goes no
// further.
void MainWindow::onSend(wxCommandEvent&) {
  if (!link.connected()) {
    appState.showError(kNotConnectedMessage, this);
    return;
  }
  if (sending) {
    session.stop();
    showSending(false);
    return;
  }
  SendRequest request;
  request.source = simulateMode ? makeReceiverSource() : makeSendSource();
  // The sending state has not been touched yet, so leaving here needs no undoing.
  if (!request.source) return;
  request.impair = impairSettings;
  request.interval = std::chrono::milliseconds(loopIntervalMs());
  request.passLimit = loopBox->IsChecked() ? 0 : 1;
  const bool holdWindow = holdsWindowWhileSending();
  // Set before the start, and taken back if the session cannot start.
  showSending(true);
  if (!session.start(std::move(request))) {
    showSending(false);
    appState.showError(kThreadFailedMessage, this);
    return;
  }
  // The wait blocks the window's thread until the session ends, with the busy cursor shown for
  // just this block.
  if (holdWindow) {
    const wxBusyCursor busy;
    session.wait();
    showSending(false);
  }
}

// Only a single pass, neither simulated, impaired nor paced, may block the window. The others must
// leave it responsive so that Stop can be pressed: a file played "as recorded" gives false even
// without Loop.
bool MainWindow::holdsWindowWhileSending() const {
  return !simulateMode && !loopBox->IsChecked() && !impairSettings.active() &&
         !(fileMode && pacedPlayback());
}

// Null means there is nothing to send. The file is checked before the pace is looked at, so both
// kinds of file source pass the same checks.
std::unique_ptr<SendSource> MainWindow::makeSendSource() {
  if (!fileMode) {
    const std::string text = wxToBytes(sendTextBox->GetValue());
    if (text.empty()) {
      appState.showError(kEmptyTextMessage, this);
      return nullptr;
    }
    return std::make_unique<TextSource>(expandLineEnds(text));
  }
  // A path takes the file system's encoding, unlike the text above, which goes through wxToBytes.
  const std::string path(filePathBox->GetValue().fn_str());
  const SendFileCheck check = checkSendFile(path);
  if (check != SendFileCheck::Ok) {
    appState.showError(sendFileCheckMessage(check), this);
    return nullptr;
  }
  if (pacedPlayback()) return makePlaybackSource(path);
  auto file = openSendFile(path);
  if (!file) return nullptr;  // gone since the checks: nothing to send
  return std::make_unique<WholeFileSource>(path, std::move(file));
}

// Flag and label change together, since onSend reads the flag to decide what a press of the button
// means.
void MainWindow::showSending(bool on) {
  sending = on;
  sendButton->SetLabel(on ? _("Stop") : _("Send"));
}

void MainWindow::onBrowseSendFile(wxCommandEvent&) {
  wxFileDialog chooser(this, _("Choose the file to send"), ".", wxEmptyString, "*.txt", 0);
  if (chooser.ShowModal() != wxID_OK) return;
  filePathBox->SetValue(chosenPath(chooser));
}

// No selection, -1, counts as the first interval. Playback uses this value too, as the cutting's
// noTimeLineSeconds.
int MainWindow::loopIntervalMs() const {
  return kLoopIntervals[std::max(0, intervalChoice->GetSelection())].value;
}
