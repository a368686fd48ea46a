#pragma once
// The choice of built-in sample sentences for "Default Sentence Simulation". OK writes the
// ticked ones, one per line, into the main window's send box; the dialog never sends.

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class MainWindow;

class SentenceSelectionDialog : public wxDialog {
 public:
  explicit SentenceSelectionDialog(MainWindow* mainWindow);

  void onOk(wxCommandEvent& event);

  // In the order of creation (the grid fills row by row: left, right).
  std::array<wxCheckBox*, 20> sentenceBoxes{};

 private:
  void onCancel(wxCommandEvent& event);
  void onClose(wxCloseEvent& event);

  MainWindow* mainWindow;

  wxDECLARE_EVENT_TABLE();
};
