#pragma once
// One text view of the receive panel: read-only, plain (one colour for all its text), deaf to the
// mouse, and bounded so that a monitor left running for hours does not slow the window to a halt.

#include <wx/textctrl.h>

#include <cstddef>
#include <string>
#include <string_view>

// Lets only entering and leaving the window go on; every other mouse event is swallowed, so
// clicks, selection and the wheel do nothing. Shared by the receive panel and its views.
void swallowMouseEvent(wxMouseEvent& event);

class ReceiveTextCtrl : public wxTextCtrl {
 public:
  // The view keeps this much of its latest text; older whole lines are dropped.
  static constexpr std::size_t maxShownBytes = 1 << 20;

  ReceiveTextCtrl(wxWindow* parent, const wxSize& size);

  // Appends the bytes up to the first zero byte and brings the end into view.
  void appendBytes(std::string_view bytes);

  // The shown text as bytes.
  std::string shownBytes() const;

 private:
  void onMouse(wxMouseEvent& event) { swallowMouseEvent(event); }
  void dropOldestLines(std::size_t atLeast);

  wxDECLARE_EVENT_TABLE();
};
