#pragma once
// The find bar over the receive views (Ctrl+F): the text to find, "n of m" beside it; Enter
// goes to the next match, Shift+Enter to the previous one, Escape closes the bar. Every match in
// the views is highlighted while the bar is open.

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxStaticText;
class wxTextCtrl;
class ReceiveTextCtrl;

class FindBar : public wxPanel {
 public:
  // views: every view that shows the matches; target: the one whose matches are counted and
  // visited (the one the user sees, or last clicked).
  FindBar(wxWindow* parent, std::vector<ReceiveTextCtrl*> views,
          std::function<ReceiveTextCtrl*()> target);

  void open();
  void close();
  // Goes to the next (or previous) match and updates "n of m".
  void step(bool forward);

  wxTextCtrl* field;
  wxStaticText* countLabel;

 private:
  void onText();
  void showCount(std::size_t current, std::size_t total);

  std::vector<ReceiveTextCtrl*> views;
  std::function<ReceiveTextCtrl*()> target;
};
