// The time sentences: ZDA (date and time) and the Z.. sentences that pair the UTC with a
// second time of a route or waypoint.
#pragma once

#include <string>
#include <string_view>

#include "nmea/nmea_time.h"
#include "nmea/pattern_message.h"

class ZdaMessage : public PatternMessage<ZdaMessage> {
 public:
  ZdaMessage() : PatternMessage("ZDA") {}

  std::string utc;
  std::int32_t day = 0;
  std::int32_t month = 0;
  std::int32_t year = 0;
  std::int32_t zoneHours = 0;
  std::int32_t zoneMinutes = 0;
  // Local date-time of fields 4, 3 and 2 at the UTC's hhmmss.
  NmeaTime dateTime{};

  template <class V>
  void fields(V& v) {
    v.check(7);
    v(1, utc);
    v(2, day);
    v(3, month);
    v(4, year);
    v(5, zoneHours);
    v(6, zoneMinutes);
  }
  bool decodeFrom(FieldReader& reader) override;
};

class ZzuMessage : public PatternMessage<ZzuMessage> {
 public:
  ZzuMessage() : PatternMessage("ZZU") {}

  std::string utc;
  NmeaTime time{};

  template <class V>
  void fields(V& v) {
    v.check(2);
    v.utcClock(1, utc, time);
  }
};

class ZlzMessage : public PatternMessage<ZlzMessage> {
 public:
  ZlzMessage() : PatternMessage("ZLZ") {}

  std::string utc;
  NmeaTime time{};
  std::string localTimeText;
  NmeaTime localTime{};
  std::int32_t zoneNumber = 0;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v.utcClock(1, utc, time);
    v.utcClock(2, localTimeText, localTime);
    v(3, zoneNumber);
  }
};

// ZFI, ZPI, ZTA, ZTE, ZTI, ZWP: the UTC, the elapsed, remaining or arrival time the sentence
// reports, and the waypoint or point it refers to; both times by the hhmmss rule.
class WaypointTimeMessage : public PatternMessage<WaypointTimeMessage> {
 public:
  std::string utc;
  NmeaTime time{};
  std::string reportedTimeText;
  NmeaTime reportedTime{};
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v.utcClock(1, utc, time);
    v.utcClock(2, reportedTimeText, reportedTime);
    v(3, waypointId);
  }

 protected:
  explicit WaypointTimeMessage(std::string_view mnemonic) : PatternMessage(mnemonic) {}
};

class ZfiMessage : public WaypointTimeMessage {
 public:
  ZfiMessage() : WaypointTimeMessage("ZFI") {}
};
class ZpiMessage : public WaypointTimeMessage {
 public:
  ZpiMessage() : WaypointTimeMessage("ZPI") {}
};
class ZtaMessage : public WaypointTimeMessage {
 public:
  ZtaMessage() : WaypointTimeMessage("ZTA") {}
};
class ZteMessage : public WaypointTimeMessage {
 public:
  ZteMessage() : WaypointTimeMessage("ZTE") {}
};
class ZtiMessage : public WaypointTimeMessage {
 public:
  ZtiMessage() : WaypointTimeMessage("ZTI") {}
};
class ZwpMessage : public WaypointTimeMessage {
 public:
  ZwpMessage() : WaypointTimeMessage("ZWP") {}
};

// ZFO (elapsed time from the origin) and ZTG (time to go to the destination): the second time
// is kept as text only.
class WaypointTimerMessage : public PatternMessage<WaypointTimerMessage> {
 public:
  std::string utc;
  NmeaTime time{};
  std::string timerText;
  std::string waypointId;

  template <class V>
  void fields(V& v) {
    v.check(4);
    v.utc(1, utc, time);
    v(2, timerText);
    v(3, waypointId);
  }

 protected:
  explicit WaypointTimerMessage(std::string_view mnemonic) : PatternMessage(mnemonic) {}
};

class ZfoMessage : public WaypointTimerMessage {
 public:
  ZfoMessage() : WaypointTimerMessage("ZFO") {}
};
class ZtgMessage : public WaypointTimerMessage {
 public:
  ZtgMessage() : WaypointTimerMessage("ZTG") {}
};
