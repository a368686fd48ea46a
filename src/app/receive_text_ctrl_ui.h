#pragma once
// One text view of the receive panel: read-only and bounded, so that a monitor left running for
// hours does not slow the window to a halt. It keeps every byte that came (its history) and the
// bytes it shows: the lines its filter lets through, up to the moment it was paused. It draws
// only the rows that are visible, so appending and trimming cost in proportion to what arrives.
// The mouse selects (drag, Shift+click, double-click a word, triple-click a line), Ctrl+A and
// Ctrl+C select all and copy, and a context menu copies, saves and clears.

#include <wx/window.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_store.h"
#include "receive/sentence_filter.h"

class ReceiveTextCtrl : public wxWindow {
 public:
  using Offset = TextStore::Offset;
  // The view keeps this much of its latest text, from a line start.
  static constexpr std::size_t maxShownBytes = 1 << 20;

  ReceiveTextCtrl(wxWindow* parent, const wxSize& size);

  // Appends the bytes in the current foreground colour and brings the end into view. A subject
  // is the sentence the bytes describe, which the filter judges them by.
  void appendBytes(std::string_view bytes, std::string_view subject = {});
  void Clear();
  // "Clear" of the context menu calls this (the panel clears its views); else Clear().
  void setClearAction(std::function<void()> action) { clearAction = std::move(action); }

  // The lines shown from now on, the ones already here included.
  void setFilter(const SentenceFilter& filter);
  // Paused, what is shown stays as it is while the bytes keep coming; resumed, the latest are
  // shown at once.
  void setPaused(bool paused);

  // The shown text as bytes, zero bytes included.
  std::string shownBytes() const;
  // The shown text as the user reads it: a zero byte is "␀".
  wxString shownText() const;

  // The selection, as offsets into what is shown (from <= to).
  void select(Offset from, Offset to);
  void selectAll();
  std::string selectedBytes() const;
  Offset selectionStart() const { return std::min(anchor, caret); }
  // The selection as the view shows it, line ends as "\n" (what Copy puts on the clipboard).
  wxString selectedText() const;
  // Puts the selected text on the clipboard; nothing when nothing is selected.
  void copySelection() const;
  // Writes the shown bytes exactly; false when the file cannot be written.
  bool saveShownBytes(const wxString& path) const;

  // Highlights every match of text (ignoring case) in what is shown; empty highlights nothing.
  void setFindText(const std::string& text);
  // The matches of the find text in what is shown, as offsets where they start.
  std::vector<Offset> findMatches() const;
  // Selects the match and scrolls it into view.
  void showMatch(Offset at);

  // The colour of the text appended from now on; what is shown keeps its colours.
  bool SetForegroundColour(const wxColour& colour) override;
  // Also measures the font's line height once: every append asks for it.
  bool SetFont(const wxFont& font) override;
  bool AcceptsFocus() const override { return true; }
  // The height of one row of text.
  int rowHeight() const { return charHeight; }

 private:
  struct Row {
    Offset from;
    Offset to;
    int y;
  };

  void onMouse(wxMouseEvent& event);
  void onKey(wxKeyEvent& event);
  void onContextMenu(wxContextMenuEvent& event);
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  void onScroll(wxScrollWinEvent& event);

  // Brings what is shown up to the history, as the filter and the pause say.
  void catchUp();
  void refill();
  void updateView();
  void scrollToLine(std::uint64_t line);
  void updateScrollbar();
  int visibleRows() const;
  std::vector<Row> rowsOfLine(std::size_t line, const int* widths, int width) const;
  Offset offsetAt(const wxPoint& point) const;
  int xOf(const Row& row, Offset offset, const int* widths) const;
  void selectWordAt(Offset offset);
  void selectLineAt(Offset offset);
  void saveViewAs();

  TextStore history{maxShownBytes};
  TextStore shown{maxShownBytes};
  // The history's bytes up to here have been judged for what is shown.
  Offset forwarded = 0;
  SentenceFilter filter;
  bool paused = false;
  std::function<void()> clearAction;

  Offset anchor = 0;
  Offset caret = 0;
  std::string findText;  // lower case
  std::vector<Row> paintedRows;
  bool dragging = false;
  wxLongLong lastDoubleClick = 0;

  // Line number (dropped lines counted) at the top when not following the end.
  std::uint64_t topLine = 0;
  bool followEnd = true;
  bool updatePending = false;
  int charHeight = 1;

  wxDECLARE_EVENT_TABLE();
};
