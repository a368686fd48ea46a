// The simulated receiver's answers to what a consumer writes to it in UBX: polls answered with
// the polled message, configuration acknowledged and applied (messages on and off, the epoch
// rate, the protocols out), anything else refused with ACK-NAK, as a u-blox 8 module does.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "simulate/scenario.h"
#include "simulate/ubx_writer.h"
#include "ubx/ubx_frame.h"
#include "ubx/ubx_stream.h"

// What goes out on the port; starts as the scenario says, then commands change it.
struct PortOutputSettings {
  std::vector<SentenceKind> sentences;
  std::vector<UbxMessageKind> ubxMessages;  // in epoch order
  bool nmeaOut = true;
  bool ubxOut = false;
  double rate = 1;  // epochs per second
};
PortOutputSettings portOutputSettingsOf(const Scenario& scenario);

// Collects the frames a consumer writes. Fed by the port's reader thread, taken by the sender.
class UbxCommandInbox {
 public:
  void feed(std::string_view bytes);
  // Whole frames with a valid checksum, in arrival order, since the last take; at most the
  // last kMaxWaiting (a device's own output read while nobody takes is not kept).
  std::vector<std::string> take();

  static constexpr std::size_t kMaxWaiting = 64;

 private:
  std::mutex mutex_;
  UbxStreamSplitter splitter_;
  std::vector<std::string> frames_;
};

// Appends the answer to command (polled message, ACK-ACK or ACK-NAK) to out and applies what it
// sets to settings. state: the current epoch, for polled navigation messages.
void answerUbxCommand(const UbxFrame& command, PortOutputSettings& settings,
                      const UbxWriter& writer, const ReceiverState& state, std::string& out);
