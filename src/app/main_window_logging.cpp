// The "Log COM 1" switch: asks where to log, then every text the receive panel shows is
// appended there until the box is unticked.

#include <wx/checkbox.h>
#include <wx/filedlg.h>

#include "app/app_state.h"
#include "app/chosen_path.h"
#include "app/main_window.h"

void MainWindow::onLogCom1(wxCommandEvent&) {
  if (!logCom1Box->IsChecked()) {
    appState.logEnabled = false;
    appState.logPath.clear();
    updateStampedLog();
    return;
  }
  wxFileDialog chooser(this, _("Save path to save Log File"), ".", "LogCOM1.txt", "*.txt",
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (chooser.ShowModal() == wxID_OK) {
    appState.logPath = chosenPath(chooser);
    appState.logEnabled = true;
  } else {
    appState.logEnabled = false;
    appState.logPath.clear();
    logCom1Box->SetValue(false);
  }
  updateStampedLog();
}
