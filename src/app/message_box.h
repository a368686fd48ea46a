#pragma once
// A message box as wxMessageBox shows it, whose window title always reads its caption.

#include <wx/string.h>

class wxWindow;

// Same styles and answers as wxMessageBox (wxOK, wxYES, wxNO, wxCANCEL, wxHELP).
int showMessageBox(const wxString& message, const wxString& caption, long style,
                   wxWindow* parent = nullptr);
