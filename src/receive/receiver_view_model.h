#pragma once
// What the live view shows, kept without a window: the satellites in view (GSV) and in use
// (GSA), the last positions (GGA, RMC, GLL) and a summary of the fix (also VTG and ZDA). Fed with
// received sentences on any one thread, read from another through snapshot(), which copies
// under a short lock. The fields are read with the library's field lists, whatever the decoder
// made of a sentence; only a sentence whose checksum is wrong is left out.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class NmeaSentence;
struct UbxMessageView;
struct AisMessage;

struct SatelliteView {
  std::string system;  // "GPS", "GLONASS", "Galileo", "BeiDou", "QZSS", "NavIC", "SBAS", "GNSS"
  int id = 0;
  int elevation = 0;       // degrees
  int azimuth = 0;         // degrees
  int signalToNoise = -1;  // dB-Hz; -1 when not tracked
  bool used = false;       // listed by the last GSA of its system
};

struct TrackPoint {
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
};

struct FixSummary {
  std::string utc;   // "hh:mm:ss" (fraction kept when sent)
  std::string date;  // "yyyy-mm-dd"
  std::optional<TrackPoint> position;
  std::optional<double> altitude;  // metres above mean sea level
  std::optional<double> speedKnots;
  std::optional<double> courseDegrees;
  std::optional<int> quality;  // GGA fix quality
  std::string mode;            // "No fix", "2D", "3D", with "(manual)" / "(automatic)"
  std::optional<int> satellitesUsed;
  std::optional<double> hdop, pdop, vdop;
  std::optional<std::chrono::steady_clock::duration> sinceFix;
};

// A vessel AIS reports: its latest position, its name once a static report gave it.
struct AisTargetView {
  std::uint32_t mmsi = 0;
  std::string name;
  TrackPoint position;
  std::optional<double> heading;  // degrees true: its heading, else its course
};

struct ReceiverView {
  std::vector<SatelliteView> satellites;  // by system, then id
  std::vector<TrackPoint> track;          // oldest first, at most kTrackLength
  FixSummary fix;
  std::vector<AisTargetView> aisTargets;  // by MMSI, those with a position
  bool empty() const {
    return satellites.empty() && track.empty() && fix.utc.empty() && aisTargets.empty();
  }
};

class ReceiverViewModel {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::size_t kTrackLength = 1000;
  // A satellite no GSV has listed for this long leaves the view.
  static constexpr auto kSatelliteTimeout = std::chrono::seconds(10);

  explicit ReceiverViewModel(Now now = Clock::now);

  // One "$" sentence, without its line end.
  void take(std::string_view sentence);
  // A decoded UBX message: NAV-PVT and NAV-DOP feed the fix summary and the track, NAV-SAT the
  // satellites, as GGA, RMC, GSA and GSV do.
  void takeUbx(const UbxMessageView& message);
  // One completed AIS message; at most kAisTargetLimit vessels are kept.
  void takeAis(const AisMessage& message);
  static constexpr std::size_t kAisTargetLimit = 2000;
  ReceiverView snapshot() const;
  void clear();

 private:
  struct Satellite {
    SatelliteView view;
    Clock::time_point seen;
  };

  void takeSatellitesInView(const NmeaSentence& sentence, const std::string& talker);
  void takeSatellitesUsed(const NmeaSentence& sentence, const std::string& talker);
  void takeFix(const NmeaSentence& sentence, const std::string& type);
  void addPosition(TrackPoint point);
  void takeUbxSatellites(const UbxMessageView& message);

  Now now_;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, Satellite> satellites_;
  std::map<std::string, std::set<int>> usedBySystem_;
  std::deque<TrackPoint> track_;
  FixSummary fix_;
  std::optional<Clock::time_point> lastFix_;
  struct AisTarget {
    AisTargetView view;
    bool positioned = false;
  };
  std::map<std::uint32_t, AisTarget> aisTargets_;
};

// The satellite system a talker names, or for "GN" (and unknown talkers) the one the PRN's
// range belongs to.
std::string satelliteSystemOf(std::string_view talker, int id);
