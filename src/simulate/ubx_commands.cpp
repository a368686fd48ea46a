/*
 * Lets the simulated receiver take UBX commands. UbxCommandInbox cuts incoming bytes into frames
 * and queues them under a mutex until take hands them over; answerUbxCommand then decodes one,
 * changes the port's output settings or writes a polled message, and appends the reply to out. The
 * settings start from the scenario through portOutputSettingsOf, and configuration polls are
 * answered from the same settings that commands change.
 */
#include "simulate/ubx_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ubx/ubx_decoder.h"
#include "ubx/ubx_payload.h"

namespace {

constexpr std::uint8_t kClassCfg = 0x06;
constexpr std::uint8_t kClassNmea = 0xF0;
constexpr int kUart1 = 1;  // the port CFG-MSG's six rates give this one at
constexpr std::uint32_t kEightNoneOne = 0x08C0;
constexpr std::uint32_t kBaud = 9600;

// u-blox's ids of the standard NMEA messages (class 0xF0) we write.
struct NmeaId {
  SentenceKind kind;
  std::uint8_t id;
};
constexpr std::array<NmeaId, 9> kNmeaIds = {{{SentenceKind::GGA, 0x00},
                                             {SentenceKind::GLL, 0x01},
                                             {SentenceKind::GSA, 0x02},
                                             {SentenceKind::GSV, 0x03},
                                             {SentenceKind::RMC, 0x04},
                                             {SentenceKind::VTG, 0x05},
                                             {SentenceKind::GST, 0x07},
                                             {SentenceKind::ZDA, 0x08},
                                             {SentenceKind::GNS, 0x0D}}};

// The payload names the command's class and id, which is how the sender matches the reply to its
// command.
void acknowledge(const UbxFrame& command, bool ok, std::string& out) {
  UbxPayloadWriter w(*findUbxMessage(ok ? "ACK-ACK" : "ACK-NAK"));
  w.set("clsID", command.messageClass).set("msgID", command.messageId).appendFrame(out);
}

// Switching on twice adds no duplicate, and switching off an absent kind does nothing. With last
// given, a new kind goes before it: {A, EOE} plus B becomes {A, B, EOE}. If last is not in the
// list, find returns the end and the kind is appended.
template <class Kind>
bool switchKind(std::vector<Kind>& list, Kind kind, bool on, const Kind* last = nullptr) {
  const auto found = std::find(list.begin(), list.end(), kind);
  if (!on && found != list.end()) list.erase(found);
  if (on && found == list.end()) {
    // An epoch's closing message stays last.
    const auto at = last != nullptr ? std::find(list.begin(), list.end(), *last) : list.end();
    list.insert(at, kind);
  }
  return true;
}

// CFG-MSG: turns a message on or off; false for a message we cannot send.
bool setMessageRate(std::uint8_t messageClass, std::uint8_t messageId, int rate,
                    PortOutputSettings& settings) {
  // Rates are reduced to on or off, so a rate of 5 acts like 1.
  const bool on = rate > 0;
  if (messageClass == kClassNmea) {
    for (const NmeaId& row : kNmeaIds) {
      if (row.id == messageId) return switchKind(settings.sentences, row.kind, on);
    }
    return true;  // a sentence we do not write: accepted, as a module accepts it
  }
  const UbxMessageInfo* info = findUbxMessage(messageClass, messageId);
  UbxMessageKind kind;
  if (info == nullptr || !ubxKindOf(info->name, kind)) return true;
  constexpr UbxMessageKind eoe = UbxMessageKind::NavEoe;
  return switchKind(settings.ubxMessages, kind, on, &eoe);
}

// Looks the message up the same way as setMessageRate, so a poll reports what a command set.
bool messageIsOn(std::uint8_t messageClass, std::uint8_t messageId,
                 const PortOutputSettings& settings) {
  if (messageClass == kClassNmea) {
    for (const NmeaId& row : kNmeaIds) {
      if (row.id == messageId) {
        return std::ranges::find(settings.sentences, row.kind) != settings.sentences.end();
      }
    }
    return false;
  }
  const UbxMessageInfo* info = findUbxMessage(messageClass, messageId);
  UbxMessageKind kind;
  return info != nullptr && ubxKindOf(info->name, kind) &&
         std::ranges::find(settings.ubxMessages, kind) != settings.ubxMessages.end();
}

// A configuration command (class CFG): applied and acknowledged, or refused.
void configure(const UbxFrame& command, const UbxDecoder& decoder, PortOutputSettings& settings,
               std::string& out) {
  const UbxMessageView& m = decoder.message();
  const std::string_view name = decoder.name();
  bool ok = true;
  // Each poll branch stands before the set branch of the same name, which does not test isPoll
  // itself.
  if (name == "CFG-MSG" && decoder.isPoll()) {
    const auto cls = static_cast<std::uint8_t>(m.value("msgClass"));
    const auto id = static_cast<std::uint8_t>(m.value("msgID"));
    UbxPayloadWriter answer(*m.info, 6);
    answer.set("msgClass", cls).set("msgID", id);
    const int rate = messageIsOn(cls, id, settings) ? 1 : 0;
    for (std::size_t port = 0; port < 6; ++port) answer.setInBlock(port, "rate", rate);
    answer.appendFrame(out);
  } else if (name == "CFG-MSG") {
    const std::size_t rates = m.blockCount();
    // A command carries one rate or six. With six, only index 1 counts: 0,1,0,0,0,0 switches the
    // message on and 1,0,1,1,1,1 switches it off. Other counts are refused.
    ok = rates == 1 || rates == 6;
    if (ok) {
      setMessageRate(static_cast<std::uint8_t>(m.value("msgClass")),
                     static_cast<std::uint8_t>(m.value("msgID")),
                     static_cast<int>(m.blockValue(rates == 1 ? 0 : kUart1, "rate")), settings);
    }
  } else if (name == "CFG-PRT" && decoder.isPoll()) {
    UbxPayloadWriter answer(*m.info);
    answer.set("portID", m.value("portID"))
        .set("mode", kEightNoneOne)
        .set("baudRate", kBaud)
        .set("inProtoMask", 0x07)
        .set("outProtoMask", (settings.ubxOut ? 0x01 : 0) | (settings.nmeaOut ? 0x02 : 0));
    answer.appendFrame(out);
  } else if (name == "CFG-PRT") {
    const int mask = static_cast<int>(m.value("outProtoMask"));
    // A mask with neither bit is acknowledged but leaves both outputs as they were.
    if ((mask & 0x03) != 0) {
      settings.ubxOut = (mask & 0x01) != 0;
      settings.nmeaOut = (mask & 0x02) != 0;
    }
  } else if (name == "CFG-RATE" && decoder.isPoll()) {
    UbxPayloadWriter answer(*m.info);
    // A rate of 5 Hz is reported as 200 ms with navRate 1, even if it was set as 100 ms times 2.
    answer.set("measRate", std::round(1000 / settings.rate)).set("navRate", 1).set("timeRef", 1);
    answer.appendFrame(out);
  } else if (name == "CFG-RATE") {
    const double measRate = m.value("measRate");
    const double navRate = m.value("navRate");
    // measRate is in milliseconds: 200 with navRate 5 gives 1000 / 1000 = 1 Hz. A zero in either
    // field gives rate 0, which the range test refuses.
    const double rate = measRate > 0 && navRate > 0 ? 1000 / (measRate * navRate) : 0;
    // Allows 0.1 to 10 Hz, periods of 10,000 down to 100 ms; the margin keeps rounding from
    // refusing the end values.
    ok = rate >= 0.1 - 1e-9 && rate <= 10 + 1e-9;
    if (ok) settings.rate = rate;
  } else if (name == "CFG-VALSET") {
    ok = !decoder.isPoll();
  } else {
    ok = false;
  }
  // Comes last, so a poll's answer precedes its acknowledgement in out.
  acknowledge(command, ok, out);
}

}  // namespace

PortOutputSettings portOutputSettingsOf(const Scenario& scenario) {
  PortOutputSettings settings;
  settings.sentences = scenario.sentences;
  settings.ubxMessages = scenario.ubxMessages;
  // A protocol other than the two named here turns both outputs on.
  settings.nmeaOut = scenario.protocol != WireProtocol::Ubx;
  settings.ubxOut = scenario.protocol != WireProtocol::Nmea;
  settings.rate = scenario.rate;
  return settings;
}

void UbxCommandInbox::feed(std::string_view bytes) {
  class Collect : public UbxStreamSplitter::Sink {
   public:
    explicit Collect(std::vector<std::string>& frames) : frames_(frames) {}
    void text(std::string_view) override {}
    void frame(const UbxFrame& frame) override {
      // Frames with a bad checksum are dropped without a reply. The bytes are copied into a
      // string, since the queue keeps them after feed returns.
      if (frame.checksumValid) frames_.emplace_back(frame.bytes);
    }

   private:
    std::vector<std::string>& frames_;
  };
  std::lock_guard lock(mutex_);
  Collect collect(frames_);
  splitter_.feed(bytes, collect);
  // The oldest frames go first: with kMaxWaiting + 2 queued, the first two are lost.
  if (frames_.size() > kMaxWaiting) {
    frames_.erase(frames_.begin(), frames_.end() - static_cast<std::ptrdiff_t>(kMaxWaiting));
  }
}

std::vector<std::string> UbxCommandInbox::take() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> taken;
  taken.swap(frames_);
  return taken;
}

void answerUbxCommand(const UbxFrame& command, PortOutputSettings& settings,
                      const UbxWriter& writer, const ReceiverState& state, std::string& out) {
  UbxDecoder decoder;
  const bool decoded = decoder.decode(command);
  if (decoded && command.messageClass == kClassCfg && decoder.info() != nullptr) {
    configure(command, decoder, settings, out);
    return;
  }
  if (decoded && decoder.isPoll()) {
    if (decoder.name() == "MON-VER") {
      UbxWriter::monVer(out);
      return;
    }
    UbxMessageKind kind;
    if (ubxKindOf(decoder.name(), kind)) {
      writer.message(kind, state, out);
      return;
    }
  }
  // Reached by frames that do not decode and by polls or commands with no handler above.
  acknowledge(command, false, out);
}
