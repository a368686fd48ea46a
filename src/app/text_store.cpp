#include "app/text_store.h"

#include <algorithm>

void TextStore::append(std::string_view bytes, const wxColour& colour, std::string_view subject) {
  if (bytes.empty()) return;
  if (runs_.empty() || runs_.back().colour != colour) runs_.push_back({end_, colour});
  if (!subject.empty() && subjects_.back().empty()) subjects_.back() = subject;
  text_.append(bytes);
  for (std::size_t newline = bytes.find('\n'); newline != std::string_view::npos;
       newline = bytes.find('\n', newline + 1)) {
    starts_.push_back(end_ + newline + 1);
    // A description's line end starts the next line, which is not said of anything yet.
    subjects_.emplace_back(newline + 1 < bytes.size() ? subject : std::string_view());
  }
  end_ += bytes.size();
  if (end_ - starts_.front() > limit_) dropBefore(end_ - limit_);
}

void TextStore::dropBefore(Offset limit) {
  // The first line start at or after the limit; when no line starts there, the last bytes.
  while (!starts_.empty() && starts_.front() < limit) {
    starts_.pop_front();
    subjects_.pop_front();
    ++dropped_;
  }
  if (starts_.empty()) {
    starts_.push_front(limit);
    subjects_.emplace_front();
  }
  const Offset first = starts_.front();
  while (runs_.size() > 1 && runs_[1].from <= first) runs_.pop_front();
  // The bytes before the first line are given back in big steps, so each byte moves once or
  // twice.
  if (first - base_ > limit_) {
    text_.erase(0, first - base_);
    base_ = first;
  }
}

void TextStore::clear() {
  text_.clear();
  base_ = end_ = 0;
  starts_.assign(1, 0);
  subjects_.assign(1, std::string());
  runs_.clear();
  dropped_ = 0;
}

std::size_t TextStore::lineOf(Offset offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return after == starts_.begin() ? 0 : static_cast<std::size_t>(after - starts_.begin() - 1);
}

std::string_view TextStore::bytes(Offset from, Offset to) const {
  return std::string_view(text_).substr(from - base_, to - from);
}

std::string_view TextStore::subjectOf(std::size_t line) const {
  if (!subjects_[line].empty()) return subjects_[line];
  return bytes(lineStart(line), lineEnd(line));
}

const wxColour& TextStore::colourAt(Offset offset, Offset* runEnd) const {
  static const wxColour none;
  auto run = std::upper_bound(runs_.begin(), runs_.end(), offset,
                              [](Offset at, const ColourRun& r) { return at < r.from; });
  *runEnd = run == runs_.end() ? end_ : run->from;
  return run == runs_.begin() ? none : std::prev(run)->colour;
}
