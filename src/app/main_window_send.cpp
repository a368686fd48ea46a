// Send and Stop: the checks of the active form, a single send in this thread, or the timed
// sender for a loop; and the file chooser of the file form.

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
#include "transmit/send_preparation.h"
#include "transmit/send_source.h"
#include "transmit/timed_sender.h"

void MainWindow::onSend(wxCommandEvent&) {
  if (!link.connected()) {
    appState.showError(kNotConnectedMessage, this);
    return;
  }
  if (sending) {
    link.requestStop();
    sendButton->SetLabel(_("Send"));
    sending = false;
    return;
  }

  if (simulateMode) {
    startSimulatedReceiver();
    return;
  }

  std::string bytes;
  std::string path;
  std::unique_ptr<TextModeReader> file;
  if (!fileMode) {
    const std::string text = wxToBytes(sendTextBox->GetValue());
    if (text.empty()) {
      appState.showError(kEmptyTextMessage, this);
      return;
    }
    bytes = expandLineEnds(text);
  } else {
    path = std::string(filePathBox->GetValue().fn_str());
    const SendFileCheck check = checkSendFile(path);
    if (check != SendFileCheck::Ok) {
      appState.showError(sendFileCheckMessage(check), this);
      return;
    }
    file = openSendFile(path);
    if (!file) return;  // gone since the checks: nothing to send
  }
  std::unique_ptr<SendSource> source;
  if (usesSourceSender()) {
    source = makeSendSource(std::move(bytes), path, std::move(file));
    if (!source) return;
  }

  link.waitForSender();
  sendButton->SetLabel(_("Stop"));
  sending = true;
  link.stopSending = false;
  if (source) {
    startSourceSend(std::move(source));
    return;
  }

  if (loopBox->IsChecked()) {
    SenderParams params;
    params.fileMode = fileMode;
    params.window = this;
    params.port = link.portRecord();
    params.intervalMs = intervalFromItem(wxToBytes(intervalChoice->GetStringSelection()));
    if (fileMode) {
      params.file = std::move(file);
      params.path = path;
    } else {
      params.text = std::move(bytes);
    }
    if (!startSender(link, std::move(params))) appState.showError(kThreadFailedMessage, this);
    return;
  }

  // A single send holds the window until the last byte has gone to the port.
  {
    const wxBusyCursor busy;
    PostTarget* echo = echoBox->IsChecked() ? this : nullptr;
    if (fileMode && sendFileBlocks(*file, *link.portRecord(), echo, link) == 1)
      waitForLine(*link.portRecord(), link.stopCheck());
    else if (!fileMode)
      sendTextOnce(link, bytes, echo);
  }
  sendButton->SetLabel(_("Send"));
  sending = false;
}

void MainWindow::onBrowseSendFile(wxCommandEvent&) {
  wxFileDialog chooser(this, _("Choose the file to send"), ".", wxEmptyString, "*.txt", 0);
  if (chooser.ShowModal() != wxID_OK) return;
  filePathBox->SetValue(chosenPath(chooser));
}
