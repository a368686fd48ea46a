#include "app/help_pages.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString helpPagePathFor(const wxString& programPath) {
  const wxString programDir = wxFileName(programPath).GetPath();
  // Beside the program (the build copies it there); then where an installed program keeps its
  // data, relative to it so that any prefix works; then the copy in the source tree. The source
  // tree comes last: it may still exist where the package was built, older than what is installed.
  const wxFileName candidates[] = {
      wxFileName(programDir, "help.html"),
      wxFileName(programDir + wxFileName::GetPathSeparator() + EZZ_HELP_PAGE_INSTALLED),
      wxFileName(EZZ_HELP_PAGE_SOURCE),
  };
  for (wxFileName candidate : candidates) {
    candidate.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    if (candidate.FileExists()) return candidate.GetFullPath();
  }
  return EZZ_HELP_PAGE_SOURCE;
}

wxString helpPageUrl() {
  const wxString path = helpPagePathFor(wxStandardPaths::Get().GetExecutablePath());
  return wxFileName::FileNameToURL(wxFileName(path));
}

wxString homePageUrl() {
  return helpPageUrl() + "#about";
}
