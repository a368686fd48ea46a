/*
 * Draws and runs a read-only view of received bytes on top of two stores: history takes everything
 * appended, shown takes the lines the filter lets through. An append goes to history and, unless
 * paused, catchUp copies what lies past forwarded into shown; a changed filter or a resume
 * rebuilds shown from history. Offsets and line numbers go on counting over trimmed text, so they
 * are clamped to what is still kept before use. Painting wraps the visible lines into paintedRows,
 * and the mouse code looks positions up in those rows. The scroll position is either "follow the
 * end" or the number of the top line.
 */
#include "app/receive_text_ctrl_ui.h"
#include "app/control_ids.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace {

// Pixels kept free beside the text. Wrapping takes it off both sides, and xOf, offsetAt and the
// drawing all start from it, so they must keep using the same value.
constexpr int margin = 3;

// What a byte looks like in a view: ISO-8859-1, except the control bytes, which the toolkit
// cannot draw and which show as their control pictures (a zero byte is "␀").
wxUniChar displayChar(unsigned char byte) {
  // Has to come before the control byte test. A tab is one plain space, without tab stops, so that
  // a byte's width never depends on where it stands.
  if (byte == '\t') return ' ';
  // The control pictures follow the byte values: CR, 0x0D, becomes U+240D. 0x7F lies outside that
  // run and gets its own picture.
  if (byte < 0x20) return wxUniChar(0x2400u + byte);
  if (byte == 0x7F) return wxUniChar(0x2421u);
  return wxUniChar(static_cast<unsigned int>(byte));
}

// With keepLineEnds, CR and LF stay as they are, for text that is read elsewhere. Without it, as
// rows are drawn, they become pictures too, and every byte gives exactly one character.
wxString displayText(std::string_view bytes, bool keepLineEnds) {
  wxString shownText;
  shownText.reserve(bytes.size());
  for (const char byte : bytes) {
    if (keepLineEnds && (byte == '\n' || byte == '\r'))
      shownText += byte;
    else
      shownText += displayChar(static_cast<unsigned char>(byte));
  }
  return shownText;
}

// The widths of the 256 byte pictures in the view's font; rows are wrapped with them, so a
// line is measured without asking the toolkit to lay it out.
const std::array<int, 256>& charWidths(wxDC& dc) {
  // One table shared by all views, measured again only when the font differs from the last one.
  // The returned reference therefore holds the widths of the font asked for last.
  static wxFont measuredFont;
  static std::array<int, 256> widths{};
  if (!measuredFont.IsOk() || measuredFont != dc.GetFont()) {
    measuredFont = dc.GetFont();
    for (int byte = 0; byte < 256; ++byte)
      widths[byte] = dc.GetTextExtent(wxString(displayChar(static_cast<unsigned char>(byte)))).x;
  }
  return widths;
}

bool isLineEnd(char byte) {
  return byte == '\n' || byte == '\r';
}

// What a double-click selects: a field of a sentence, a word of a description.
bool isWordByte(char byte) {
  // isalnum is undefined for negative values, hence the unsigned byte. From 0xC0 up lie the
  // accented letters of ISO-8859-1. Commas, "$" and "*" are not word bytes, so they bound the
  // fields of a sentence.
  const auto c = static_cast<unsigned char>(byte);
  return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c >= 0xC0;
}

// Lowers A to Z only, whatever the locale; bytes from 0x80 up stay as they are, so a search tells
// "É" from "é".
char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Starts above wxID_HIGHEST to keep clear of the toolkit's own ids.
enum MenuId { CopyMenuId = wxID_HIGHEST + 700, SelectAllMenuId, SaveViewMenuId, ClearMenuId };

}  // namespace

ReceiveTextCtrl::ReceiveTextCtrl(wxWindow* parent, const wxSize& size)
    : wxWindow(parent, ReceivePanelId, wxDefaultPosition, size, wxVSCROLL | wxBORDER_THEME) {
  // wxAutoBufferedPaintDC needs this style. The toolkit then erases nothing, and onPaint has to
  // fill the whole background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(*wxWHITE);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  SetCursor(wxCursor(wxCURSOR_IBEAM));
}

// appendBytes reads this colour back and stores it with the bytes, so it must be set before the
// append it is meant for.
bool ReceiveTextCtrl::SetForegroundColour(const wxColour& colour) {
  // Only the colour of what comes next: the view draws its text itself.
  return wxWindowBase::SetForegroundColour(colour);
}

bool ReceiveTextCtrl::SetFont(const wxFont& font) {
  const bool changed = wxWindow::SetFont(font);
  // As the rows are drawn: by a device context with the font.
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  // Never 0, since visibleRows and onPaint divide by it.
  charHeight = std::max(1, dc.GetCharHeight());
  return changed;
}

void ReceiveTextCtrl::appendBytes(std::string_view bytes, std::string_view subject) {
  if (bytes.empty()) return;
  // Stored even while paused: resuming rebuilds the view from the history.
  history.append(bytes, GetForegroundColour(), subject);
  if (paused) return;
  catchUp();
  // An append brings the view back to the end even when the user had scrolled up.
  followEnd = true;
  // One update of the scrollbar for a whole batch of appends, when the toolkit is idle again.
  Refresh(false);
  if (!updatePending) {
    // Stays set until the queued call has run, so ten appends in one event handler queue a single
    // scrollbar update.
    updatePending = true;
    CallAfter([this] {
      updatePending = false;
      updateScrollbar();
    });
  }
}

// Walks the history from forwarded on, line by line, and copies what passes into shown. It can be
// called after any append, as it does only what is new.
void ReceiveTextCtrl::catchUp() {
  const bool everything = filter.showsEverything();
  if (forwarded < history.begin()) {
    // Bytes went from the history before they were shown (one append longer than the bound):
    // unfiltered, the view too keeps only what the history still has.
    if (everything) shown.dropAll();
    forwarded = history.begin();
  }
  for (std::size_t line = history.lineOf(forwarded); line < history.lines(); ++line) {
    // Unfiltered, a line may already be shown in part. If "$GPG" came first and "GA" follows, the
    // first call forwards 4 bytes and the second goes on at the fifth, in the same line.
    const Offset from = std::max(forwarded, history.lineStart(line));
    const Offset to = history.lineEnd(line);
    // The history's last line counts as unfinished. Under a filter forwarded stays at its start,
    // and the line is judged in a later call, once another line follows it.
    const bool finished = line + 1 < history.lines();
    // A filter judges a line once it is whole.
    if (from == to || (!finished && !everything)) break;
    if (everything || filter.matches(history.subjectOf(line))) {
      const std::string_view subject = history.saidOf(line);
      // A line can hold several colours, so it is copied run by run. A colour run may reach beyond
      // the line, which is why its end is cut to the line's.
      for (Offset at = from; at < to;) {
        Offset runEnd = to;
        const wxColour& colour = history.colourAt(at, &runEnd);
        runEnd = std::min(runEnd, to);
        shown.append(history.bytes(at, runEnd), colour, subject);
        at = runEnd;
      }
    }
    // Moves past refused lines too; they are judged again only when refill sets forwarded back.
    forwarded = to;
  }
}

void ReceiveTextCtrl::refill() {
  shown.clear();
  // The old selection's offsets belong to the content just dropped.
  anchor = caret = 0;
  // Only what the history still keeps can come back; trimmed lines are gone under any filter.
  forwarded = history.begin();
  catchUp();
  followEnd = true;
  updateView();
}

void ReceiveTextCtrl::setFilter(const SentenceFilter& newFilter) {
  filter = newFilter;
  // While paused the new filter is only stored, and the refill on resuming applies it.
  if (!paused) refill();
}

void ReceiveTextCtrl::setPaused(bool pause) {
  // A repeated call must not refill, as that would drop the selection and jump to the end.
  if (paused == pause) return;
  paused = pause;
  if (!paused) refill();
}

// Empties both stores, also while paused. The filter, the pause and the find text stay in force.
void ReceiveTextCtrl::Clear() {
  history.clear();
  shown.clear();
  forwarded = anchor = caret = 0;
  topLine = 0;
  followEnd = true;
  updateView();
}

void ReceiveTextCtrl::updateView() {
  updateScrollbar();
  Refresh(false);
}

std::string ReceiveTextCtrl::shownBytes() const {
  return std::string(shown.bytes(shown.begin(), shown.end()));
}

wxString ReceiveTextCtrl::shownText() const {
  return displayText(shown.bytes(shown.begin(), shown.end()), true);
}

// from becomes the anchor and to the caret, in either order; readers sort them. Keeping the order
// lets a drag or Shift+click extend the selection to either side of the anchor.
void ReceiveTextCtrl::select(Offset from, Offset to) {
  anchor = std::clamp(from, shown.begin(), shown.end());
  caret = std::clamp(to, shown.begin(), shown.end());
  Refresh(false);
}

void ReceiveTextCtrl::selectAll() {
  select(shown.begin(), shown.end());
}

std::string ReceiveTextCtrl::selectedBytes() const {
  // What was trimmed away is no longer selected.
  const Offset from = std::clamp(std::min(anchor, caret), shown.begin(), shown.end());
  // When both ends have been trimmed away, both clamp to the beginning and the result is empty.
  const Offset to = std::clamp(std::max(anchor, caret), shown.begin(), shown.end());
  return std::string(shown.bytes(from, to));
}

// Control bytes are copied as their pictures, and "A", CR, LF, "B", CR, "C" becomes three lines
// divided by single "\n".
wxString ReceiveTextCtrl::selectedText() const {
  const std::string bytes = selectedBytes();
  wxString text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!isLineEnd(bytes[i])) {
      text += displayChar(static_cast<unsigned char>(bytes[i]));
      continue;
    }
    // CR LF, LF or a lone CR at a line end: one "\n".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    text += '\n';
  }
  return text;
}

void ReceiveTextCtrl::copySelection() const {
  const wxString text = selectedText();
  // An empty selection leaves the clipboard's content alone.
  if (text.empty()) return;
  wxClipboardLocker locker;
  // The clipboard can be held by another program; then nothing is copied.
  if (!locker) return;
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(text));
  // Lets the text outlive the program on the clipboard.
  wxTheClipboard->Flush();
}

bool ReceiveTextCtrl::saveShownBytes(const wxString& path) const {
  // Binary mode keeps the line ends as received, where text mode on Windows would turn LF into CR
  // LF.
  std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
  const std::string_view bytes = shown.bytes(shown.begin(), shown.end());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is tested, because a full disk may show only when the buffer is
  // flushed. A failed open leaves the stream failed as well, so one test covers opening, writing
  // and closing.
  out.close();
  return static_cast<bool>(out);
}

// Bytes can go on arriving while the dialog is open; the file gets what is shown once it has been
// closed.
void ReceiveTextCtrl::saveViewAs() {
  wxFileDialog dialog(this, _("Save View As"), wxEmptyString, "received.txt",
                      _("Text files (*.txt)|*.txt|All files (*)|*"),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return;
  if (!saveShownBytes(dialog.GetPath()))
    wxMessageBox(_("The file cannot be written: ") + dialog.GetPath(), _("Error"),
                 wxOK | wxICON_ERROR, this);
}

void ReceiveTextCtrl::setFindText(const std::string& text) {
  findText.clear();
  // Lowered once here, so the search lowers only the shown side.
  for (const char c : text) findText += lowered(c);
  Refresh(false);
}

std::vector<ReceiveTextCtrl::Offset> ReceiveTextCtrl::findMatches() const {
  std::vector<Offset> matches;
  if (findText.empty()) return matches;
  const std::string_view bytes = shown.bytes(shown.begin(), shown.end());
  auto at = bytes.begin();
  while (true) {
    at = std::search(at, bytes.end(), findText.begin(), findText.end(),
                     [](char a, char b) { return lowered(a) == b; });
    if (at == bytes.end()) break;
    matches.push_back(shown.begin() + static_cast<Offset>(at - bytes.begin()));
    // One byte on, not one match on, so overlapping matches count: "aa" in "aaaa" is found at 0, 1
    // and 2. The offsets come out in ascending order, which the binary search in onPaint relies
    // on.
    ++at;
  }
  return matches;
}

void ReceiveTextCtrl::showMatch(Offset at) {
  select(at, at + findText.size());
  const std::uint64_t line = shown.droppedLines() + shown.lineOf(at);
  const std::uint64_t rows = static_cast<std::uint64_t>(visibleRows());
  scrollToLine(line > rows / 2 ? line - rows / 2 : 0);
}

// Takes a line number with the dropped lines counted, and accepts any value. With 1000 lines
// dropped, 50 kept and 20 visible rows, the top line may lie from 1000 to 1030.
void ReceiveTextCtrl::scrollToLine(std::uint64_t line) {
  const std::uint64_t first = shown.droppedLines();
  const std::uint64_t last = first + static_cast<std::uint64_t>(std::max<int>(
                                         0, static_cast<int>(shown.lines()) - visibleRows()));
  topLine = std::clamp(line, first, last);
  // Reaching the last position turns following on again, and any position above it turns it off.
  // When all lines fit, first and last are equal and the view always follows.
  followEnd = topLine >= last;
  updateView();
}

int ReceiveTextCtrl::visibleRows() const {
  return std::max(1, GetClientSize().y / charHeight);
}

void ReceiveTextCtrl::updateScrollbar() {
  const int lines = static_cast<int>(shown.lines());
  const int rows = visibleRows();
  const std::uint64_t dropped = shown.droppedLines();
  // The scrollbar counts from the first kept line. topLine may have been trimmed away meanwhile,
  // and the maximum keeps the unsigned difference from wrapping.
  const int position = followEnd ? std::max(0, lines - rows)
                                 : static_cast<int>(std::max(topLine, dropped) - dropped);
  if (GetScrollPos(wxVERTICAL) != position || GetScrollRange(wxVERTICAL) != lines ||
      GetScrollThumb(wxVERTICAL) != rows)
    SetScrollbar(wxVERTICAL, position, rows, lines);
}

void ReceiveTextCtrl::onScroll(wxScrollWinEvent& event) {
  const int rows = visibleRows();
  int position = GetScrollPos(wxVERTICAL);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_TOP)
    position = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    position = static_cast<int>(shown.lines());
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
  // Back from the scrollbar's count to line numbers. A line up at position 0 gives -1, which the
  // cast would turn into a huge number; positions past the end are left to scrollToLine.
  scrollToLine(shown.droppedLines() + static_cast<std::uint64_t>(std::max(0, position)));
}

void ReceiveTextCtrl::onSize(wxSizeEvent& event) {
  updateView();
  event.Skip();
}

// A line wraps at the character that would pass the right edge; rows get their y when drawn.
std::vector<ReceiveTextCtrl::Row> ReceiveTextCtrl::rowsOfLine(std::size_t line, const int* widths,
                                                              int width) const {
  const Offset from = shown.lineStart(line);
  const std::string_view bytes = shown.bytes(from, shown.lineEnd(line));
  // Rows end before the line end, so a row whose end is followed by CR or LF is the last of its
  // line.
  std::size_t length = bytes.size();
  while (length > 0 && isLineEnd(bytes[length - 1])) --length;
  std::vector<Row> rows;
  Offset rowStart = from;
  int x = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int w = widths[static_cast<unsigned char>(bytes[i])];
    // The second condition gives each row at least one character, however narrow the view. With a
    // width of 25 and characters 10 wide, the third would reach 30, so a row holds two.
    if (x + w > width && from + i > rowStart) {
      rows.push_back({rowStart, from + i, 0});
      rowStart = from + i;
      x = 0;
    }
    x += w;
  }
  // An empty line still gives one empty row, so blank lines keep their height.
  rows.push_back({rowStart, from + length, 0});
  return rows;
}

// Offsets outside the row give its left or right text edge, so a selection or match over several
// rows is cut to each.
int ReceiveTextCtrl::xOf(const Row& row, Offset offset, const int* widths) const {
  int x = margin;
  for (const char byte : shown.bytes(row.from, std::clamp(offset, row.from, row.to)))
    x += widths[static_cast<unsigned char>(byte)];
  return x;
}

void ReceiveTextCtrl::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(GetFont());
  const int* widths = charWidths(dc).data();
  const int rowHeight = charHeight;
  const wxSize client = GetClientSize();
  const int width = std::max(widths['W'], client.x - 2 * margin);
  // One more than fits, for the row cut by the edge: 105 pixels at a row height of 20 give 5 + 1
  // rows. Following the end, the 6 rows then start at y = -15.
  const std::size_t rowsWanted = static_cast<std::size_t>(client.y / rowHeight + 1);

  // Kept after painting, because offsetAt finds the row under the mouse in it.
  std::vector<Row>& rows = paintedRows;
  rows.clear();
  const std::size_t lines = shown.lines();
  if (followEnd) {
    // From the last line upwards, so only lines near the end are wrapped. The last line taken may
    // wrap into more rows than wanted; the surplus ends up above the top edge.
    for (std::size_t line = lines; line-- > 0 && rows.size() < rowsWanted;) {
      std::vector<Row> lineRows = rowsOfLine(line, widths, width);
      rows.insert(rows.begin(), lineRows.begin(), lineRows.end());
    }
  } else {
    const std::size_t first = std::max(topLine, shown.droppedLines()) - shown.droppedLines();
    for (std::size_t line = first; line < lines && rows.size() < rowsWanted; ++line) {
      std::vector<Row> lineRows = rowsOfLine(line, widths, width);
      rows.insert(rows.end(), lineRows.begin(), lineRows.end());
    }
  }

  // Following the end, the last row sits at the bottom; else the first row at the top.
  int y = followEnd ? client.y - static_cast<int>(rows.size()) * rowHeight : 0;
  const Offset selectedFrom = std::min(anchor, caret);
  const Offset selectedTo = std::max(anchor, caret);
  const wxColour selectionBack = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour selectionText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  const std::vector<Offset> matches =
      findText.empty() || rows.empty() ? std::vector<Offset>() : findMatches();
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (Row& row : rows) {
    row.y = y;
    // Matches of the find bar, then the selection, under the text.
    dc.SetBrush(wxBrush(wxColour(255, 230, 110)));
    // Starts one match length before the row, so a match begun in the row above and reaching into
    // this one is marked here too. The comparison keeps the unsigned subtraction from wrapping
    // near offset 0.
    auto match = std::lower_bound(matches.begin(), matches.end(),
                                  row.from > findText.size() ? row.from - findText.size() : 0);
    for (; match != matches.end() && *match < row.to; ++match) {
      const int left = xOf(row, *match, widths);
      dc.DrawRectangle(left, y, xOf(row, *match + findText.size(), widths) - left, rowHeight);
    }
    // A selected line end lies at row.to, hence "<=": a selection of nothing but the line end
    // still marks its row.
    const bool selectedRow =
        selectedFrom < selectedTo && selectedFrom <= row.to && selectedTo > row.from;
    if (selectedRow) {
      const int left = xOf(row, selectedFrom, widths);
      // A selected line end shows as a little room after the row's text.
      const int right = xOf(row, selectedTo, widths) + (selectedTo > row.to ? widths[' '] : 0);
      dc.SetBrush(wxBrush(selectionBack));
      dc.DrawRectangle(left, y, right - left, rowHeight);
    }
    int x = margin;
    // Draws the row in segments, cut where the colour or the selection changes. In a row from 0 to
    // 20 of one colour with 5 to 8 selected, these are 0 to 5, 5 to 8 and 8 to 20.
    for (Offset at = row.from; at < row.to;) {
      Offset runEnd = row.to;
      wxColour colour = shown.colourAt(at, &runEnd);
      if (!colour.IsOk()) colour = GetForegroundColour();
      Offset segmentEnd = std::min(runEnd, row.to);
      const bool selected = at >= selectedFrom && at < selectedTo;
      if (!selected && selectedFrom > at) segmentEnd = std::min(segmentEnd, selectedFrom);
      if (selected) segmentEnd = std::min(segmentEnd, selectedTo);
      const std::string_view bytes = shown.bytes(at, segmentEnd);
      dc.SetTextForeground(selected ? selectionText : colour);
      dc.DrawText(displayText(bytes, false), x, y);
      // Advances by the width table, not by the drawn text's extent, so the text stays in line
      // with wrapping, highlights and mouse positions.
      for (const char byte : bytes) x += widths[static_cast<unsigned char>(byte)];
      at = segmentEnd;
    }
    y += rowHeight;
  }
}

// Maps a point to an offset through the rows of the last paint. A point above them counts for the
// first row, at its x.
ReceiveTextCtrl::Offset ReceiveTextCtrl::offsetAt(const wxPoint& point) const {
  if (paintedRows.empty()) return shown.end();
  const int rowHeight = std::max(1, charHeight);
  const Row* row = &paintedRows.front();
  if (point.y >= paintedRows.front().y) {
    for (const Row& candidate : paintedRows)
      if (point.y >= candidate.y) row = &candidate;
    // Below the last row: the end of what is shown, its line end included.
    if (point.y >= paintedRows.back().y + rowHeight && row == &paintedRows.back())
      return shown.lineEnd(shown.lineOf(row->from));
  }
  wxClientDC dc(const_cast<ReceiveTextCtrl*>(this));
  dc.SetFont(GetFont());
  const int* widths = charWidths(dc).data();
  int x = margin;
  for (Offset at = row->from; at < row->to; ++at) {
    const int w = widths[static_cast<unsigned char>(shown.bytes(at, at + 1)[0])];
    // The nearer side of a character wins: one that starts at 3 and is 10 wide gives its own
    // offset up to x = 7 and the next from x = 8.
    if (point.x < x + w / 2) return at;
    x += w;
  }
  // Past the text of a line's last row: its line end too.
  const std::size_t line = shown.lineOf(row->from);
  // The byte at row->to is read only when the row ends before its line does, so there is one to
  // read. A row that ends by wrapping gives its own end, not the line's.
  const bool lastRowOfLine =
      row->to >= shown.lineEnd(line) || isLineEnd(shown.bytes(row->to, row->to + 1)[0]);
  return lastRowOfLine && point.x > x + widths[' '] ? shown.lineEnd(line) : row->to;
}

void ReceiveTextCtrl::selectWordAt(Offset offset) {
  const std::size_t line = shown.lineOf(offset);
  Offset from = offset;
  Offset to = offset;
  const Offset lineFrom = shown.lineStart(line);
  const Offset lineTo = shown.lineEnd(line);
  const auto wordAt = [&](Offset at) { return isWordByte(shown.bytes(at, at + 1)[0]); };
  // The end of the shown text has no byte to read, so the bound is tested first.
  if (offset < lineTo && wordAt(offset)) {
    while (from > lineFrom && wordAt(from - 1)) --from;
    while (to < lineTo && wordAt(to)) ++to;
  } else if (offset < lineTo) {
    // On a byte outside a word, such as a comma, just that byte is selected.
    ++to;
  }
  select(from, to);
}

void ReceiveTextCtrl::selectLineAt(Offset offset) {
  const std::size_t line = shown.lineOf(offset);
  // The line end is included, so a copied line ends in "\n".
  select(shown.lineStart(line), shown.lineEnd(line));
}

void ReceiveTextCtrl::onMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    SetFocus();
    const Offset at = offsetAt(event.GetPosition());
    // A press soon after a double-click is the third click: the whole line.
    const int doubleClickMs = std::max(400, wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this));
    if (wxGetLocalTimeMillis() - lastDoubleClick < doubleClickMs + 100) {
      // Reset, so that a fourth press is a plain click again. Returning before dragging is set
      // keeps small mouse movements from changing the selected line.
      lastDoubleClick = 0;
      selectLineAt(at);
      return;
    }
    if (event.ShiftDown())
      select(anchor, at);
    else
      select(at, at);
    dragging = true;
    // With the mouse captured, movements outside the window still arrive, which scrolling past the
    // edges depends on.
    if (!HasCapture()) CaptureMouse();
  } else if (type == wxEVT_LEFT_DCLICK) {
    lastDoubleClick = wxGetLocalTimeMillis();
    selectWordAt(offsetAt(event.GetPosition()));
  } else if (type == wxEVT_MOTION && dragging && event.LeftIsDown()) {
    // Dragging past the top or bottom edge scrolls a line at a time.
    const std::uint64_t top =
        followEnd ? shown.droppedLines() + static_cast<std::uint64_t>(std::max<int>(
                                               0, static_cast<int>(shown.lines()) - visibleRows()))
                  : topLine;
    // The test keeps the unsigned line number from wrapping below 0; the upper bound is left to
    // scrollToLine.
    if (event.GetY() < 0 && top > 0) scrollToLine(top - 1);
    if (event.GetY() > GetClientSize().y) scrollToLine(top + 1);
    select(anchor, offsetAt(event.GetPosition()));
  } else if (type == wxEVT_LEFT_UP) {
    dragging = false;
    if (HasCapture()) ReleaseMouse();
  } else if (type == wxEVT_MOUSEWHEEL) {
    // Three lines for each wheel step, and turning away from the user goes up: a rotation of 120
    // with a delta of 120 gives -3.
    const int lines = -event.GetWheelRotation() / std::max(1, event.GetWheelDelta()) * 3;
    const std::uint64_t top =
        followEnd ? shown.droppedLines() + static_cast<std::uint64_t>(std::max<int>(
                                               0, static_cast<int>(shown.lines()) - visibleRows()))
                  : topLine;
    scrollToLine(lines < 0 && top < static_cast<std::uint64_t>(-lines)
                     ? 0
                     : top + static_cast<std::uint64_t>(static_cast<std::int64_t>(lines)));
  } else {
    event.Skip();
  }
}

void ReceiveTextCtrl::onKey(wxKeyEvent& event) {
  if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A') {
    selectAll();
  } else if (event.GetModifiers() == wxMOD_CONTROL &&
             (event.GetKeyCode() == 'C' || event.GetKeyCode() == WXK_INSERT)) {
    copySelection();
  } else {
    // Other keys go on to the toolkit, so that shortcuts and keyboard navigation keep working.
    event.Skip();
  }
}

void ReceiveTextCtrl::onContextMenu(wxContextMenuEvent&) {
  wxMenu menu;
  menu.Append(CopyMenuId, _("Copy"))->Enable(anchor != caret);
  menu.Append(SelectAllMenuId, _("Select All"));
  menu.AppendSeparator();
  menu.Append(SaveViewMenuId, _("Save View As..."));
  menu.Append(ClearMenuId, _("Clear"));
  // Waits for the choice and returns its id; a menu closed without one ends in the default case.
  switch (GetPopupMenuSelectionFromUser(menu)) {
    case CopyMenuId:
      copySelection();
      break;
    case SelectAllMenuId:
      selectAll();
      break;
    case SaveViewMenuId:
      saveViewAs();
      break;
    case ClearMenuId:
      if (clearAction)
        clearAction();
      else
        Clear();
      break;
    default:
      break;
  }
}

// The event table, entry by entry (kept out of the formatter: it reads as a table).
// clang-format off
wxBEGIN_EVENT_TABLE(ReceiveTextCtrl, wxWindow)
  EVT_MOUSE_EVENTS(ReceiveTextCtrl::onMouse)
  EVT_KEY_DOWN(ReceiveTextCtrl::onKey)
  EVT_CONTEXT_MENU(ReceiveTextCtrl::onContextMenu)
  EVT_PAINT(ReceiveTextCtrl::onPaint)
  EVT_SIZE(ReceiveTextCtrl::onSize)
  EVT_SCROLLWIN(ReceiveTextCtrl::onScroll)
wxEND_EVENT_TABLE()
