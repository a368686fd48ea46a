/*
 * Renders a statistics snapshot and topic counts as aligned text or as one line of JSON. The
 * tables first measure their widest name and then print the header and the rows with the same
 * widths, which keeps the columns aligned. The JSON is built as a tree in the order its keys
 * should appear and written out at the end.
 */
#include "cli/statistics_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/latin1_text.h"

namespace {

// The values go through C variable arguments, so strings must be given as c_str() and each type
// must match its format. The result holds at most 159 characters, the buffer less its terminating
// null.
std::string formatted(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string rateText(const SentenceRow& row) {
  // A missing rate prints as "-", which keeps it apart from a measured one: 0.5 prints as "0.50".
  return row.rateHz ? formatted("%.2f", *row.rateHz) : std::string("-");
}

}  // namespace

std::string statisticsTable(const StatisticsSnapshot& snapshot, bool withLastSeen) {
  // Each column is a string, numbers included, so that the header and the rows can share one
  // format. "%-*s" takes its width from the int argument just before the text.
  constexpr const char* kRow = "%-6s %-*s %10s %8s %8s %8s %8s %12s";
  // Six is the least width; a type of nine characters widens the column to 9 in the header and in
  // each row.
  int typeWidth = 6;
  for (const SentenceRow& row : snapshot.rows) {
    typeWidth = std::max(typeWidth, static_cast<int>(row.type.size()));
  }
  std::string table = formatted(kRow, "Talker", typeWidth, "Type", "Count", "Rate Hz", "Bad sum",
                                "No sum", "Refused", "Bytes");
  if (withLastSeen) table += "  Last seen";
  table += '\n';
  for (const SentenceRow& row : snapshot.rows) {
    table += formatted(kRow, row.talker.c_str(), typeWidth, row.type.c_str(),
                       std::to_string(row.count).c_str(), rateText(row).c_str(),
                       std::to_string(row.checksumInvalid).c_str(),
                       std::to_string(row.checksumMissing).c_str(),
                       std::to_string(row.refused).c_str(), std::to_string(row.bytes).c_str());
    if (withLastSeen) {
      // The conversion to seconds in double keeps the fraction: 1500 ms prints as "1.5 s ago".
      table += formatted("  %.1f s ago", std::chrono::duration<double>(row.sinceLastSeen).count());
    }
    table += '\n';
  }
  // The casts make the arguments match %llu whatever integer type the counters have.
  table += formatted("Total: %llu lines, %llu bytes, %llu non-NMEA bytes\n",
                     static_cast<unsigned long long>(snapshot.totalLines),
                     static_cast<unsigned long long>(snapshot.totalBytes),
                     static_cast<unsigned long long>(snapshot.nonNmeaBytes));
  for (const auto& [type, count] : snapshot.aisMessages) {
    table += formatted("AIS message type %d: %llu\n", type, static_cast<unsigned long long>(count));
  }
  return table;
}

std::string topicTable(const std::vector<TopicCount>& topics) {
  // Five is the length of the heading "Topic".
  int width = 5;
  for (const TopicCount& row : topics) width = std::max(width, static_cast<int>(row.topic.size()));
  std::string table = formatted("%-*s %10s %10s\n", width, "Topic", "Messages", "Sentences");
  for (const TopicCount& row : topics) {
    table += formatted("%-*s %10lld %10lld\n", width, row.topic.c_str(),
                       static_cast<long long>(row.messages), static_cast<long long>(row.sentences));
  }
  return table;
}

// ordered_json keeps keys in the order of assignment, so reordering the lines below reorders the
// output. A null topics leaves the key out, while an empty vector gives "topics": [].
std::string statisticsJson(const StatisticsSnapshot& snapshot,
                           const std::vector<TopicCount>* topics) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const SentenceRow& row : snapshot.rows) {
    // Created as an object so that a row without refusals gives {} and not null.
    nlohmann::ordered_json refusedBy = nlohmann::ordered_json::object();
    // dump() throws on text that is not valid UTF-8, hence the conversion of the reasons here and
    // of the topics below.
    for (const auto& [reason, count] : row.refusedBy) refusedBy[latin1ToUtf8(reason)] = count;
    nlohmann::ordered_json object;
    object["talker"] = row.talker;
    object["type"] = row.type;
    object["count"] = row.count;
    object["checksumInvalid"] = row.checksumInvalid;
    object["checksumMissing"] = row.checksumMissing;
    object["refused"] = row.refused;
    object["refusedBy"] = std::move(refusedBy);
    object["bytes"] = row.bytes;
    if (row.rateHz) {
      object["rateHz"] = *row.rateHz;
    } else {
      // null keeps the key present in each row, so scripts need not test for it.
      object["rateHz"] = nullptr;
    }
    rows.push_back(std::move(object));
  }
  nlohmann::ordered_json document;
  document["sentences"] = std::move(rows);
  document["totalLines"] = snapshot.totalLines;
  document["totalBytes"] = snapshot.totalBytes;
  document["nonNmeaBytes"] = snapshot.nonNmeaBytes;
  nlohmann::ordered_json ais = nlohmann::ordered_json::object();
  // JSON keys are strings, so type 5 becomes "5".
  for (const auto& [type, count] : snapshot.aisMessages) ais[std::to_string(type)] = count;
  document["aisMessages"] = std::move(ais);
  if (topics) {
    nlohmann::ordered_json topicRows = nlohmann::ordered_json::array();
    for (const TopicCount& row : *topics) {
      // The library reads a braced list of pairs that each start with a string as an object, not
      // as an array.
      topicRows.push_back({{"topic", latin1ToUtf8(row.topic)},
                           {"messages", row.messages},
                           {"sentences", row.sentences}});
    }
    document["topics"] = std::move(topicRows);
  }
  return document.dump();
}
