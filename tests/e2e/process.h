/*
 * Forks and execs a child whose standard output and error go into two pipes, and gathers what it
 * writes in two growing strings. No thread reads the pipes: bytes move only while a call such as
 * wait, output or waitForError runs collect, so a child that fills a pipe stalls until the next
 * such call. wait also reaps the child and keeps its status, which tells the destructor that
 * nothing is left to kill.
 */
#pragma once
// Runs another program for a test: arguments without a shell, standard output and error
// captured, signals, and waits with a limit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Process {
 public:
  explicit Process(const std::vector<std::string>& args) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // dup2 leaves 1 and 2 open across the exec, while the pipes' own descriptors close there.
      dup2(out[1], 1);
      dup2(err[1], 2);
      std::vector<char*> argv;
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only if execv failed; _exit skips the exit handlers copied from the test.
      _exit(127);
    }
    // With these write ends open here, the pipes would not report the end of the child's output.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Process() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int number) const { kill(pid_, number); }

  // The exit status (or 128 + signal), or nothing when it did not end within limit.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      collect(10);
      int status = 0;
      // Asked before the deadline is checked, so a limit of 0 still notices a child that has
      // ended. exit(130) and death by SIGINT (128 + 2) both give 130.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    }
    collect(0);
    return status_;
  }

  // Standard output and error so far.
  const std::string& output() {
    collect(0);
    return output_;
  }
  const std::string& errors() {
    collect(0);
    return errors_;
  }

  // Waits until standard error holds text.
  bool waitForError(const std::string& text, std::chrono::milliseconds limit) {
    return waitFor(errors_, text, limit);
  }
  // Waits until standard output holds text.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    return waitFor(output_, text, limit);
  }

 private:
  bool waitFor(const std::string& stream, const std::string& text,
               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    collect(0);
    // Searches all text since the start, so one that came earlier counts at once.
    while (stream.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      collect(10);
    }
    return true;
  }

  void collect(int timeoutMs) {
    pollfd entries[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(entries, 2, timeoutMs) <= 0) return;
    char buffer[65536];
    for (auto& entry : entries) {
      // A closed pipe may show POLLHUP alone; once it is empty, read returns 0 and nothing is
      // appended.
      if (!(entry.revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(entry.fd, buffer, sizeof buffer);
      if (n > 0) (entry.fd == out_ ? output_ : errors_).append(buffer, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string output_;
  std::string errors_;
  std::optional<int> status_;
};

// The full path of a program on PATH or in /usr/sbin, or empty.
inline std::string findProgram(const std::string& name) {
  // execv does not search PATH, so it is done here. With PATH=/usr/bin, gpsd is tried as
  // /usr/bin/gpsd, /usr/sbin/gpsd and /sbin/gpsd.
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find(':', start);
    const std::string candidate =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}
