#pragma once
// Helpers for the core tests: a PostTarget that records, and the test's own end of a
// pseudo-terminal (the far end of a virtual port, or the near end of a "device" we hand to the
// code under test).

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/post_target.h"

struct Post {
  int panel;
  std::string text;
  ReceiveTextKind kind;
  bool highlight;
};

class RecordingTarget : public PostTarget {
 public:
  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override {
    {
      std::lock_guard lock(mutex_);
      posts_.push_back({panel, std::move(text), kind, highlight});
      ++changes_;
    }
    changed_.notify_all();
  }
  void senderEnded() override {
    {
      std::lock_guard lock(mutex_);
      ++senderEnded_;
      ++changes_;
    }
    changed_.notify_all();
  }

  void sendProgress(std::int64_t positionMs, std::int64_t totalMs) override {
    std::lock_guard lock(mutex_);
    progress_.emplace_back(positionMs, totalMs);
  }
  // Every progress post, as (position, total) in ms.
  std::vector<std::pair<std::int64_t, std::int64_t>> progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }

  std::vector<Post> posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  // Every text of one kind, joined in order.
  std::string joined(ReceiveTextKind kind) const {
    std::string all;
    for (const auto& post : posts()) {
      if (post.kind == kind) all += post.text;
    }
    return all;
  }
  std::vector<std::string> texts(ReceiveTextKind kind) const {
    std::vector<std::string> all;
    for (const auto& post : posts()) {
      if (post.kind == kind) all.push_back(post.text);
    }
    return all;
  }
  int senderEndedCount() const {
    std::lock_guard lock(mutex_);
    return senderEnded_;
  }
  // Waits until done() holds, at most timeout; returns done().
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      std::unique_lock lock(mutex_);
      const long seen = changes_;
      lock.unlock();
      if (done()) return true;
      lock.lock();
      if (!changed_.wait_until(lock, deadline, [&] { return changes_ != seen; })) {
        lock.unlock();
        return done();
      }
    }
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Post> posts_;
  int senderEnded_ = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress_;
  long changes_ = 0;
};

inline void makeRawForTest(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
}

// An open file descriptor on one end of a pseudo-terminal, owned by the test.
class TestEnd {
 public:
  explicit TestEnd(int fd) : fd_(fd) {}
  ~TestEnd() {
    if (fd_ >= 0) close(fd_);
  }
  TestEnd(const TestEnd&) = delete;
  TestEnd& operator=(const TestEnd&) = delete;

  // Opens a path such as a virtual port's far end, raw.
  static std::unique_ptr<TestEnd> open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    makeRawForTest(fd);
    return std::make_unique<TestEnd>(fd);
  }

  int fd() const { return fd_; }

  // Writes all bytes, or stops when the other side is gone.
  void write(std::string_view bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN) {
        return;  // the other side is gone
      } else {
        pollfd entry{fd_, POLLOUT, 0};
        poll(&entry, 1, 10);
      }
    }
  }

  // Reads until count bytes arrived or timeout passed.
  std::string read(std::size_t count, std::chrono::milliseconds timeout) const {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (got.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) break;
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, static_cast<int>(left)) <= 0) break;
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  // Everything that arrives until the line has been quiet for quiet.
  std::string drain(std::chrono::milliseconds quiet) const {
    std::string got;
    while (true) {
      std::string more = read(1 << 20, quiet);
      if (more.empty()) return got;
      got += more;
    }
  }

 private:
  int fd_;
};

// A pseudo-terminal that the test makes and holds: its far end path plays a device port for
// the code under test, and the test reads and writes the other side.
struct TestLine {
  std::unique_ptr<TestEnd> near;  // the test's side
  int farFd = -1;                 // kept open so that the line stays up between opens
  std::string devicePath;

  TestLine() {
    int master = -1;
    char name[128];
    if (openpty(&master, &farFd, name, nullptr, nullptr) == 0) {
      makeRawForTest(master);
      makeRawForTest(farFd);
      fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
      near = std::make_unique<TestEnd>(master);
      devicePath = name;
    }
  }
  ~TestLine() {
    if (farFd >= 0) close(farFd);
  }
};
