/*
 * Each method works on one vector under one mutex. Pushing extends the last entry or adds a new
 * one, and taking swaps the whole vector out, so the lock is held only briefly.
 */
#include "app/post_queue.h"

#include <utility>

void PostQueue::push(int panel, std::string text, ReceiveTextKind kind, bool highlight,
                     std::string_view about) {
  if (text.empty()) return;
  const std::lock_guard<std::mutex> guard(lock);
  // Only the last entry is a candidate, which keeps the order: posts for panels 1, 1, 2, 1 that
  // otherwise match become three entries.
  if (!posted.empty() && about.empty() && posted.back().about.empty()) {
    PostedText& last = posted.back();
    if (last.panel == panel && last.kind == kind && last.highlight == highlight) {
      last.text += text;
      return;
    }
  }
  posted.push_back({panel, std::move(text), kind, highlight, std::string(about)});
}

std::vector<PostedText> PostQueue::takeAll() {
  std::vector<PostedText> taken;
  const std::lock_guard<std::mutex> guard(lock);
  taken.swap(posted);
  return taken;
}

bool PostQueue::empty() {
  const std::lock_guard<std::mutex> guard(lock);
  return posted.empty();
}
