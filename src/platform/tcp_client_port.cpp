/*
 * Keeps one TCP connection to a server, connecting again whenever it fails or is lost. The loop in
 * run() does the connecting, receiving and closing, while write() sends directly from the caller's
 * thread and leaves the rest in queue_ for the loop. The two sides share the socket, the queue and
 * broken_ under mutex_. Whoever sees the connection fail only records the reason in broken_; the
 * loop then closes the socket and plans the next try.
 */
#include "platform/tcp_client_port.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::unique_ptr<TcpClientPort> TcpClientPort::open(const NetworkEndpoint& endpoint,
                                                   std::string& error) {
  std::vector<SocketAddress> addresses;
  if (!resolveAddresses(endpoint.host, endpoint.port, SOCK_STREAM, addresses, error)) {
    return nullptr;
  }
  std::unique_ptr<TcpClientPort> port(
      new TcpClientPort(std::move(addresses), hostPortText(endpoint.host, endpoint.port)));
  if (!port->startIo([raw = port.get()] { raw->run(); }, error)) return nullptr;
  std::unique_lock lock(port->mutex_);
  // The wait only gives the first try a chance to finish. The port is returned even if that try
  // failed or is still going on, and run() carries on with it.
  port->firstTry_.wait_for(lock, kFirstTryWait, [&] { return port->firstTryEnded_; });
  lock.unlock();
  return port;
}

TcpClientPort::TcpClientPort(std::vector<SocketAddress> addresses, std::string target)
    : NetworkPort("tcp:" + target), addresses_(std::move(addresses)), target_(std::move(target)) {}

TcpClientPort::~TcpClientPort() {
  // The loop has to end before the socket it polls is closed.
  stopIo();
  closeSocket();
}

std::string TcpClientPort::describe() const {
  return "connects by TCP to " + target_;
}

bool TcpClientPort::waitForListener(std::chrono::milliseconds limit,
                                    const StopRequested& stop) const {
  return waitUntil([this] { return connected(); }, limit, stop);
}

bool TcpClientPort::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

bool TcpClientPort::write(const char* data, int count, int& written, const StopRequested&) {
  // The count is reported in full whatever happens: without a usable connection the bytes are
  // dropped, and otherwise the queue holds what the socket did not take. So nothing here waits and
  // stop is not needed.
  written = count;
  if (count <= 0) return true;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (!connected_ || !broken_.empty()) return true;
    const auto chunk = std::make_shared<const std::string>(data, static_cast<std::size_t>(count));
    switch (queue_.send(fd_, chunk)) {
      case OutgoingQueue::Result::Ok:
        break;
      case OutgoingQueue::Result::Behind:
        broken_ = "the server fell more than 256 KiB behind";
        break;
      case OutgoingQueue::Result::Failed:
        broken_ = socketReason("send", queue_.lastError());
        break;
    }
    // The loop may be in a poll() that does not watch for POLLOUT, so it must wake to send the
    // rest or to close a broken connection.
    wake = !queue_.empty() || !broken_.empty();
  }
  if (wake) wake_.signal();
  return true;
}

bool TcpClientPort::waitUntilDelivered(std::chrono::milliseconds limit,
                                       const StopRequested& stop) const {
  return waitUntil(
      [this] {
        std::lock_guard lock(mutex_);
        // Without a connection nothing can still be delivered, so the wait ends with true.
        return !connected_ || queue_.delivered(fd_);
      },
      limit, stop);
}

int TcpClientPort::pollTimeoutMs() const {
  const auto now = Clock::now();
  auto until = [&](Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::max<long long>(0, left));
  };
  if (fd_ < 0) return until(nextTry_);
  if (connecting_) return until(connectDeadline_);
  // Room made by the reader does not wake this poll, so a full buffer is looked at again after
  // kNoRoomPollMs.
  return received_.hasRoom() ? -1 : kNoRoomPollMs;
}

void TcpClientPort::run() {
  nextTry_ = Clock::now();
  while (!stopping()) {
    if (fd_ < 0 && Clock::now() >= nextTry_) startConnecting();
    if (connecting_ && Clock::now() >= connectDeadline_) connectFailed("timed out");
    // poll() skips an entry whose descriptor is -1, so without a socket only the wake-up or the
    // time-out ends the wait.
    pollfd entries[2] = {{wake_.fd(), POLLIN, 0}, {-1, 0, 0}};
    {
      std::lock_guard lock(mutex_);
      if (fd_ >= 0) {
        entries[1].fd = fd_;
        if (connecting_) {
          entries[1].events = POLLOUT;
        } else {
          entries[1].events = static_cast<short>((received_.hasRoom() ? POLLIN : 0) |
                                                 (queue_.empty() ? 0 : POLLOUT));
        }
      }
    }
    if (poll(entries, 2, pollTimeoutMs()) < 0 && errno != EINTR) break;
    // Cleared before queue_ and broken_ are looked at: a signal that comes later makes the next
    // poll return at once instead of being lost.
    if (entries[0].revents != 0) wake_.clear();
    const short revents = entries[1].revents;
    if (connecting_) {
      if (revents != 0) finishConnecting();
      continue;
    }
    if (fd_ < 0) continue;
    // A hang-up or an error is read too, because recv tells the reason.
    if (revents & (POLLIN | POLLHUP | POLLERR)) readFromServer();
    std::string broken;
    {
      std::lock_guard lock(mutex_);
      if (fd_ >= 0 && (revents & POLLOUT) && broken_.empty() &&
          queue_.flush(fd_) == OutgoingQueue::Result::Failed) {
        broken_ = socketReason("send", queue_.lastError());
      }
      // Copied so that the lock is released before connectionLost, which takes mutex_ again in
      // closeSocket.
      broken = broken_;
    }
    if (!broken.empty()) connectionLost(broken);
  }
}

void TcpClientPort::startConnecting() {
  // Each try takes the next address and wraps around: with two addresses the tries alternate. The
  // list cannot be empty, since open() gives up when nothing resolves.
  const SocketAddress& address = addresses_[nextAddress_++ % addresses_.size()];
  std::string error;
  const int fd = openSocket(address.family(), SOCK_STREAM, error);
  if (fd < 0) {
    connectFailed(error);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    fd_ = fd;
  }
  if (connect(fd, address.get(), address.length) == 0) {
    finishConnecting();
    return;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect; the loop then waits for POLLOUT or
  // the deadline.
  if (errno != EINPROGRESS) {
    connectFailed(socketReason("connect"));
    return;
  }
  connecting_ = true;
  connectDeadline_ = Clock::now() + kConnectLimit;
}

void TcpClientPort::finishConnecting() {
  int failure = 0;
  socklen_t size = sizeof failure;
  // A writable socket may also mean a failed connect; SO_ERROR holds the outcome.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) failure = errno;
  if (failure != 0) {
    connectFailed(socketReason("connect", failure));
    return;
  }
  connecting_ = false;
  const int on = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  {
    std::lock_guard lock(mutex_);
    connected_ = true;
    // closeSocket leaves the old reason in place. Kept here, it would make write() drop everything
    // and the loop close the new connection.
    broken_.clear();
    queue_.clear();
  }
  retryPause_ = kFirstRetry;
  lastFailure_.clear();
  notice("connected to " + target_, true);
  firstTryEnded();
}

void TcpClientPort::firstTryEnded() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that open() cannot miss the notification between its check and its
    // wait.
    firstTryEnded_ = true;
  }
  firstTry_.notify_all();
}

void TcpClientPort::connectFailed(const std::string& reason) {
  closeSocket();
  // The same reason in a row is reported once, however many tries fail.
  if (reason != lastFailure_) {
    notice("cannot connect to " + target_ + " (" + reason + "); trying again", true);
    lastFailure_ = reason;
  }
  nextTry_ = Clock::now() + retryPause_;
  // Doubled after use: following a lost connection the pauses are kFirstRetry, kFirstRetry again,
  // then 2 and 4 times that, up to kLongestRetry.
  retryPause_ = std::min<std::chrono::milliseconds>(retryPause_ * 2, kLongestRetry);
  firstTryEnded();
}

void TcpClientPort::connectionLost(const std::string& reason) {
  closeSocket();
  notice("connection to " + target_ + " lost (" + reason + "); trying again", true);
  retryPause_ = kFirstRetry;
  lastFailure_.clear();
  nextTry_ = Clock::now() + retryPause_;
}

void TcpClientPort::readFromServer() {
  char block[kNetworkReadBlock];
  while (true) {
    const ssize_t n = recv(fd_, block, sizeof block, MSG_DONTWAIT);
    if (n > 0) {
      received_.append(std::string_view(block, static_cast<std::size_t>(n)));
      // What is left stays in the kernel, where TCP flow control slows the server down.
      if (!received_.hasRoom()) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    std::lock_guard lock(mutex_);
    // A reason already recorded by a failed send is kept, as it came first.
    if (broken_.empty()) broken_ = n == 0 ? "closed by the server" : socketReason("recv");
    return;
  }
}

void TcpClientPort::closeSocket() {
  // Closing under the lock keeps write() from using a descriptor number that has been closed and
  // perhaps given out again.
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  connected_ = false;
  connecting_ = false;
  // Unsent bytes belong to the old connection; on the next one they could begin in the middle of a
  // message.
  queue_.clear();
}
