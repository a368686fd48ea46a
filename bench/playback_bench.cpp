// Epoch departure offsets of paced playback on a virtual port: how late each epoch leaves
// against its place in the log (median, p99, max), at 1x and 10x over a log of one epoch a
// second, and for a timestamped recording with irregular spacing.
// Usage: playback_bench [log seconds, default 300]
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/port_record.h"
#include "link/serial_link.h"
#include "live_run.h"
#include "nmea/receive_stamp.h"
#include "transmit/pace_clock.h"
#include "transmit/playback_source.h"
#include "transmit/port_output.h"
#include "transmit/send_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The port, with the time each write starts.
class TimedOutput : public PortOutput {
 public:
  using PortOutput::PortOutput;
  // The time is taken before the base class writes, so the length of a write does not add to its
  // own departure. measure reads the vector only after the session has ended.
  WriteResult write(std::string_view bytes) override {
    departures.push_back(Clock::now());
    return PortOutput::write(bytes);
  }
  std::vector<Clock::time_point> departures;
};

// Three sentences share each second's time, which starts at 12:00:00: i = 3661 gives 12 + 1, 61 %
// 60 and 3661 % 60, so 130101.00.
std::string epochLog(int seconds) {
  std::string text;
  for (int i = 0; i < seconds; ++i) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", 12 + i / 3600, i / 60 % 60, i % 60);
    text += std::string("$GPRMC,") + time +
            ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    text +=
        std::string("$GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    text += "$GPGSV,1,1,01,01,40,083,46*40\r\n";
  }
  return text;
}

// Gaps run from 50 to 499 ms. The fixed seed gives the same spacing on each run, so results can be
// compared.
std::string stampedLog(int lines) {
  std::mt19937 random(3);
  StampTime at{std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += formatReceiveStamp(at) + "$GPGSV,1,1,01,01,40,083,46*40\r\n";
    at += std::chrono::milliseconds(50 + random() % 450);
  }
  return text;
}

// Takes a copy because it sorts. The index rounds down: 300 values at 0.99 give 0.99 * 299 =
// 296.01, so values[296]; a share of 1.0 gives the largest. values must not be empty, or size() -
// 1 wraps.
double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

void measure(const char* name, const PlaybackLog& log, double speed) {
  QuietTarget target;
  SerialLink link(ComPortMap(), target);
  SerialSettings settings;
  if (link.connect(0, &settings) != PortOpenError::None) {
    std::fprintf(stderr, "cannot open a virtual port\n");
    std::exit(1);
  }
  const int farEnd = open(link.portRecord()->handle->path().c_str(), O_RDONLY | O_NOCTTY);
  std::atomic<bool> done = false;
  // Reads the far end empty, since a full terminal buffer would hold up the writes being timed.
  // The 50 ms poll timeout lets the thread see done when no more bytes come.
  std::thread drain([&] {
    char buffer[4096];
    pollfd entry{farEnd, POLLIN, 0};
    while (!done) {
      if (poll(&entry, 1, 50) > 0 && read(farEnd, buffer, sizeof buffer) < 0) break;
    }
  });

  PlaybackSettings playback;
  playback.speedFactor = speed;
  TimedOutput output(link);
  LinkPaceClock clock(link);
  SendSession session(output, clock, target);
  SendRequest request;
  request.source = std::make_unique<PlaybackSource>(log, playback, wallClockNow);
  session.start(std::move(request));
  session.wait();
  const std::vector<Clock::time_point>& departures = output.departures;
  // The drain thread uses farEnd until it ends, so it is stopped and joined before the descriptor
  // is closed.
  done = true;
  drain.join();
  close(farEnd);
  link.disconnect();

  std::vector<double> lateMs;
  // Write i is matched with epoch i, which relies on one write per epoch. Both times count from
  // the first, so its lateness is 0. At 10x, an epoch logged 20 s after the first is due at 2 s;
  // leaving at 2.0015 s makes it 1.5 ms late.
  for (std::size_t i = 0; i < departures.size(); ++i) {
    const double actual = std::chrono::duration<double>(departures[i] - departures[0]).count();
    const double due = (log.epochs[i].offset - log.epochs[0].offset) / speed;
    lateMs.push_back((actual - due) * 1000);
  }
  std::printf("%-30s %5zu epochs over %7.1f s: late by median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              name, lateMs.size(), log.totalSeconds() / speed, percentile(lateMs, 0.5),
              percentile(lateMs, 0.99), percentile(lateMs, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
  const PlaybackLog epochs = cutIntoEpochs(epochLog(seconds), {});
  // Played at 10x, the default 300 epochs span 29.9 s; at 1x they span 299 s.
  measure("as recorded, 10x", epochs, 10);
  measure("as recorded, 1x", epochs, 1);
  const PlaybackLog stamped = cutIntoEpochs(stampedLog(seconds / 2), {});
  measure("timestamped recording, 1x", stamped, 1);
  return 0;
}
