/*
 * Checks the text of AIS and tag block options and stores the values in the scenario. Each apply
 * function returns an empty string on success; on an error it returns a message and leaves the
 * scenario as it was.
 */
#include "simulate/ais_options.h"

#include <charconv>
#include <cmath>

namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A switch: yes (the bare option gives it) or no; unset is no.
std::string readOnOff(std::string_view option, std::string_view text, bool& value) {
  if (text == "yes" || text == "on" || text == "true" || text == "1") {
    value = true;
  } else if (text.empty() || text == "no" || text == "off" || text == "false" || text == "0") {
    value = false;
  } else {
    return std::string(option) + ": expected yes or no, not " + quoted(text);
  }
  return "";
}

}  // namespace

std::string applyAisTargets(Scenario& s, std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must end exactly at the end of the text, so "12x", " 12" and "+12" are all refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > 10000) {
    return "--ais-targets: expected a whole number 0 to 10000, not " + quoted(text);
  }
  s.aisTargets = value;
  return "";
}

std::string applyAisRange(Scenario& s, std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan". The finite check is needed for the latter, since a NaN
  // is neither <= 0 nor > 100 and would pass the range test.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value <= 0 || value > 100) {
    return "--ais-range: expected nautical miles above 0 up to 100, not " + quoted(text);
  }
  s.aisRange = value;
  return "";
}

std::string applyAisFile(Scenario& s, std::string_view text) {
  s.aisFile = std::string(text);
  return "";
}

std::string applyAivdo(Scenario& s, std::string_view text) {
  return readOnOff("--aivdo", text, s.aivdo);
}

std::string applyTagBlocks(Scenario& s, std::string_view text) {
  return readOnOff("--tag-blocks", text, s.tagBlocks);
}

std::string onOffText(bool on) {
  // The empty text for off is one that readOnOff reads back as off.
  return on ? "yes" : "";
}
