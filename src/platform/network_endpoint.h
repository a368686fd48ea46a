#pragma once
// A network endpoint as a COM's device names it: the kind, the host and port, and for a server
// how many clients it takes at once.

#include <string>

enum class NetworkKind { None, TcpServer, TcpClient, UdpSender, UdpListener, Mqtt };

inline constexpr int kDefaultMaxClients = 16;

struct NetworkEndpoint {
  NetworkKind kind = NetworkKind::None;
  std::string host;  // a name or an address; for the listening kinds, the address to bind
  int port = 0;      // for the listening kinds 0 asks the system for a free port
  int maxClients = kDefaultMaxClients;
  std::string url{};  // an MQTT port's name whole: user, topic filter and all
};

// "HOST:PORT", with brackets around an IPv6 address.
inline std::string hostPortText(const std::string& host, int port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
