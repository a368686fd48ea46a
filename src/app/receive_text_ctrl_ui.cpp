#include "app/receive_text_ctrl_ui.h"
#include "app/control_ids.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int margin = 3;

// What a byte looks like in a view: ISO-8859-1, except the control bytes, which the toolkit
// cannot draw and which show as their control pictures (a zero byte is "␀").
wxUniChar displayChar(unsigned char byte) {
  if (byte == '\t') return ' ';
  if (byte < 0x20) return wxUniChar(0x2400u + byte);
  if (byte == 0x7F) return wxUniChar(0x2421u);
  return wxUniChar(static_cast<unsigned int>(byte));
}

wxString displayText(std::string_view bytes, bool keepLineEnds) {
  wxString shown;
  shown.reserve(bytes.size());
  for (const char byte : bytes) {
    if (keepLineEnds && (byte == '\n' || byte == '\r'))
      shown += byte;
    else
      shown += displayChar(static_cast<unsigned char>(byte));
  }
  return shown;
}

// The widths of the 256 byte pictures in the view's font; rows are wrapped with them, so a
// line is measured without asking the toolkit to lay it out.
const std::array<int, 256>& charWidths(wxDC& dc) {
  static wxFont measuredFont;
  static std::array<int, 256> widths{};
  if (!measuredFont.IsOk() || measuredFont != dc.GetFont()) {
    measuredFont = dc.GetFont();
    for (int byte = 0; byte < 256; ++byte)
      widths[byte] = dc.GetTextExtent(wxString(displayChar(static_cast<unsigned char>(byte)))).x;
  }
  return widths;
}

struct Row {
  std::uint64_t from;
  std::uint64_t to;
};

}  // namespace

ReceiveTextCtrl::ReceiveTextCtrl(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, ReceivePanelId, wxDefaultPosition, size, wxVSCROLL | wxBORDER_THEME) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(*wxWHITE);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void swallowMouseEvent(wxMouseEvent& event) {
  if (event.Entering() || event.Leaving()) event.Skip();
}

bool ReceiveTextCtrl::SetForegroundColour(const wxColour& colour) {
  // Only the colour of what comes next: the view draws its text itself.
  return wxWindowBase::SetForegroundColour(colour);
}

bool ReceiveTextCtrl::SetFont(const wxFont& font) {
  const bool changed = wxWindow::SetFont(font);
  charHeight = std::max(1, GetCharHeight());
  return changed;
}

void ReceiveTextCtrl::appendBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  const wxColour colour = GetForegroundColour();
  if (runs.empty() || runs.back().colour != colour) runs.push_back({end, colour});
  text.append(bytes);
  for (std::size_t newline = bytes.find('\n'); newline != std::string_view::npos;
       newline = bytes.find('\n', newline + 1))
    lineStarts.push_back(end + newline + 1);
  end += bytes.size();
  if (end - lineStarts.front() > maxShownBytes) dropBefore(end - maxShownBytes);
  followEnd = true;
  updateScrollbar();
  Refresh(false);
}

void ReceiveTextCtrl::dropBefore(Offset limit) {
  // The first line start at or after the limit; when no line starts there, the last bytes.
  while (!lineStarts.empty() && lineStarts.front() < limit) {
    lineStarts.pop_front();
    ++droppedLines;
  }
  if (lineStarts.empty()) lineStarts.push_front(limit);
  const Offset first = lineStarts.front();
  while (runs.size() > 1 && runs[1].from <= first) runs.pop_front();
  // The bytes before the view are given back in big steps, so each byte is moved once or twice.
  if (first - base > maxShownBytes) {
    text.erase(0, first - base);
    base = first;
  }
}

void ReceiveTextCtrl::Clear() {
  text.clear();
  base = end = 0;
  lineStarts.assign(1, 0);
  runs.clear();
  droppedLines = topLine = 0;
  followEnd = true;
  updateScrollbar();
  Refresh(false);
}

std::string ReceiveTextCtrl::shownBytes() const {
  return std::string(bytesBetween(lineStarts.front(), end));
}

wxString ReceiveTextCtrl::shownText() const {
  return displayText(bytesBetween(lineStarts.front(), end), true);
}

std::string_view ReceiveTextCtrl::bytesBetween(Offset from, Offset to) const {
  return std::string_view(text).substr(from - base, to - from);
}

ReceiveTextCtrl::Offset ReceiveTextCtrl::lineEnd(std::size_t line) const {
  return line + 1 < lineStarts.size() ? lineStarts[line + 1] : end;
}

int ReceiveTextCtrl::visibleRows() const {
  return std::max(1, GetClientSize().y / charHeight);
}

void ReceiveTextCtrl::updateScrollbar() {
  const int lines = static_cast<int>(lineStarts.size());
  const int rows = visibleRows();
  const int position = followEnd ? std::max(0, lines - rows)
                                 : static_cast<int>(std::max(topLine, droppedLines) - droppedLines);
  if (GetScrollPos(wxVERTICAL) != position || GetScrollRange(wxVERTICAL) != lines ||
      GetScrollThumb(wxVERTICAL) != rows)
    SetScrollbar(wxVERTICAL, position, rows, lines);
}

void ReceiveTextCtrl::onScroll(wxScrollWinEvent& event) {
  const int lines = static_cast<int>(lineStarts.size());
  const int rows = visibleRows();
  const int last = std::max(0, lines - rows);
  int position = GetScrollPos(wxVERTICAL);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_TOP)
    position = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    position = last;
  else if (type == wxEVT_SCROLLWIN_LINEUP)
    --position;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    ++position;
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    position -= rows;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    position += rows;
  else
    position = event.GetPosition();
  position = std::clamp(position, 0, last);
  followEnd = position >= last;
  topLine = droppedLines + static_cast<std::uint64_t>(position);
  updateScrollbar();
  Refresh(false);
}

void ReceiveTextCtrl::onSize(wxSizeEvent& event) {
  updateScrollbar();
  Refresh(false);
  event.Skip();
}

void ReceiveTextCtrl::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(GetFont());
  const std::array<int, 256>& widths = charWidths(dc);
  const int rowHeight = std::max(1, dc.GetCharHeight());
  const wxSize client = GetClientSize();
  const int width = std::max(widths['W'], client.x - 2 * margin);
  const std::size_t rowsWanted = static_cast<std::size_t>(client.y / rowHeight + 1);

  // A line wraps at the character that would pass the right edge.
  auto rowsOfLine = [&](std::size_t line) {
    const Offset from = lineStarts[line];
    const std::string_view bytes = bytesBetween(from, lineEnd(line));
    std::size_t length = bytes.size();
    while (length > 0 && (bytes[length - 1] == '\n' || bytes[length - 1] == '\r')) --length;
    std::vector<Row> rows;
    Offset rowStart = from;
    int x = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int w = widths[static_cast<unsigned char>(bytes[i])];
      if (x + w > width && from + i > rowStart) {
        rows.push_back({rowStart, from + i});
        rowStart = from + i;
        x = 0;
      }
      x += w;
    }
    rows.push_back({rowStart, from + length});
    return rows;
  };

  std::vector<Row> rows;
  const std::size_t lines = lineStarts.size();
  if (followEnd) {
    for (std::size_t line = lines; line-- > 0 && rows.size() < rowsWanted;) {
      std::vector<Row> lineRows = rowsOfLine(line);
      rows.insert(rows.begin(), lineRows.begin(), lineRows.end());
    }
  } else {
    const std::size_t first = std::max(topLine, droppedLines) - droppedLines;
    for (std::size_t line = first; line < lines && rows.size() < rowsWanted; ++line) {
      std::vector<Row> lineRows = rowsOfLine(line);
      rows.insert(rows.end(), lineRows.begin(), lineRows.end());
    }
  }

  // Following the end, the last row sits at the bottom; else the first row at the top.
  int y = followEnd ? client.y - static_cast<int>(rows.size()) * rowHeight : 0;
  for (const Row& row : rows) {
    int x = margin;
    Offset segmentStart = row.from;
    while (segmentStart < row.to) {
      auto run = std::upper_bound(runs.begin(), runs.end(), segmentStart,
                                  [](Offset at, const ColourRun& r) { return at < r.from; });
      const wxColour colour = run == runs.begin() ? GetForegroundColour() : std::prev(run)->colour;
      const Offset segmentEnd = run == runs.end() ? row.to : std::min(row.to, run->from);
      const std::string_view bytes = bytesBetween(segmentStart, segmentEnd);
      dc.SetTextForeground(colour);
      dc.DrawText(displayText(bytes, false), x, y);
      for (const char byte : bytes) x += widths[static_cast<unsigned char>(byte)];
      segmentStart = segmentEnd;
    }
    y += rowHeight;
  }
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(ReceiveTextCtrl, wxWindow)
  EVT_MOUSE_EVENTS(ReceiveTextCtrl::onMouse)
  EVT_PAINT(ReceiveTextCtrl::onPaint)
  EVT_SIZE(ReceiveTextCtrl::onSize)
  EVT_SCROLLWIN(ReceiveTextCtrl::onScroll)
wxEND_EVENT_TABLE()
