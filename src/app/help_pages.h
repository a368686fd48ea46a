#pragma once
// Addresses of the pages behind the header links: the help page shipped with the program,
// opened as a file so that it works offline, and its "About" section for the maker's link.

#include <wx/string.h>

wxString helpPageUrl();
wxString homePageUrl();

// The help page that a program at programPath opens: the first that exists of the copy beside
// it, the installed copy (in the data folder next to its bin folder), and the source tree's.
wxString helpPagePathFor(const wxString& programPath);
