#include "app/help_pages.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

// Beside the program first (the build copies it there); else the copy in the source tree.
wxString helpPagePath() {
  const wxFileName besideProgram(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(),
                                 "help.html");
  if (besideProgram.FileExists()) return besideProgram.GetFullPath();
  return EZZ_HELP_PAGE_SOURCE;
}

}  // namespace

wxString helpPageUrl() {
  return wxFileName::FileNameToURL(wxFileName(helpPagePath()));
}

wxString homePageUrl() {
  return helpPageUrl() + "#about";
}
