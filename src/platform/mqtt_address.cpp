/*
 * Takes an MQTT URL apart from the outside in: scheme, topic after the first slash, user before
 * the last "@", then host and port. Each step cuts its part off, so a later one cannot mistake a
 * ":" or "@" in it for its own. The result reaches the caller only when every part is accepted.
 */
#include "platform/mqtt_address.h"

#include <charconv>

#include "platform/network_endpoint.h"

namespace {

constexpr std::string_view kPlain = "mqtt://";
constexpr std::string_view kTls = "mqtts://";

bool readPort(std::string_view text, int& port) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that does not belong to the number, so the end check
  // refuses "1883x". port may be overwritten even when the result is false.
  return !text.empty() && failure == std::errc() && end == text.data() + text.size() && port >= 1 &&
         port <= 65535;
}

}  // namespace

bool validTopicFilter(std::string_view filter) {
  if (filter.empty()) return false;
  std::size_t levelStart = 0;
  // Runs one step past the last character so that the last level is checked like the others: "a/+"
  // passes, "a/b+" fails. Empty levels, as in "a//b", pass.
  for (std::size_t i = 0; i <= filter.size(); ++i) {
    if (i < filter.size() && filter[i] != '/') continue;
    const std::string_view level = filter.substr(levelStart, i - levelStart);
    if (level.find_first_of("+#") != std::string_view::npos && level != "+" && level != "#") {
      return false;
    }
    if (level == "#" && i != filter.size()) return false;
    levelStart = i + 1;
  }
  return true;
}

bool validTopicName(std::string_view topic) {
  return !topic.empty() && topic.find_first_of("+#") == std::string_view::npos;
}

bool parseMqttUrl(std::string_view text, MqttAddress& address, std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = std::string(text) + ": " + why;
    return false;
  };
  MqttAddress parsed;
  std::string_view rest = text;
  if (rest.starts_with(kPlain)) {
    rest.remove_prefix(kPlain.size());
  } else if (rest.starts_with(kTls)) {
    rest.remove_prefix(kTls.size());
    parsed.tls = true;
    parsed.port = kMqttTlsPort;
  } else {
    return fail("expected mqtt://[USER[:PASS]@]HOST[:PORT] or mqtts://...");
  }
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) {
    parsed.topic = std::string(rest.substr(slash + 1));
    // A slash with nothing after it is refused too, since the filter is then empty.
    if (!validTopicFilter(parsed.topic)) {
      return fail("\"" + parsed.topic +
                  "\" is no topic filter (\"+\" stands for a whole level, \"#\" for the last)");
    }
  }
  // The last "@" and the first ":" divide, so a password may hold both. "u:@h" gives an empty
  // password, "u@h" none.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    const std::size_t colon = user.find(':');
    parsed.user = std::string(user.substr(0, colon));
    if (colon != std::string_view::npos) parsed.password = std::string(user.substr(colon + 1));
    if (parsed.user.empty()) return fail("a user name goes before the \"@\"");
    authority.remove_prefix(at + 1);
  }
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return fail("an IPv6 address needs its \"]\"");
    parsed.host = std::string(authority.substr(1, close - 1));
    if (authority.size() > close + 1) {
      if (authority[close + 1] != ':') return fail("a \":PORT\" goes after the \"]\"");
      port = authority.substr(close + 2);
      // An empty port text means that none was given and keeps the scheme's default. The "-" makes
      // readPort() fail instead, so "[::1]:" is refused.
      if (port.empty()) port = "-";
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    parsed.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) port = "-";
    }
  }
  if (parsed.host.empty()) return fail("the broker's host is missing");
  if (!port.empty() && !readPort(port, parsed.port)) {
    return fail("\"" + std::string(port) + "\" is no port number (1 to 65535)");
  }
  address = std::move(parsed);
  return true;
}

std::string mqttUrlText(const MqttAddress& address) {
  std::string text(address.tls ? kTls : kPlain);
  if (!address.user.empty()) text += address.user + "@";
  // The port is written even when it is the scheme's default.
  text += hostPortText(address.host, address.port);
  if (!address.topic.empty()) text += "/" + address.topic;
  return text;
}
