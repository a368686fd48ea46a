/*
 * Reads and writes a scenario as a JSON object whose keys are the names of the scenario options.
 * On reading, each value is turned into the text its option takes and handed to
 * applyScenarioOption, so checks and messages stay with the options. On writing, the options give
 * their text back and it becomes a number, a string or a list. Events take a path of their own
 * both ways, because the file holds one object per event while an option holds all events of its
 * kind.
 */
#include "simulate/scenario_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/latin1_text.h"
#include "simulate/event_options.h"
#include "simulate/route_file.h"
#include "simulate/scenario_options.h"

namespace {

// Counts the newlines before offset; an offset past the end gives the last line.
int lineOfOffset(const std::string& text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return line;
}

// A value as the option's text; false for kinds no option takes.
bool valueText(const nlohmann::json& value, std::string& text) {
  // Options hold Latin-1 bytes while JSON is UTF-8, so a text that can't be converted is refused.
  if (value.is_string()) {
    return utf8ToLatin1(value.get<std::string>(), text);
  } else if (value.is_number()) {
    text = value.dump();
  } else if (value.is_array()) {
    text.clear();
    // Items join with commas, so [48.1, 11.5] becomes "48.1,11.5". Items go through this same
    // function, but a list within a list is refused.
    for (const auto& item : value) {
      std::string part;
      if (item.is_array() || !valueText(item, part)) return false;
      if (!text.empty()) text += ",";
      text += part;
    }
  } else {
    return false;
  }
  return true;
}

// As valueText; a switch also takes true and false.
bool settingText(const std::string& key, const nlohmann::json& value, std::string& text) {
  // An option without a value name is a switch. For any other key true and false fall through to
  // valueText, which refuses them.
  const ScenarioOption* option = findScenarioOption(key);
  if (value.is_boolean() && option != nullptr && option->valueName.empty()) {
    text = value.get<bool>() ? "yes" : "no";
    return true;
  }
  return valueText(value, text);
}

// The whole text must be a number: "0.5" passes, "0.5,2" and "" don't.
bool isNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "events": a list of objects of one event setting each, {"jam": [30, 60]}; the events of a
// kind join into the setting's ";" list.
bool readEvents(const nlohmann::json& list, const std::string& name, Scenario& scenario,
                std::string& error) {
  if (!list.is_array()) {
    error = name + ": \"events\" needs a list such as [{\"jam\": [30, 60]}]";
    return false;
  }
  // Gathered by kind first, so each option is applied once with its full list: two jams [30, 60]
  // and [200, 10] become "30,60;200,10". Order within a kind is kept; the kinds themselves are
  // applied in key order.
  std::map<std::string, std::string> texts;
  for (const auto& event : list) {
    // The size is tested before begin().key(), which needs an entry to point at.
    if (!event.is_object() || event.size() != 1 || !isEventSetting(event.begin().key())) {
      error = name +
              ": each of \"events\" is one of {\"jam\": ...}, {\"spoof\": ...}, "
              "{\"time-jump\": ...}, {\"leap-second\": true}";
      return false;
    }
    std::string text;
    if (!settingText(event.begin().key(), event.begin().value(), text)) {
      error = name + ": \"" + event.begin().key() + "\" needs a number, a text or a list";
      return false;
    }
    std::string& joined = texts[event.begin().key()];
    joined += (joined.empty() ? "" : ";") + text;
  }
  // A failure here can leave the kinds before it applied. parseScenario passes its working copy,
  // so the caller's scenario doesn't see that.
  for (const auto& [key, text] : texts) {
    const std::string problem = applyScenarioOption(scenario, key, text);
    if (!problem.empty()) {
      error = name + ": " + problem;
      return false;
    }
  }
  return true;
}

// The events as the file's list: one object per event.
nlohmann::ordered_json eventsJson(const Scenario& scenario) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Adds an object with one key and a list of numbers, such as {"jam": [30, 60]}, the form
  // readEvents takes.
  const auto add = [&](const char* key, const auto& values) {
    nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
    for (const double value : values) numbers.push_back(value);
    list.push_back({{key, numbers}});
  };
  const ReceiverEvents& events = scenario.events;
  for (const JamEvent& jam : events.jams) add("jam", std::vector{jam.at, jam.duration});
  for (const SpoofEvent& spoof : events.spoofs) {
    std::vector values{spoof.at, spoof.distance, spoof.bearing};
    // The rate is an optional fourth number, left out when it is zero.
    if (spoof.rate > 0) values.push_back(spoof.rate);
    add("spoof", values);
  }
  for (const TimeJumpEvent& jump : events.timeJumps) {
    add("time-jump", std::vector{jump.at, jump.seconds});
  }
  if (events.leapSecond) list.push_back({{"leap-second", true}});
  return list;
}

}  // namespace

bool parseScenario(const std::string& text, const std::string& name, Scenario& scenario,
                   std::string& error) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& failure) {
    // parse_error comes first because it derives from the exception caught below and alone carries
    // a byte position. A number too large for a double, such as 1e999, is well-formed and ends up
    // in the second handler.
    error = name + ":" + std::to_string(lineOfOffset(text, failure.byte)) + ": not valid JSON";
    return false;
  } catch (const nlohmann::json::exception&) {
    error = name + ": not valid JSON (a number out of range)";
    return false;
  }
  if (!document.is_object()) {
    error = name + ": expected a JSON object of settings";
    return false;
  }
  // Settings go into a copy, so a failure at any key leaves the caller's scenario as it was.
  // Settings the file doesn't name keep the values that came in.
  Scenario read = scenario;
  // The parsed object is sorted by key, so options are applied in alphabetical order, not in the
  // order of the file.
  for (const auto& [key, value] : document.items()) {
    if (key == "events") {
      if (!readEvents(value, name, read, error)) return false;
      continue;
    }
    if (findScenarioOption(key) == nullptr) {
      error = name + ": unknown setting \"" + key + "\"";
      return false;
    }
    std::string valueString;
    if (!settingText(key, value, valueString)) {
      error =
          name + ": \"" + key + "\" needs a number, a text or a list (of characters up to U+00FF)";
      return false;
    }
    const std::string problem = applyScenarioOption(read, key, valueString);
    if (!problem.empty()) {
      error = name + ": " + problem;
      return false;
    }
  }
  scenario = read;
  return true;
}

bool loadScenario(const std::string& path, Scenario& scenario, std::string& error) {
  std::string text;
  return readWholeFile(path, text, error) && parseScenario(text, path, scenario, error);
}

std::string scenarioJson(const Scenario& scenario) {
  // The ordered type keeps the settings in the order of scenarioOptions().
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string text = option.text(scenario);
    // An option with empty text is left out of the file. Event options are skipped because
    // eventsJson writes them below.
    if (text.empty() || isEventSetting(option.name)) continue;
    const std::string key(option.name);
    if (key == "sentences") {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const SentenceKind kind : scenario.sentences) list.push_back(sentenceName(kind));
      document[key] = list;
    } else if (key == "position") {
      // A list of three numbers, which valueText joins back into "48.1173,11.5167,545.4" for the
      // default position.
      document[key] = {scenario.latitude, scenario.longitude, scenario.altitude};
    } else if (key != "nmea" && isNumber(text)) {
      document[key] = nlohmann::ordered_json::parse(text);
    } else {
      document[key] = latin1ToUtf8(text);  // bytes, as JSON's UTF-8
    }
  }
  // Written last, and only when there are events.
  if (const auto events = eventsJson(scenario); !events.empty()) document["events"] = events;
  return document.dump(2) + "\n";
}

bool saveScenario(const std::string& path, const Scenario& scenario, std::string& error) {
  // Opening empties an existing file before anything is written. If it can't be opened, the write
  // is skipped and the test below reports it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << scenarioJson(scenario);
  if (!out) {
    error = path + ": cannot write it (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}
