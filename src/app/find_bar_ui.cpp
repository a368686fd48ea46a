/*
 * Searches the receive views and steps through the matches of one of them. Typing, or opening the
 * bar, hands the text to every view for highlighting; step() then asks the view that target()
 * returns at that moment for its matches and moves on from that view's selection. No current index
 * is stored, so stepping follows the user's clicks and a change of target.
 */
#include "app/find_bar_ui.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/control_ids.h"
#include "app/receive_text_ctrl_ui.h"
#include "app/wx_bytes.h"

FindBar::FindBar(wxWindow* parent, std::vector<ReceiveTextCtrl*> views,
                 std::function<ReceiveTextCtrl*()> target)
    : wxPanel(parent, wxID_ANY), views(std::move(views)), target(std::move(target)) {
  auto* label = new wxStaticText(this, wxID_ANY, _("Find:"));
  field = new wxTextCtrl(this, FindFieldId, wxEmptyString, wxDefaultPosition, wxSize(260, -1),
                         wxTE_PROCESS_ENTER);
  countLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
  field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { onText(); });
  field->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { step(!wxGetKeyState(WXK_SHIFT)); });
  // Enter and Escape reach the field before the window's own keys (Escape would close it).
  field->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Escape and Enter are not skipped, so they stop here; other keys must be skipped or nothing
    // could be typed into the field.
    if (event.GetKeyCode() == WXK_ESCAPE) {
      close();
    } else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
      step(!event.ShiftDown());
    } else {
      event.Skip();
    }
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
  row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  row->Add(countLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
  SetSizer(row);
  Hide();
}

void FindBar::open() {
  Show();
  GetParent()->Layout();
  field->SetFocus();
  field->SelectAll();
  // close() emptied the search text of the views while the field kept its own, so it has to be
  // handed out again.
  onText();
}

void FindBar::close() {
  for (ReceiveTextCtrl* view : views) view->setFindText({});
  Hide();
  GetParent()->Layout();
  target()->SetFocus();
}

void FindBar::onText() {
  const std::string text = wxToBytes(field->GetValue());
  for (ReceiveTextCtrl* view : views) view->setFindText(text);
  const std::size_t total = target()->findMatches().size();
  // The count starts at 0 because typing moves to no match yet; step() shows the first number.
  showCount(0, total);
}

void FindBar::step(bool forward) {
  ReceiveTextCtrl* view = target();
  const std::vector<ReceiveTextCtrl::Offset> matches = view->findMatches();
  if (matches.empty()) {
    showCount(0, 0);
    return;
  }
  // From the selection (the match shown last): the next match after its start, or the last one
  // before it; both wrap around.
  const ReceiveTextCtrl::Offset at = view->selectionStart();
  // With matches at 10, 40 and 70 and the one at 40 selected, forward finds index 2 ("3 of 3") and
  // backward index 0 ("1 of 3").
  std::size_t index;
  if (forward) {
    // With a bare caret at 40, the match there has not been visited yet, so lower_bound lets it
    // count as the next one; with a selection, upper_bound steps past it.
    const auto next = view->selectedBytes().empty()
                          ? std::lower_bound(matches.begin(), matches.end(), at)
                          : std::upper_bound(matches.begin(), matches.end(), at);
    index = next == matches.end() ? 0 : static_cast<std::size_t>(next - matches.begin());
  } else {
    const auto before = std::lower_bound(matches.begin(), matches.end(), at);
    index = before == matches.begin() ? matches.size() - 1
                                      : static_cast<std::size_t>(before - matches.begin()) - 1;
  }
  view->showMatch(matches[index]);
  showCount(index + 1, matches.size());
}

void FindBar::showCount(std::size_t current, std::size_t total) {
  countLabel->SetLabel(wxString::Format(_("%zu of %zu"), current, total));
}
