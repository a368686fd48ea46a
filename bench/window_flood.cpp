// The window under a flood: 5 MiB of real captures arrive at full speed on the virtual port
// while the views already hold their 1 MiB and the receive log is on. A helper thread clicks
// the Loop box through the X server (xdotool) every 100 ms; the time from the click to the
// window's handler is the figure. Also reported: how long after the last post the views were
// caught up, and whether the log got every byte. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/window_flood [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/receive_panel_ui.h"

// POSIX leaves it to the program to declare environ. xdotool needs the environment passed on to
// find DISPLAY.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t floodBytes = 5u << 20;
// 64 KiB more than the 1 MiB the views hold, so they are full, and dropping old text, before the
// flood begins.
constexpr std::size_t prefillBytes = (1u << 20) + (64u << 10);

// The corpus's distinct sentences, CR LF ended, repeated up to size (EZZ_CORPUS names another
// folder of captures).
std::string corpus(std::size_t size) {
  const char* folder = std::getenv("EZZ_CORPUS");
  std::ifstream in(std::string(folder != nullptr ? folder : EZZ_CORPUS_DIR) + "/sentences.txt",
                   std::ios::binary);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  // The loop below ends only when text has grown to size. Without a single line end it would never
  // grow, so an empty string is returned, which main reports as a missing corpus.
  if (lines.find('\n') == std::string::npos) return text;
  for (std::size_t start = 0; text.size() < size;) {
    std::size_t end = lines.find('\n', start);
    // No further line end: start again at the top. Text after the last line end is therefore left
    // out. The result ends on a whole line and can exceed size by part of one.
    if (end == std::string::npos) {
      start = 0;
      continue;
    }
    std::string line = lines.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\r\n";
    start = end + 1;
  }
  return text;
}

// Counts what the window is given, so that the log can be checked afterwards.
class CountingView : public MainWindow {
 public:
  explicit CountingView(const ComPortMap& ports) : MainWindow(nullptr, ports, false) {}
  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override {
    if (kind != ReceiveTextKind::Echoed) {
      // Each line feed counts twice because the log stores it as two bytes: a text of 10 bytes
      // with one line feed adds 11. The count must come before the move below, which gives the
      // text away. Echoed text is left out of the sum.
      logBytes +=
          text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      lastPost = Clock::now().time_since_epoch().count();
    }
    MainWindow::post(panel, std::move(text), kind, highlight);
  }
  // Descriptions come with their sentence; the log holds them too.
  void postAbout(int panel, std::string text, ReceiveTextKind kind,
                 std::string_view sentence) override {
    logBytes += text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    lastPost = Clock::now().time_since_epoch().count();
    MainWindow::postAbout(panel, std::move(text), kind, sentence);
  }
  std::atomic<std::size_t> logBytes = 0;
  // Held as a bare tick count so that it fits an atomic; runOnce turns it back into a time point.
  // 0 means nothing has been posted yet.
  std::atomic<Clock::rep> lastPost = 0;
};

// Runs the window's events until done holds or the time is up, and does not tell the caller which.
// With a predicate that is always false it is a plain wait during which the window stays alive.
// The 2 ms sleep avoids a busy loop, but can add as much to a click's time.
void pump(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done() && Clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void xdotool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = "xdotool";
  argv.push_back(program.data());
  // posix_spawnp wants writable, null-terminated arguments, so the pointers go into this copy,
  // which must not change until the call. Waiting for the child makes the return mean that xdotool
  // has exited, which the click timing relies on.
  std::vector<std::string> copy = args;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0)
    waitpid(pid, nullptr, 0);
}

// The descriptor is non-blocking: when the port's buffer is full, write returns an error and the
// same bytes are tried again after 200 microseconds.
void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        write(fd, bytes.data() + done, std::min<std::size_t>(4096, bytes.size() - done));
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct RunResult {
  std::vector<double> clicks;
  // 0 also when no catch-up after the last post was seen.
  double caughtUpMs = 0;
  bool logWhole = false;
  bool viewsFull = false;
};

// Runs on the thread that owns the window; only the clicks and the flood come from helper threads.
// Both are joined before the log is checked and the window closed, because they use this
// function's locals.
RunResult runOnce(const std::string& flood, const std::string& prefill) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("ezz-flood-" + std::to_string(getpid()) + "-" +
                                        std::to_string(Clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  const std::string link = (folder / "com1").string();
  ComPortMap ports;
  std::string error;
  ports.set(1, "pty:" + link, error);
  // Not deleted here: wxWidgets destroys a top-level window itself after Close, from the event
  // loop.
  auto* window = new CountingView(ports);
  window->Move(0, 0);
  window->Show();
  pump([] { return false; }, std::chrono::milliseconds(300));
  wxCommandEvent connect(wxEVT_BUTTON, window->connectButton->GetId());
  connect.SetEventObject(window->connectButton);
  // ProcessEvent calls the handler directly, so it has returned before the link is opened on the
  // next line.
  window->connectButton->GetEventHandler()->ProcessEvent(connect);
  const int far = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios mode{};
  tcgetattr(far, &mode);
  // Raw mode turns off echo and line-end translation, so the CR LF pairs pass through unchanged
  // and the byte counts hold.
  cfmakeraw(&mode);
  tcsetattr(far, TCSANOW, &mode);

  // The views hold their 1 MiB before the flood starts.
  window->receivePanel->appendText(prefill, ReceiveTextKind::Received, false);
  pump([] { return false; }, std::chrono::milliseconds(500));
  // Logging starts only after the prefill, and the counter is cleared with it, so the file and
  // logBytes both begin with the flood.
  appState.logPath = (folder / "log.txt").string();
  appState.logEnabled = true;
  window->logBytes = 0;

  // Each click is timed from xdotool's exit (the X server has the click by then) to the
  // window's handler; a click not handled within 20 s counts as lost.
  std::mutex lock;
  // Paired by index: clicked[i] and handled[i] belong to the same click. waiting is true from just
  // before a click is sent until it is handled or given up. The lock guards all three between the
  // clicker and the window's thread.
  std::vector<Clock::time_point> clicked, handled;
  bool waiting = false;
  window->loopBox->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) {
    const std::lock_guard<std::mutex> guard(lock);
    if (waiting) {
      handled.push_back(Clock::now());
      waiting = false;
    }
    // Without Skip the event would stop here and the window's other handlers would not see the
    // click.
    event.Skip();
  });
  const wxRect box = window->loopBox->GetScreenRect();
  // Aims 8 pixels inside the left edge, at half height, where the check mark is: a box at (100,
  // 200) and 20 high gives (108, 210).
  xdotool({"mousemove", std::to_string(box.x + 8), std::to_string(box.y + box.height / 2)});
  pump([] { return false; }, std::chrono::milliseconds(100));

  std::atomic<bool> clicking = true;
  std::size_t lost = 0;
  std::thread clicker([&] {
    while (clicking) {
      {
        const std::lock_guard<std::mutex> guard(lock);
        // Set before the click goes out, because the window may handle it while xdotool is still
        // running and an unarmed click is not recorded.
        waiting = true;
      }
      xdotool({"click", "1"});
      const auto sent = Clock::now();
      const auto giveUp = sent + std::chrono::seconds(20);
      bool done = false;
      while (!done && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard<std::mutex> guard(lock);
        done = !waiting;
        // The handler can run before xdotool has exited. The earlier time is then taken, so the
        // delay is 0 and not negative: handled at 5 ms and sent at 7 ms gives 0; sent at 7 and
        // handled at 20 gives 13.
        if (done) clicked.push_back(std::min(sent, handled.back()));
      }
      if (!done) {
        const std::lock_guard<std::mutex> guard(lock);
        // Disarmed, so that if this click is handled later it adds no entry to handled.
        waiting = false;
        ++lost;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // On its own thread, so that the window's thread is free to run events while the port takes the
  // bytes.
  std::thread writer([&] { writeAll(far, flood); });
  std::fprintf(stderr, "flood started\n");

  RunResult result;
  Clock::time_point caughtUp{};
  pump(
      [&] {
        const auto last = Clock::time_point(Clock::duration(window->lastPost.load()));
        // The end is 300 ms without a post. Before the first post this is true as well, so the
        // byte count below has to pass the flood's size too; it can, because line feeds count
        // twice.
        const bool quiet = Clock::now() - last > std::chrono::milliseconds(300);
        if (window->postsPending()) {
          // New posts after a catch-up cancel it, so caughtUp ends as the start of the last
          // stretch with nothing pending.
          caughtUp = {};
          return false;
        }
        if (caughtUp == Clock::time_point{}) caughtUp = Clock::now();
        return quiet && window->logBytes.load() > flood.size();
      },
      std::chrono::seconds(120));
  writer.join();
  std::fprintf(stderr, "flood shown; posted %zu bytes, %zu clicks handled, %zu lost\n",
               window->logBytes.load(), handled.size(), lost);
  const auto last = Clock::time_point(Clock::duration(window->lastPost.load()));
  result.caughtUpMs = caughtUp > last ? ms(caughtUp - last) : 0;
  clicking = false;
  // After this join the clicker adds nothing more, so the two vectors are read without the lock.
  clicker.join();
  for (std::size_t i = 0; i < std::min(clicked.size(), handled.size()); ++i)
    result.clicks.push_back(ms(handled[i] - clicked[i]));

  // The flood's last line. Searching from size() - 2 skips the final line feed: in
  // "a\\r\\nb\\r\\n" it finds index 2, and the tail starts at 3. With a single line, npos + 1 is 0
  // and the tail is the whole text.
  const std::string tail = flood.substr(flood.rfind('\n', flood.size() - 2) + 1);
  const std::string shown = window->receivePanel->rawText->shownBytes();
  // Full means more than 1044480 and at most 1048576 bytes, ending in the flood's last line. Up to
  // 4 KiB may be lacking, which leaves room for trimming. The size tests come first, so that the
  // subtraction is made on a full view only.
  result.viewsFull = shown.size() > (1u << 20) - 4096 && shown.size() <= (1u << 20) &&
                     shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0;
  appState.logEnabled = false;
  result.logWhole = std::filesystem::file_size(folder / "log.txt") == window->logBytes.load();
  // Close(true) cannot be refused, but the window is destroyed later, from the event loop. The
  // pump lets that happen before the folder is removed and the next run creates its window.
  window->Close(true);
  pump([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(5));
  close(far);
  std::filesystem::remove_all(folder);
  return result;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t index =
      std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  // No application macro is used here, so the app object has to be set before wxEntryStart.
  wxApp::SetInstance(new wxApp);
  // The toolkit is shown only the program name, so it does not try to read the run count as an
  // option of its own.
  int toolkitArgc = 1;
  if (!wxEntryStart(toolkitArgc, argv)) {
    std::fprintf(stderr, "the toolkit did not start (is DISPLAY set?)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  // The loop is never run; it is only made the active one, so that the Yield calls in pump have a
  // loop to work with.
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  const std::string flood = corpus(floodBytes);
  const std::string prefill = corpus(prefillBytes);
  if (flood.empty()) {
    std::fprintf(stderr, "no corpus: set EZZ_CORPUS to the folder of sentences.txt\n");
    return 1;
  }
  std::vector<double> all;
  bool ok = true;
  for (int run = 0; run < runs; ++run) {
    const RunResult result = runOnce(flood, prefill);
    // The clicks of all runs are pooled, so the final percentiles come from single clicks and not
    // from averages of runs.
    all.insert(all.end(), result.clicks.begin(), result.clicks.end());
    std::printf(
        "run %d: %zu clicks, median %.1f ms, p99 %.1f ms, max %.1f ms; views caught up %.0f ms "
        "after the last post; log whole: %s; raw view holds the last MiB: %s\n",
        run + 1, result.clicks.size(), percentile(result.clicks, 0.5),
        percentile(result.clicks, 0.99), percentile(result.clicks, 1.0), result.caughtUpMs,
        result.logWhole ? "yes" : "NO", result.viewsFull ? "yes" : "NO");
    // Only an incomplete log makes the program fail. Slow clicks and a view that is not full are
    // just printed.
    ok = ok && result.logWhole;
  }
  std::printf("all runs: %zu clicks, median %.1f ms, p99 %.1f ms, max %.1f ms\n", all.size(),
              percentile(all, 0.5), percentile(all, 0.99), percentile(all, 1.0));
  wxEntryCleanup();
  return ok ? 0 : 1;
}
