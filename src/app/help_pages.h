#pragma once
// Addresses of the pages behind the header links: the help page shipped with the program,
// opened as a file so that it works offline, and its "About" section for the maker's link.

#include <wx/string.h>

wxString helpPageUrl();
wxString homePageUrl();
