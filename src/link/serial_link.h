#pragma once
// The link of one window (or one command): the four port records, the flags the worker threads
// go by, and the threads themselves. Connect opens the port and sets portConnected; the
// receiving threads and the timed sender are started by their own layers into this link.
// Disconnect clears the flag, stops the sender, waits for every thread, then closes the port.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "link/port_name.h"
#include "link/port_record.h"
#include "link/post_target.h"
#include "link/serial_settings.h"

// The receive panel that shows notices of a port: the second panel for COM2, else the first.
int noticePanelFor(int portIndex);

class SerialLink {
 public:
  SerialLink(ComPortMap map, PostTarget& target);
  ~SerialLink();  // disconnects
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens the port of portIndex with settings (null: NoSettings). On None the link is up
  // and, for a virtual or network port, a notice telling where it is has been posted; a network
  // port's later notices (clients joining and leaving) follow as highlighted notices.
  PortOpenError connect(int portIndex, const SerialSettings* settings);
  // Ends all port traffic and closes the port; nothing is written after it returns.
  void disconnect();

  bool connected() const { return portConnected.load(); }
  const ComPortMap& comMap() const { return map_; }
  // How many clients a tcp-server port takes from the next connect on.
  void setMaxClients(int count) { map_.setMaxClients(count); }
  PortRecord* portRecord() const { return portRecord_; }
  PostTarget& target() const { return target_; }

  // Stop: asks the sender to end and wakes its pause, without waiting for it.
  void requestStop();
  // True when a write under way should end: Stop or Disconnect.
  bool writeStopped() const { return stopSending.load() || !portConnected.load(); }
  StopRequested stopCheck() const {
    return [this] { return writeStopped(); };
  }
  // Pauses up to interval; returns at once when writeStopped() turns true.
  void pause(std::chrono::milliseconds interval);
  // Pauses until a time of the monotonic clock, returning early the same way.
  void pauseUntil(std::chrono::steady_clock::time_point deadline);

  // Threads that live until Disconnect (the reader and decode thread). Throws what std::thread
  // throws when the thread cannot be created.
  void startWorker(std::function<void()> body);
  // The one sender slot: waits for an ending sender, then runs body in its place.
  void startSenderThread(std::function<void()> body);
  // Waits until the sender (if any) has exited.
  void waitForSender();

  std::atomic<bool> portConnected = false;
  std::atomic<bool> stopSending = false;

 private:
  void announceNetworkPort(int portIndex);

  ComPortMap map_;
  PostTarget& target_;
  std::array<PortRecord, 4> records_;
  PortRecord* portRecord_ = nullptr;
  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;
  std::thread sender_;
  std::vector<std::thread> workers_;
};
