// The receive pipeline fed through a virtual port as fast as it takes bytes: port reader,
// hand-over, line assembly and decoding. Every byte must be passed on and every sentence with a
// description decoded; the rate must keep up with 2.5 MB/s, a hundred 256000-baud lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "link/serial_link.h"
#include "nmea/nmea_decoder.h"
#include "platform/text_mode_file.h"
#include "receive/port_reader.h"
#include "receive/receive_log.h"

namespace {

class CountingTarget : public PostTarget {
 public:
  void post(int, std::string text, ReceiveTextKind kind, bool) override {
    if (kind == ReceiveTextKind::Received) received += text.size();
    if (kind == ReceiveTextKind::Decoded) ++decoded;
  }
  void senderEnded() override {}

  std::atomic<std::size_t> received = 0;
  std::atomic<std::size_t> decoded = 0;
};

// The real captures' distinct sentences, CR LF ended, and how many of them have a description.
struct Feed {
  std::string bytes;
  std::size_t lines = 0;
  std::size_t described = 0;
};

const Feed& feed() {
  static const Feed data = [] {
    Feed result;
    std::ifstream in(EZZ_CORPUS_DIR "/sentences.txt", std::ios::binary);
    std::string line;
    NmeaDecoder decoder;
    while (std::getline(in, line) && result.bytes.size() < (4u << 20)) {
      if (line.find('\r') != std::string::npos) continue;
      line += "\r\n";
      result.bytes += line;
      ++result.lines;
      if (decoder.setText(line).decode() && !decoder.description().empty()) ++result.described;
    }
    return result;
  }();
  return data;
}

void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        write(fd, bytes.data() + done, std::min<std::size_t>(65536, bytes.size() - done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      pollfd entry{fd, POLLOUT, 0};
      poll(&entry, 1, 10);
    }
  }
}

void ReceivePipeline(benchmark::State& state) {
  const Feed& data = feed();
  CountingTarget target;
  SerialLink link(ComPortMap{}, target);
  const SerialSettings settings;
  if (link.connect(0, &settings) != PortOpenError::None || startReceiving(link, 0) != 0) {
    state.SkipWithError("no virtual port");
    return;
  }
  const int peer = open(link.portRecord()->handle->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios tio{};
  tcgetattr(peer, &tio);
  cfmakeraw(&tio);
  tcsetattr(peer, TCSANOW, &tio);
  std::size_t passes = 0;
  for (auto _ : state) {
    ++passes;
    writeAll(peer, data.bytes);
    while (target.received < passes * data.bytes.size() ||
           target.decoded < passes * data.described) {
      usleep(200);
    }
  }
  link.disconnect();
  close(peer);
  if (target.received != passes * data.bytes.size() || target.decoded != passes * data.described) {
    state.SkipWithError("bytes or sentences went missing");
  }
  state.SetBytesProcessed(static_cast<int64_t>(passes * data.bytes.size()));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(passes * data.lines), benchmark::Counter::kIsRate);
  state.counters["described/s"] =
      benchmark::Counter(static_cast<double>(passes * data.described), benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(ReceivePipeline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What the log adds: received chunks of the port reader's size put in the log's form, with UBX
// frames found and kept exactly (1) or plain text mode alone (0), the log's cost before.
void LogForm(benchmark::State& state) {
  const std::string& bytes = feed().bytes;
  constexpr std::size_t kChunk = 128;
  ReceivedLogText log;
  std::size_t written = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
      const std::string_view chunk = std::string_view(bytes).substr(at, kChunk);
      written += (state.range(0) != 0 ? log.convert(chunk) : toTextMode(chunk)).size();
    }
  }
  benchmark::DoNotOptimize(written);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LogForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
