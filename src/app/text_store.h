#pragma once
// The bytes of one receive view, by lines, with the colour each part came in and, for a
// description, the sentence it describes. Bounded: it keeps its latest bytes from a line start,
// and counts the lines it dropped, so that a line keeps its number while it stays.

#include <wx/colour.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class TextStore {
 public:
  using Offset = std::uint64_t;
  struct ColourRun {
    Offset from;
    wxColour colour;
  };

  explicit TextStore(std::size_t limit) : limit_(limit) {}

  // A subject, when given, is what a filter judges the lines of these bytes by.
  void append(std::string_view bytes, const wxColour& colour, std::string_view subject = {});
  void clear();
  // Drops every byte kept; offsets go on from where they were.
  void dropAll() { dropBefore(end_); }

  // Lines from the first kept one; the last one is the unfinished one (it may be empty).
  std::size_t lines() const { return starts_.size(); }
  Offset lineStart(std::size_t line) const { return starts_[line]; }
  Offset lineEnd(std::size_t line) const {
    return line + 1 < starts_.size() ? starts_[line + 1] : end_;
  }
  // The line that holds offset (the last line for the end).
  std::size_t lineOf(Offset offset) const;
  Offset begin() const { return starts_.front(); }
  Offset end() const { return end_; }
  std::string_view bytes(Offset from, Offset to) const;
  // The sentence a line was said of, else the line itself.
  std::string_view subjectOf(std::size_t line) const;
  // The sentence a line was said of, or empty.
  std::string_view saidOf(std::size_t line) const { return subjects_[line]; }
  const std::deque<ColourRun>& runs() const { return runs_; }
  // The colour of the byte at offset, and where that colour ends (or end()).
  const wxColour& colourAt(Offset offset, Offset* runEnd) const;
  std::uint64_t droppedLines() const { return dropped_; }

 private:
  void dropBefore(Offset limit);

  std::size_t limit_;
  // text_ holds every byte from base_ on; the kept ones start at starts_.front().
  std::string text_;
  Offset base_ = 0;
  Offset end_ = 0;
  std::deque<Offset> starts_{0};
  std::deque<std::string> subjects_{std::string()};
  std::deque<ColourRun> runs_;
  std::uint64_t dropped_ = 0;
};
