// A fleet at 1 Hz, QoS 0, nmea payload (GGA,RMC) published to a local mosquitto, for
// N = 1,000, 10,000 and 50,000 receivers (or those given): epochs published per second, each
// burst's lateness after its deadline (p50, p99), the CPU we take per 1,000 receivers, resident
// memory per receiver, and the messages a subscriber (a process of its own) did not get.
// Goals: 10,000 receivers on one core with p99 lateness at most 250 ms, at most 2 KiB per
// receiver, nothing lost on loopback.
//
//   fleet_bench [--broker mqtt://127.0.0.1:1883] [--seconds 60] [--broker-pid PID] [N ...]
//
// With --broker-pid the broker's own CPU is shown beside ours, to tell which side is the limit.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "live_run.h"
#include "simulate/fleet_mqtt_sink.h"

using namespace std::chrono;

namespace {

struct Arguments {
  std::string broker = "mqtt://127.0.0.1:1883";
  double seconds = 60;
  int brokerPid = 0;
  std::vector<int> sizes;
};

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// utime + stime of another process, in seconds.
double cpuSecondsOf(int pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stoull(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Lateness in steps of 0.1 ms up to 10 s: a fixed histogram, so that measuring it takes no
// memory per burst.
class LatenessHistogram {
 public:
  void add(nanoseconds lateness) {
    const auto step = std::clamp<long long>(lateness.count() / 100000, 0, kSteps - 1);
    ++counts_[static_cast<std::size_t>(step)];
    ++total_;
  }
  double percentileMs(double fraction) const {
    const auto wanted = static_cast<long long>(fraction * static_cast<double>(total_));
    long long seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      seen += counts_[i];
      if (seen > wanted) return static_cast<double>(i) * 0.1;
    }
    return 10000;
  }

 private:
  static constexpr long long kSteps = 100000;
  std::vector<long long> counts_ = std::vector<long long>(kSteps);
  long long total_ = 0;
};

class MeasuringSink : public FleetSink {
 public:
  MeasuringSink(MqttFleetSink& publisher, LatenessHistogram& lateness)
      : publisher_(publisher), lateness_(lateness) {}
  void take(const FleetBurst& burst) override {
    lateness_.add(burst.lateness);
    publisher_.take(burst);
  }

 private:
  MqttFleetSink& publisher_;
  LatenessHistogram& lateness_;
};

// A subscriber in a process of its own (so its CPU is not ours): counts the messages on
// filter until its standard input closes, then writes the count to its standard output.
pid_t startSubscriber(const MqttAddress& broker, const std::string& filter, int& toChild,
                      int& fromChild) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(down[1]);
    close(up[0]);
    std::atomic<long long> count = 0;
    MqttClient client({broker, "", 1000}, nullptr);
    client.subscribe(filter, [&](std::string_view, std::string_view) { ++count; });
    std::string error;
    if (!client.start(error)) _exit(1);
    client.waitUntilConnected(seconds(5), nullptr);
    std::this_thread::sleep_for(milliseconds(300));  // the subscription acknowledged
    const char ready = 'r';
    if (write(up[1], &ready, 1) != 1) _exit(1);
    char byte;
    while (read(down[0], &byte, 1) > 0) {
    }
    // What the broker still has on its way comes in first: the count stands still for a second.
    const auto limit = steady_clock::now() + seconds(20);
    for (long long last = -1; count != last && steady_clock::now() < limit;) {
      last = count;
      std::this_thread::sleep_for(seconds(1));
    }
    const std::string text = std::to_string(count.load());
    if (write(up[1], text.data(), text.size()) < 0) _exit(1);
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  toChild = down[1];
  fromChild = up[0];
  char ready;
  if (read(fromChild, &ready, 1) != 1) return -1;
  return pid;
}

void runOnce(const Arguments& arguments, int receivers) {
  MqttAddress broker;
  std::string error;
  if (!parseMqttUrl(arguments.broker, broker, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  const std::string prefix = "bench/" + std::to_string(getpid()) + "-" + std::to_string(receivers);
  int toChild = -1, fromChild = -1;
  const pid_t subscriber = startSubscriber(broker, prefix + "/#", toChild, fromChild);
  if (subscriber < 0) {
    std::fprintf(stderr, "the subscriber did not start\n");
    std::exit(1);
  }

  LatenessHistogram lateness;
  const double residentBefore = residentBytes();
  Scenario scenario;
  scenario.sentences = {SentenceKind::GGA, SentenceKind::RMC};
  FleetSettings settings;
  settings.count = receivers;
  const RunStart start = runStartOf(scenario);
  Fleet fleet(scenario, settings, start.utc);
  MqttClient client({broker, "", std::max(1000, 2 * receivers)}, [](const std::string& text, bool) {
    std::fprintf(stderr, "%s\n", text.c_str());
  });
  if (!client.start(error) || !client.waitUntilConnected(seconds(5), nullptr)) {
    std::fprintf(stderr, "no broker at %s %s\n", arguments.broker.c_str(), error.c_str());
    std::exit(1);
  }
  MqttFleetSink publisher(client, {prefix + "/{id}/nmea", PayloadFormat::Nmea, 0, false});
  MeasuringSink sink(publisher, lateness);
  StoppablePaceClock clock;

  RunStart now = start;
  now.steady = steady_clock::now();
  const double cpuBefore = cpuSeconds();
  const double brokerBefore = cpuSecondsOf(arguments.brokerPid);
  const auto wallBefore = steady_clock::now();
  const FleetRunResult result = runFleet(fleet, now, RunLimits{0, arguments.seconds}, clock, sink);
  const double wall = duration<double>(steady_clock::now() - wallBefore).count();
  const double cpu = cpuSeconds() - cpuBefore;
  const double brokerCpu = cpuSecondsOf(arguments.brokerPid) - brokerBefore;
  const double resident = residentBytes() - residentBefore;
  client.waitUntilSent(seconds(10), nullptr);

  close(toChild);
  char text[32] = {};
  const ssize_t length = read(fromChild, text, sizeof text - 1);
  waitpid(subscriber, nullptr, 0);
  const long long received = length > 0 ? std::atoll(text) : -1;

  std::printf(
      "N=%d: %.0f s, %lld epochs, %.3f epochs/s (%.0f bursts/s), lateness p50 %.1f ms p99 %.1f "
      "ms, CPU %.1f %% of a core (%.2f %% per 1,000 receivers)%s, resident %.0f B per "
      "receiver, published %lld, dropped %lld, received %lld, lost %lld\n",
      receivers, wall, static_cast<long long>(result.epochs), result.epochs / wall,
      result.bursts / wall, lateness.percentileMs(0.5), lateness.percentileMs(0.99),
      100 * cpu / wall, 100 * cpu / wall / (receivers / 1000.0),
      arguments.brokerPid > 0
          ? (", broker " + std::to_string(static_cast<int>(100 * brokerCpu / wall)) + " %").c_str()
          : "",
      resident / receivers, static_cast<long long>(publisher.published()),
      static_cast<long long>(publisher.dropped()), received,
      static_cast<long long>(publisher.published()) - received);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--broker" && i + 1 < argc) {
      arguments.broker = argv[++i];
    } else if (arg == "--seconds" && i + 1 < argc) {
      arguments.seconds = std::atof(argv[++i]);
    } else if (arg == "--broker-pid" && i + 1 < argc) {
      arguments.brokerPid = std::atoi(argv[++i]);
    } else {
      arguments.sizes.push_back(std::atoi(arg.c_str()));
    }
  }
  if (arguments.sizes.empty()) arguments.sizes = {1000, 10000, 50000};
  for (const int receivers : arguments.sizes) runOnce(arguments, receivers);
}
