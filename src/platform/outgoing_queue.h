#pragma once
// What is still to go to one connection: shared pieces of what was sent, bounded, so that a peer
// that reads too slowly falls behind alone instead of holding up the sender or the others.
// Not thread-safe: its owner locks.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

class OutgoingQueue {
 public:
  // A peer with more than this waiting has fallen behind.
  static constexpr std::size_t kLimit = 256 * 1024;

  enum class Result { Ok, Behind, Failed };

  // Queues chunk and sends what the socket takes now without waiting.
  Result send(int fd, const std::shared_ptr<const std::string>& chunk);
  // Sends what the socket takes now without waiting.
  Result flush(int fd);

  bool empty() const { return bytes_ == 0; }
  // Nothing waits here, and the peer has acknowledged all the socket sent.
  bool delivered(int fd) const { return owed(fd) == 0; }
  // What waits here plus what the socket sent that the peer has not acknowledged yet.
  std::size_t owed(int fd) const;
  std::size_t size() const { return bytes_; }
  void clear();
  // The errno of the last Failed.
  int lastError() const { return lastError_; }

 private:
  struct Piece {
    std::shared_ptr<const std::string> chunk;
    std::size_t offset = 0;
  };
  std::deque<Piece> pieces_;
  std::size_t bytes_ = 0;
  int lastError_ = 0;
};
