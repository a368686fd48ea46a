// Messages and sentences counted per topic, for the statistics of a port that receives by topic.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct TopicCount {
  std::string topic;
  std::int64_t messages = 0;
  std::int64_t sentences = 0;
};

// Lines of the payload that start a sentence ("$" or "!"), after a tag block if one leads.
std::int64_t sentencesIn(std::string_view payload);

class TopicCounts {
 public:
  // Past this many topics the rest are counted under "(more topics)".
  static constexpr std::size_t kMostTopics = 100000;

  void add(std::string_view topic, std::string_view payload);
  // By topic name.
  std::vector<TopicCount> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, TopicCount, std::less<>> counts_;
};

// What the statistics ask of a port that receives by topic.
class TopicCountSource {
 public:
  virtual ~TopicCountSource() = default;
  virtual std::vector<TopicCount> topicCounts() const = 0;
};
