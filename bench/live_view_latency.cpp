// How responsive the window stays under a flood: the main window with the live view open, its
// COM1 a virtual port, and 2.5 MB/s of real captures written to the port's far end. A 20 ms
// timer measures its own lateness (the event loop's latency); prints median, p99 and maximum.
// Run under Xvfb: xvfb-run -a build/bench/live_view_latency [seconds [--without-live-view]]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <wx/wx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/live_view_frame.h"
#include "app/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kBytesPerSecond = 2.5e6;
constexpr auto kTick = 20ms;
constexpr auto kWarmUp = 1s;

// Reads the whole file with its line ends untouched; the empty braces are the end-of-stream
// iterator.
std::string corpusBytes() {
  std::ifstream in(EZZ_CORPUS_DIR "/sentences.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes bytes round and round to fd at kBytesPerSecond, in 10 ms slices, until stopped.
void flood(int fd, const std::string& bytes, const std::atomic<bool>& stop,
           std::atomic<std::size_t>& written) {
  // The amount due is counted from this one start, so a late wake-up or a slice that overshoots
  // evens out in the next. At 10 ms 25,000 bytes are due: six writes of 4096 give 24,576, so a
  // seventh follows.
  const auto start = Clock::now();
  std::size_t at = 0;
  while (!stop) {
    const double due =
        std::chrono::duration<double>(Clock::now() - start).count() * kBytesPerSecond;
    while (!stop && static_cast<double>(written) < due) {
      const std::size_t count = std::min<std::size_t>(bytes.size() - at, 4096);
      const ssize_t n = ::write(fd, bytes.data() + at, count);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
        // A write may take only part of the block, so the position moves by what was taken and
        // wraps to 0 at the end of the captures.
        at = (at + static_cast<std::size_t>(n)) % bytes.size();
      } else {
        // No room in the port: wait at most 10 ms, so that a stop is still noticed while nobody
        // reads.
        pollfd entry{fd, POLLOUT, 0};
        poll(&entry, 1, 10);
      }
    }
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace

// Sets up port, window and writer thread in OnInit, then samples in onTick on the GUI thread,
// where anything that holds up the event loop also delays the timer. The last tick ends the run,
// so no other shutdown step is needed before OnExit.
class LatencyApp : public wxApp {
 public:
  bool OnInit() override {
    // At least 3 s, also for text that is no number, so that samples remain after the warm-up;
    // report needs at least one.
    if (argc > 1) seconds_ = std::max(3, std::atoi(argv[1].mb_str()));
    folder_ = std::filesystem::temp_directory_path() / ("ezz-latency-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    const std::string farPath = (folder_ / "com1").string();
    ComPortMap ports;
    std::string error;
    if (!ports.set(1, "pty:" + farPath, error)) return fail(error);
    window_ = new MainWindow(nullptr, ports, false);
    window_->Show();
    // Presses the connect button by a made-up event. ProcessEvent runs the handler before it
    // returns, so the result can be checked right after.
    wxCommandEvent connect(wxEVT_BUTTON, window_->connectButton->GetId());
    connect.SetEventObject(window_->connectButton);
    window_->connectButton->GetEventHandler()->ProcessEvent(connect);
    if (!window_->serialLink().connected()) return fail("could not connect COM1");
    // "--without-live-view" measures the window alone, for comparison.
    if (!(argc > 2 && argv[2] == "--without-live-view")) window_->openLiveView();
    // Non-blocking, so that a full port cannot hold the writer inside write and stall the join in
    // onTick.
    farEnd_ = ::open(farPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (farEnd_ < 0) return fail("cannot open " + farPath);
    termios settings{};
    tcgetattr(farEnd_, &settings);
    // Raw mode keeps the terminal layer from echoing or translating the CR LF bytes.
    cfmakeraw(&settings);
    tcsetattr(farEnd_, TCSANOW, &settings);
    bytes_ = corpusBytes();
    // The thread uses these members by reference: descriptor and bytes must be set before it
    // starts, and it must be joined before they go.
    writer_ = std::thread([this] { flood(farEnd_, bytes_, stop_, written_); });
    start_ = Clock::now();
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTick(); });
    lastTick_ = Clock::now();
    timer_.Start(static_cast<int>(kTick.count()));
    return true;
  }

  int OnExit() override {
    if (farEnd_ >= 0) ::close(farEnd_);
    std::filesystem::remove_all(folder_);
    return result_;
  }

 private:
  bool fail(const std::string& message) {
    std::fprintf(stderr, "live_view_latency: %s\n", message.c_str());
    return false;
  }

  void onTick() {
    const auto now = Clock::now();
    // Ticks 27 ms apart count as 7 ms late; one that comes early after a late one can give a
    // negative value.
    const auto late = now - lastTick_ - kTick;
    lastTick_ = now;
    if (now - start_ > kWarmUp) {
      lateness_.push_back(std::chrono::duration<double, std::milli>(late).count());
    }
    if (now - start_ < std::chrono::seconds(seconds_)) return;
    timer_.Stop();
    // The flag comes before the join, or the writer would never return; the report needs the
    // window's statistics, so it precedes Destroy.
    stop_ = true;
    writer_.join();
    report(std::chrono::duration<double>(now - start_).count());
    window_->Destroy();
  }

  void report(double elapsed) {
    std::sort(lateness_.begin(), lateness_.end());
    const auto at = [&](double share) {
      // Rounds down to a sample: of 700, the median is index 349 and p99 index 692.
      return lateness_[static_cast<std::size_t>(share * static_cast<double>(lateness_.size() - 1))];
    };
    const StatisticsSnapshot counts = window_->liveStatistics().snapshot();
    std::printf("written %.2f MB/s for %.1f s; live view counted %llu lines, %.2f MB\n",
                static_cast<double>(written_) / elapsed / 1e6, elapsed,
                static_cast<unsigned long long>(counts.totalLines),
                static_cast<double>(counts.totalBytes) / 1e6);
    std::printf(
        "event loop latency over %zu ticks of %lld ms: median %.1f ms, p99 %.1f ms, max %.1f ms\n",
        lateness_.size(), static_cast<long long>(kTick.count()), at(0.5), at(0.99),
        lateness_.back());
  }

  int seconds_ = 15;
  std::filesystem::path folder_;
  MainWindow* window_ = nullptr;
  int farEnd_ = -1;
  std::string bytes_;
  std::atomic<bool> stop_ = false;
  std::atomic<std::size_t> written_ = 0;
  std::thread writer_;
  wxTimer timer_;
  Clock::time_point start_;
  Clock::time_point lastTick_;
  std::vector<double> lateness_;
  int result_ = 0;
};

wxIMPLEMENT_APP_NO_MAIN(LatencyApp);

int main(int argc, char** argv) {
  return wxEntry(argc, argv);
}
