#include "app/receive_text_ctrl_ui.h"

#include "app/wx_bytes.h"

ReceiveTextCtrl::ReceiveTextCtrl(wxWindow* parent, const wxSize& size)
    : wxTextCtrl(parent, 5014, wxEmptyString, wxDefaultPosition, size,
                 wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL) {}

void swallowMouseEvent(wxMouseEvent& event) {
  if (event.Entering() || event.Leaving()) event.Skip();
}

void ReceiveTextCtrl::appendBytes(std::string_view bytes) {
  bytes = untilZeroByte(bytes);
  if (bytes.empty()) return;
  if (bytes.size() > maxShownBytes) {
    // Only a tail can stay: the longest one that starts at a line start and fits (or simply
    // the last bytes when no line ends there).
    const std::size_t from = bytes.size() - maxShownBytes;
    const std::size_t lineEnd = bytes.find('\n', from - 1);
    bytes = bytes.substr(lineEnd == std::string_view::npos ? from : lineEnd + 1);
    Clear();
  } else {
    const std::size_t shown = static_cast<std::size_t>(GetLastPosition());
    if (shown + bytes.size() > maxShownBytes) dropOldestLines(shown + bytes.size() - maxShownBytes);
  }
  AppendText(bytesToWx(bytes));
  ShowPosition(GetLastPosition());
}

void ReceiveTextCtrl::dropOldestLines(std::size_t atLeast) {
  // Cut at the start of the line after the one that holds the last byte that must go; when
  // that is the last line, cut just those bytes. The control finds lines without copying its
  // text out, which would cost as much as the text is long.
  long column = 0;
  long line = 0;
  const long lastByteToGo = static_cast<long>(atLeast) - 1;
  long cut = static_cast<long>(atLeast);
  if (PositionToXY(lastByteToGo, &column, &line) && line + 1 < GetNumberOfLines())
    cut = XYToPosition(0, line + 1);
  Remove(0, cut);
}

std::string ReceiveTextCtrl::shownBytes() const {
  return wxToBytes(GetValue());
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(ReceiveTextCtrl, wxTextCtrl)
  EVT_MOUSE_EVENTS(ReceiveTextCtrl::onMouse)
wxEND_EVENT_TABLE()
