#pragma once
// The file a user chose in a file dialog, exactly as chosen: a full path typed into the dialog
// (Ctrl+L) names its own folder, which the dialog's folder and file name do not tell.

#include <wx/filedlg.h>
#include <wx/filename.h>

inline wxString chosenPath(const wxFileDialog& chooser) {
  const wxString path = chooser.GetPath();
  if (!path.empty()) return path;
  // A dialog answered without being shown (the toolkit's testing hooks) has no path of its own.
  return wxFileName(chooser.GetDirectory(), chooser.GetFilename()).GetFullPath();
}
