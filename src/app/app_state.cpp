#include "app/app_state.h"

#include <wx/msgdlg.h>

#include "receive/receive_log.h"

AppState appState;

void AppState::showError(const wxString& message, wxWindow* parent) const {
  wxMessageBox(message, _("Error"), wxICON_ERROR, parent);
}

void AppState::appendToLog(std::string_view text) const {
  if (logTimestamps) return;
  // A path is a file name, not data: it takes the file system's encoding.
  ::appendToLog(std::string(logPath.fn_str()), text);
}

void AppState::appendLogBytes(std::string_view bytes) const {
  if (logTimestamps) return;
  ::appendLogBytes(std::string(logPath.fn_str()), bytes);
}

wxFont makeTitleFont(wxFontWeight weight) {
  return wxFont(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, false, "Tahoma");
}
