#pragma once
// One text view of the receive panel: read-only, deaf to the mouse, and bounded so that a monitor
// left running for hours does not slow the window to a halt. It keeps its bytes itself and draws
// only the lines that are visible, so appending and trimming cost in proportion to what arrives,
// not to what is shown. Each append keeps the colour the view had when it came.

#include <wx/window.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// Lets only entering and leaving the window go on; every other mouse event is swallowed, so
// clicks, selection and the wheel do nothing. Shared by the receive panel and its views.
void swallowMouseEvent(wxMouseEvent& event);

class ReceiveTextCtrl : public wxWindow {
 public:
  // The view keeps this much of its latest text, from a line start.
  static constexpr std::size_t maxShownBytes = 1 << 20;

  ReceiveTextCtrl(wxWindow* parent, const wxSize& size);

  // Appends the bytes in the current foreground colour and brings the end into view.
  void appendBytes(std::string_view bytes);
  void Clear();

  // The shown text as bytes, zero bytes included.
  std::string shownBytes() const;
  // The shown text as the user reads it: a zero byte is "␀".
  wxString shownText() const;

  // The colour of the text appended from now on; what is shown keeps its colours.
  bool SetForegroundColour(const wxColour& colour) override;
  // Also measures the font's line height once: every append asks for it.
  bool SetFont(const wxFont& font) override;

 private:
  struct ColourRun {
    std::uint64_t from;
    wxColour colour;
  };
  using Offset = std::uint64_t;

  void onMouse(wxMouseEvent& event) { swallowMouseEvent(event); }
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  void onScroll(wxScrollWinEvent& event);

  void dropBefore(Offset limit);
  void updateScrollbar();
  Offset lineEnd(std::size_t line) const;
  std::string_view bytesBetween(Offset from, Offset to) const;
  int visibleRows() const;

  // text holds every byte from base on; the view shows the ones from lineStarts.front().
  std::string text;
  Offset base = 0;
  Offset end = 0;
  std::deque<Offset> lineStarts{0};
  std::deque<ColourRun> runs;
  // Lines dropped since the view was cleared: numbers the scroll position across trims.
  std::uint64_t droppedLines = 0;
  std::uint64_t topLine = 0;
  bool followEnd = true;
  int charHeight = 1;

  wxDECLARE_EVENT_TABLE();
};
