/*
 * Counts messages and sentences per topic under one lock, so receiving and statistics can run on
 * different threads. Payloads are scanned before the lock is taken.
 */
#include "platform/topic_counts.h"

std::int64_t sentencesIn(std::string_view payload) {
  std::int64_t count = 0;
  while (!payload.empty()) {
    const std::size_t end = payload.find('\n');
    std::string_view line = payload.substr(0, end);
    if (line.starts_with('\\')) {
      const std::size_t close = line.find('\\', 1);
      // A tag block without its closing backslash leaves an empty line, which is not counted;
      // "\a\$B" becomes "$B" and counts.
      line = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    }
    if (line.starts_with('$') || line.starts_with('!')) ++count;
    if (end == std::string_view::npos) break;
    payload.remove_prefix(end + 1);
  }
  return count;
}

void TopicCounts::add(std::string_view topic, std::string_view payload) {
  const std::int64_t sentences = sentencesIn(payload);
  std::lock_guard lock(mutex_);
  auto found = counts_.find(topic);
  if (found == counts_.end()) {
    // With 100000 topics stored, a new one goes to the shared row, so the map ends at 100001 rows
    // at most.
    const std::string name =
        counts_.size() < kMostTopics ? std::string(topic) : std::string("(more topics)");
    found = counts_.try_emplace(name, TopicCount{name, 0, 0}).first;
  }
  ++found->second.messages;
  found->second.sentences += sentences;
}

std::vector<TopicCount> TopicCounts::snapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<TopicCount> rows;
  rows.reserve(counts_.size());
  for (const auto& [topic, count] : counts_) rows.push_back(count);
  return rows;
}
