// Fan-out of a tcp-server port to ten local clients: the real captures' sentences written in
// 64 KiB blocks, each client reading as fast as it can. The writer keeps at most 192 KiB in
// flight per client (under the 256 KiB at which a client is dropped), so what is measured is
// delivery, not dropping. Reports aggregate bytes/s (all clients together) and CPU time of the
// whole process per aggregate MB; the goal is at least 50 MB/s aggregate.
//
// PassesToNineReaders paces as the looping sender does: a pass, then the wait until it is taken.
// With silent:1 a tenth client connects with a small receive buffer and never reads; the nine
// should keep at least 90 % of their throughput without it, and never wait more than 0.6 s.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_server_port.h"

namespace {

constexpr int kClients = 10;
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kInFlight = 192 * 1024;

std::string sentenceBlock() {
  std::ifstream in(std::string(EZZ_CORPUS_DIR) + "/sentences.txt", std::ios::binary);
  std::string block;
  std::string line;
  while (block.size() < kBlock && std::getline(in, line)) block += line + "\r\n";
  if (block.empty())
    block = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  while (block.size() < kBlock) block += block;
  block.resize(kBlock);
  return block;
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

void FanOutToTenClients(benchmark::State& state) {
  std::string error;
  auto port = TcpServerPort::open({NetworkKind::TcpServer, "127.0.0.1", 0}, error);
  if (!port) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::atomic<std::size_t>> received(kClients);
  std::vector<std::thread> readers;
  std::vector<int> fds;
  for (int i = 0; i < kClients; ++i) {
    fds.push_back(connectTo(port->localAddress().port()));
    readers.emplace_back([&, i, fd = fds.back()] {
      char buffer[65536];
      ssize_t n;
      while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        received[i] += static_cast<std::size_t>(n);
    });
  }
  while (port->clientCount() < kClients) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Waiting costs no CPU of its own, so that the CPU per MB is the port's and the readers'.
  const auto waitUntil = [&](auto done) {
    while (!done() && port->clientCount() == kClients) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  };
  const std::string block = sentenceBlock();
  const StopRequested never = [] { return false; };
  std::size_t sent = 0;
  const double cpuStart = processCpuSeconds();
  for (auto _ : state) {
    for (int i = 0; i < kClients; ++i) {
      waitUntil([&] { return sent - received[i].load() <= kInFlight; });
    }
    int written = 0;
    port->write(block.data(), static_cast<int>(block.size()), written, never);
    sent += block.size();
  }
  for (int i = 0; i < kClients; ++i) {
    waitUntil([&] { return received[i].load() >= sent; });
  }
  const double cpu = processCpuSeconds() - cpuStart;
  const double megabytes = static_cast<double>(sent) * kClients / 1e6;
  if (port->clientCount() != kClients) state.SkipWithError("a client was dropped");
  state.SetBytesProcessed(static_cast<int64_t>(sent) * kClients);
  state.counters["cpu_ms_per_MB"] = cpu * 1000 / megabytes;
  port.reset();
  for (auto& reader : readers) reader.join();
  for (int fd : fds) close(fd);
}
BENCHMARK(FanOutToTenClients)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A client reading as fast as it can, noting the longest time between two arrivals.
struct TimedReader {
  std::atomic<std::size_t> received = 0;
  std::atomic<long long> longestGapNs = 0;
  std::thread thread;

  void start(int fd) {
    thread = std::thread([this, fd] {
      char buffer[65536];
      auto last = std::chrono::steady_clock::now();
      ssize_t n;
      while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (received > 0) {
          longestGapNs = std::max<long long>(longestGapNs, (now - last).count());
        }
        received += static_cast<std::size_t>(n);
        last = now;
      }
    });
  }
};

void PassesToNineReaders(benchmark::State& state) {
  constexpr int kReaders = 9;
  const bool silent = state.range(0) != 0;
  std::string error;
  auto port = TcpServerPort::open({NetworkKind::TcpServer, "127.0.0.1", 0}, error);
  if (!port) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<TimedReader> readers(kReaders);
  std::vector<int> fds;
  for (auto& reader : readers) {
    fds.push_back(connectTo(port->localAddress().port()));
    reader.start(fds.back());
  }
  if (silent) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port->localAddress().port()));
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fds.push_back(fd);
  }
  const int clients = kReaders + (silent ? 1 : 0);
  while (port->clientCount() < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const std::string pass = sentenceBlock();
  const StopRequested never = [] { return false; };
  std::size_t sent = 0;
  for (auto _ : state) {
    int written = 0;
    port->write(pass.data(), static_cast<int>(pass.size()), written, never);
    sent += pass.size();
    port->waitUntilSent(std::chrono::seconds(5), never);
  }
  port->waitUntilDelivered(std::chrono::seconds(5), never);
  // Acknowledged is not yet read: give the readers time to take what their sockets hold.
  const auto readDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  const auto receivedByAll = [&] {
    std::size_t all = 0;
    for (const auto& reader : readers) all += reader.received;
    return all;
  };
  while (receivedByAll() < sent * kReaders && std::chrono::steady_clock::now() < readDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::size_t received = receivedByAll();
  long long longestGapNs = 0;
  for (const auto& reader : readers) {
    longestGapNs = std::max<long long>(longestGapNs, reader.longestGapNs);
  }
  state.SetBytesProcessed(static_cast<int64_t>(received));
  state.counters["longest_gap_ms"] = static_cast<double>(longestGapNs) / 1e6;
  state.counters["clients_left"] = port->clientCount();
  if (received != sent * kReaders) state.SkipWithError("a reader lost data");
  port.reset();
  for (auto& reader : readers) reader.thread.join();
  for (int fd : fds) close(fd);
}
BENCHMARK(PassesToNineReaders)
    ->ArgName("silent")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(8.0);

}  // namespace

BENCHMARK_MAIN();
