/*
 * Sends shared chunks over a socket without waiting and keeps whatever the kernel did not take. A
 * new chunk goes to the back of the queue before the flush, so bytes leave in order. bytes_ is
 * kept equal to the unsent rest of the queued pieces, and both the limit and owed() rest on it.
 */
#include "platform/outgoing_queue.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr std::size_t kPiecesPerSend = 64;
}  // namespace

OutgoingQueue::Result OutgoingQueue::send(int fd, const std::shared_ptr<const std::string>& chunk) {
  // An empty chunk must stay out: alone in the queue it would make sendmsg return 0, no piece
  // would be popped, and flush would loop forever.
  if (!chunk->empty()) {
    pieces_.push_back({chunk, 0});
    bytes_ += chunk->size();
  }
  return flush(fd);
}

OutgoingQueue::Result OutgoingQueue::flush(int fd) {
  while (!pieces_.empty()) {
    iovec parts[kPiecesPerSend];
    std::size_t count = 0;
    for (auto piece = pieces_.begin(); piece != pieces_.end() && count < kPiecesPerSend;
         ++piece, ++count) {
      parts[count].iov_base = const_cast<char*>(piece->chunk->data() + piece->offset);
      parts[count].iov_len = piece->chunk->size() - piece->offset;
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      lastError_ = errno;
      return Result::Failed;
    }
    auto left = static_cast<std::size_t>(sent);
    bytes_ -= left;
    // With 10 and 20 bytes queued and 15 taken, the first piece is popped and the second moves on
    // by 5.
    while (left > 0) {
      Piece& front = pieces_.front();
      const std::size_t rest = front.chunk->size() - front.offset;
      if (left < rest) {
        front.offset += left;
        break;
      }
      left -= rest;
      pieces_.pop_front();
    }
  }
  return bytes_ > kLimit ? Result::Behind : Result::Ok;
}

std::size_t OutgoingQueue::owed(int fd) const {
  int unacknowledged = 0;
  // A socket that cannot tell counts as owing a byte, so nobody takes it for delivered.
  if (ioctl(fd, SIOCOUTQ, &unacknowledged) != 0) unacknowledged = 1;
  return bytes_ + static_cast<std::size_t>(std::max(unacknowledged, 0));
}

void OutgoingQueue::clear() {
  pieces_.clear();
  bytes_ = 0;
}
