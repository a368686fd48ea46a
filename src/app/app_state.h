#pragma once
// Process-wide state of the program: the receive-log switch and path, the accent colour, and the
// error box every handler uses.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <string_view>

class wxWindow;

class AppState {
 public:
  bool logEnabled = false;
  wxString logPath;
  // The log holds the received lines alone, each after its receive time (written by the window
  // as the bytes arrive); appendToLog then writes nothing.
  bool logTimestamps = false;

  // Modal box with the caption "Error" and the error icon.
  void showError(const wxString& message, wxWindow* parent) const;

  // Appends the text to the log at logPath in text mode; a file that cannot be opened is
  // skipped without a word.
  void appendToLog(std::string_view text) const;
  // The same for bytes already in the log's form (received UBX frames kept exactly).
  void appendLogBytes(std::string_view bytes) const;

  wxColour getAccentColour() const { return accentColour; }

 private:
  wxColour accentColour{15, 95, 165};
};

extern AppState appState;

wxFont makeTitleFont(wxFontWeight weight);
