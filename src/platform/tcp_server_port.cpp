/*
 * Sends the same bytes to each client of a listening TCP socket and merges what they write into
 * received_. One thread in run() accepts, reads, flushes and removes clients, while write(), on
 * the caller's thread, fills their queues directly and wakes that thread for the rest.
 * clientsMutex_ guards what both sides touch: the list, the queues, the byte counts and
 * goneReason. A client to be removed is first only marked with a goneReason; removeGone() takes it
 * off the list at the end of a pass, so the earlier steps can keep using their references.
 */
#include "platform/tcp_server_port.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBacklog = 16;
// At most this much is read from one client per turn, so that one busy client cannot starve
// the others.
constexpr std::size_t kReadPerTurn = 64 * 1024;

int listenOn(const NetworkEndpoint& endpoint, std::string& error) {
  SocketAddress address;
  const int fd = openSocketFor(endpoint.host, endpoint.port, SOCK_STREAM, address, error);
  if (fd < 0) return -1;
  // Lets a stopped server listen again at once; a port someone still listens on stays refused.
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, address.get(), address.length) != 0 || listen(fd, kBacklog) != 0) {
    error = socketReason(("cannot listen on " + address.text()).c_str());
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<TcpServerPort> TcpServerPort::open(const NetworkEndpoint& endpoint,
                                                   std::string& error) {
  const int fd = listenOn(endpoint, error);
  if (fd < 0) return nullptr;
  const SocketAddress local = localAddressOf(fd);
  // From here the port owns fd, so the destructor closes it when startIo() fails. The path uses
  // the address read back from the socket, which has the real port number if the endpoint asked
  // for port 0.
  std::unique_ptr<TcpServerPort> port(new TcpServerPort(
      fd, local, endpoint.maxClients, "tcp-server:" + hostPortText(local.host(), local.port())));
  if (!port->startIo([raw = port.get()] { raw->run(); }, error)) return nullptr;
  return port;
}

TcpServerPort::TcpServerPort(int listenFd, SocketAddress local, int maxClients, std::string path)
    : NetworkPort(std::move(path)),
      listenFd_(listenFd),
      local_(local),
      maxClients_(std::max(1, maxClients)) {}

TcpServerPort::~TcpServerPort() {
  // The thread must end before the sockets close, because run() still polls them and walks
  // clients_.
  stopIo();
  for (const auto& client : clients_) close(client->fd);
  close(listenFd_);
}

std::string TcpServerPort::countText(std::size_t count) const {
  return count == 1 ? "1 client" : std::to_string(count) + " clients";
}

std::string TcpServerPort::describe() const {
  return "is TCP port " + std::to_string(local_.port()) + " on " + local_.host() + " (" +
         countText(static_cast<std::size_t>(clientCount())) + ")";
}

// Leaves out clients marked as gone but not yet removed. It locks clientsMutex_, which is not
// recursive, so it must not be called with that lock held.
int TcpServerPort::clientCount() const {
  std::lock_guard lock(clientsMutex_);
  return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const auto& client) {
    return client->goneReason.empty();
  }));
}

bool TcpServerPort::write(const char* data, int count, int& written, const StopRequested&) {
  written = count;
  if (count <= 0) return true;
  // One constant copy is handed to all the queues, so the caller's buffer is free again after the
  // return.
  const auto chunk = std::make_shared<const std::string>(data, static_cast<std::size_t>(count));
  const auto now = Clock::now();
  bool wake = false;
  {
    std::lock_guard lock(clientsMutex_);
    for (const auto& client : clients_) {
      if (!client->goneReason.empty()) continue;
      // The time to take something counts from when something is owed.
      if (client->accepted == client->taken) client->lastTaken = now;
      // An idle port can sleep in poll() for minutes while lastTaken grows old. Without the reset
      // above, the next checkProgress() could find kStallLimit exceeded for data queued a moment
      // ago.
      client->accepted += chunk->size();
      switch (client->queue.send(client->fd, chunk)) {
        case OutgoingQueue::Result::Ok:
          break;
        case OutgoingQueue::Result::Behind:
          dropForNotReading(*client);
          break;
        case OutgoingQueue::Result::Failed:
          client->goneReason = socketReason("left", client->queue.lastError());
          client->queue.clear();
          break;
      }
      // Also set after a drop or a failure: the thread may be asleep, and it has to remove the
      // client or start polling for POLLOUT.
      wake = true;
    }
  }
  if (wake) wake_.signal();
  return true;
}

bool TcpServerPort::waitUntilDelivered(std::chrono::milliseconds limit,
                                       const StopRequested& stop) const {
  return waitUntil(
      [this] {
        const auto now = Clock::now();
        std::lock_guard lock(clientsMutex_);
        // True at once when there are no clients.
        return std::all_of(clients_.begin(), clients_.end(), [now](const auto& client) {
          return !client->goneReason.empty() || client->queue.delivered(client->fd) ||
                 now - client->lastTaken >= kTakingGrace;
        });
      },
      limit, stop);
}

bool TcpServerPort::waitUntilSent(std::chrono::milliseconds limit,
                                  const StopRequested& stop) const {
  return waitUntilDelivered(std::min<std::chrono::milliseconds>(limit, kPassWait), stop);
}

bool TcpServerPort::waitForListener(std::chrono::milliseconds limit,
                                    const StopRequested& stop) const {
  return waitUntil([this] { return clientCount() > 0; }, limit, stop);
}

int TcpServerPort::pollTimeoutMs() const {
  // -1 lets poll() sleep until something happens. Owed data and held lines have no event of their
  // own, so each sets a time to wake up.
  int timeout = received_.hasRoom() ? -1 : kNoRoomPollMs;
  const auto now = Clock::now();
  for (const auto& client : clients_) {
    // Progress is only seen by looking: look often while a client is owed data.
    if (client->accepted != client->taken) {
      timeout = timeoutUntil(timeout, now + std::chrono::milliseconds(kProgressPollMs));
    }
    if (client->lines.holding())
      timeout = timeoutUntil(timeout, client->lastHeard + kQuietLineRelease);
  }
  return timeout;
}

void TcpServerPort::run() {
  std::vector<pollfd> entries;
  while (!stopping()) {
    entries.clear();
    entries.push_back({wake_.fd(), POLLIN, 0});
    entries.push_back({listenFd_, POLLIN, 0});
    const bool room = received_.hasRoom();
    int timeout = -1;
    {
      std::lock_guard lock(clientsMutex_);
      for (const auto& client : clients_) {
        short events = room ? POLLIN : 0;
        if (!client->queue.empty()) events |= POLLOUT;
        entries.push_back({client->fd, events, 0});
      }
      timeout = pollTimeoutMs();
    }
    if (poll(entries.data(), entries.size(), timeout) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) wake_.clear();
    if (entries[1].revents & POLLIN) acceptClients();
    for (std::size_t i = 2; i < entries.size(); ++i) {
      // Entry i belongs to client i - 2, after the wake and listening entries. acceptClients()
      // only appends and removal comes last in the pass, so the indexes still match; a client that
      // just joined is polled from the next pass on.
      Client& client = *clients_[i - 2];
      const short revents = entries[i].revents;
      // poll() reports POLLHUP and POLLERR unasked, so a broken connection is noticed even while
      // there is no room to read; recv() then tells the cause.
      if (revents & (POLLIN | POLLHUP | POLLERR)) readFrom(client);
      if (revents & POLLOUT) {
        std::lock_guard lock(clientsMutex_);
        if (client.goneReason.empty() &&
            client.queue.flush(client.fd) == OutgoingQueue::Result::Failed) {
          client.goneReason = socketReason("left", client.queue.lastError());
          client.queue.clear();
        }
      }
    }
    releaseQuietLines();
    checkProgress();
    removeGone();
  }
}

// Call with clientsMutex_ held. It only marks the client, because write() may get here while run()
// is using the list.
void TcpServerPort::dropForNotReading(Client& client) {
  client.goneReason = "dropped (not reading)";
  client.dropped = true;
  client.queue.clear();
}

void TcpServerPort::checkProgress() {
  const auto now = Clock::now();
  std::lock_guard lock(clientsMutex_);
  for (const auto& client : clients_) {
    if (!client->goneReason.empty()) continue;
    // The cap at accepted keeps the unsigned subtraction from wrapping. With 1000 bytes accepted
    // and 300 owed, taken is 700; if it is still 700 two seconds after lastTaken, the client is
    // dropped.
    const std::uint64_t owed =
        std::min<std::uint64_t>(client->queue.owed(client->fd), client->accepted);
    const std::uint64_t taken = client->accepted - owed;
    if (taken > client->taken || taken == client->accepted) client->lastTaken = now;
    client->taken = taken;
    if (now - client->lastTaken >= kStallLimit) dropForNotReading(*client);
  }
}

void TcpServerPort::acceptClients() {
  while (true) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // A signal or a connection that vanished while waiting does not end the turn; any other
      // error does, including that nobody is waiting.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const std::string name = peerAddressOf(fd).text();
    const int active = clientCount();
    // A client over the limit is accepted and closed at once, so it sees the refusal instead of
    // hanging in the backlog.
    if (active >= maxClients_) {
      close(fd);
      notice(name + " refused: already " + countText(static_cast<std::size_t>(active)), true);
      continue;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->name = name;
    {
      std::lock_guard lock(clientsMutex_);
      clients_.push_back(std::move(client));
    }
    notice(name + " joined (" + countText(static_cast<std::size_t>(active + 1)) + ")", true);
  }
}

void TcpServerPort::readFrom(Client& client) {
  {
    std::lock_guard lock(clientsMutex_);
    if (!client.goneReason.empty()) return;
  }
  char block[kNetworkReadBlock];
  std::size_t total = 0;
  // The limit is tested before each recv(), so a turn can pass it by less than one block. Unread
  // data makes a later poll() return again.
  while (total < kReadPerTurn) {
    const ssize_t n = recv(client.fd, block, sizeof block, MSG_DONTWAIT);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      client.lastHeard = Clock::now();
      received_.append(client.lines.add(std::string_view(block, static_cast<std::size_t>(n))));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    std::lock_guard lock(clientsMutex_);
    client.goneReason = n == 0 ? std::string("left") : socketReason("left");
    client.queue.clear();
    return;
  }
}

// Lets a prompt or other text without a line end through after the quiet time. No lock is needed,
// as lines and lastHeard are used on the port's thread only.
void TcpServerPort::releaseQuietLines() {
  const auto now = Clock::now();
  for (const auto& client : clients_) {
    if (client->lines.holding() && now - client->lastHeard >= kQuietLineRelease) {
      received_.append(client->lines.release());
    }
  }
}

void TcpServerPort::removeGone() {
  std::vector<std::unique_ptr<Client>> gone;
  std::size_t left = 0;
  {
    // Clients leave the list under the lock and are closed after it, so write() cannot send to a
    // closed descriptor whose number the system has already given to something else.
    std::lock_guard lock(clientsMutex_);
    auto end = std::stable_partition(clients_.begin(), clients_.end(),
                                     [](const auto& client) { return client->goneReason.empty(); });
    for (auto it = end; it != clients_.end(); ++it) gone.push_back(std::move(*it));
    clients_.erase(end, clients_.end());
    left = clients_.size();
  }
  for (const auto& client : gone) {
    // What it wrote before it went is kept, line end or not.
    received_.append(client->lines.release());
    close(client->fd);
    notice(client->dropped ? client->name + " " + client->goneReason
                           : client->name + " " + client->goneReason + " (" + countText(left) + ")",
           true);
  }
}
