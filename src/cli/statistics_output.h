// The sentence statistics as a person reads them (an aligned table) and as scripts read them
// (JSON).
#pragma once

#include <string>

#include <vector>

#include "platform/topic_counts.h"
#include "receive/sentence_statistics.h"

// A header line, one aligned row per talker and type, a totals line; each line ends with LF.
// withLastSeen adds how long ago each type was last seen (a file has no such time).
std::string statisticsTable(const StatisticsSnapshot& snapshot, bool withLastSeen);

// {"sentences": [{"talker", "type", "count", "checksumInvalid", "checksumMissing", "refused",
// "refusedBy", "bytes", "rateHz"}...], "totalLines", "totalBytes", "nonNmeaBytes"}, one line;
// with topics (a port that receives by topic) also "topics": [{"topic", "messages",
// "sentences"}...].
std::string statisticsJson(const StatisticsSnapshot& snapshot,
                           const std::vector<TopicCount>* topics = nullptr);

// "Topic  Messages  Sentences", one aligned row per topic; each line ends with LF.
std::string topicTable(const std::vector<TopicCount>& topics);
