// Value types held by decoded sentences: letter-coded enumerations and coordinates.
#pragma once

#include <string>
#include <string_view>

class NmeaSentence;

// Every enumeration uses 0 for a field that is empty or holds no known letter.

enum class NmeaFlag : int { Unset = 0, Yes = 1, No = 2 };

enum class LatHemisphere : int { Unset = 0, North = 1, South = 2 };

enum class LonHemisphere : int { Unset = 0, East = 1, West = 2 };

enum class SteerSide : int { Unset = 0, Left = 1, Right = 2 };

enum class SpeedReference : int {
  Unset = 0,
  BottomTrack = 1,
  Manual = 2,
  Water = 3,
  Radar = 4,
  PositioningSystem = 5
};

// The value is the character code of the letter.
enum class TransducerKind : int {
  Unset = 0,
  AngularDisplacement = 'A',
  Temperature = 'C',
  LinearDisplacement = 'D',
  Frequency = 'F',
  Humidity = 'H',
  Force = 'N',
  Pressure = 'P',
  FlowRate = 'R',
  Tachometer = 'T',
  Volume = 'V'
};

// Communications modes of radio sentences; the value is the character code of the letter.
enum class RadioMode : int {
  Unset = 0,
  SimplexTelephone = 'd',
  DuplexTelephone = 'e',
  SingleSidebandTelephone = 'm',
  AmTelephone = 'o',
  TelexForwardErrorCorrection = 'q',
  TelexArq = 's',
  TeleprinterReceiveOnly = 'w',
  MorseTapeRecorder = 'x',
  MorseKey = '{',
  Facsimile = '|'
};

// A coordinate as a sentence writes it: degrees times 100 plus minutes.
class CoordinateValue {
 public:
  double value = 0.0;

  double decimalDegrees() const;
  int wholeDegrees() const;
  double minutes() const;

  bool operator==(const CoordinateValue&) const = default;

 protected:
  CoordinateValue() = default;
};

class LatitudeValue : public CoordinateValue {
 public:
  LatHemisphere hemisphere = LatHemisphere::Unset;

  void clear();
  bool isValid() const;
  void decode(int valueField, int hemisphereField, const NmeaSentence& sentence);
  // Only the first character of hemisphereText counts ("North" is North).
  void set(double newValue, std::string_view hemisphereText);
  // Appends two fields: the value as "%07.2f" and the hemisphere letter.
  void encode(NmeaSentence& sentence) const;

  bool operator==(const LatitudeValue&) const = default;
};

class LongitudeValue : public CoordinateValue {
 public:
  LonHemisphere hemisphere = LonHemisphere::Unset;

  void clear();
  bool isValid() const;
  void decode(int valueField, int hemisphereField, const NmeaSentence& sentence);
  void set(double newValue, std::string_view hemisphereText);
  // Appends two fields: the value as "%08.2f" and the hemisphere letter.
  void encode(NmeaSentence& sentence) const;

  bool operator==(const LongitudeValue&) const = default;
};

class GeoPosition {
 public:
  LatitudeValue latitude;
  LongitudeValue longitude;

  void clear();
  // Reads four fields: latitude, N/S, longitude, E/W. True when both coordinates are valid.
  bool decode(int latitudeField, int northSouthField, int longitudeField, int eastWestField,
              const NmeaSentence& sentence);
  // "Latitude 48  7.03800 North, Longitude 11 31.00000 East"
  std::string describe() const;
  void describeTo(std::string& out) const;
  // The same text written at next, at most kDescriptionMax bytes; returns its end.
  static constexpr std::size_t kDescriptionMax = 864;
  char* writeDescription(char* next) const;
  void encode(NmeaSentence& sentence) const;

  bool operator==(const GeoPosition&) const = default;
};
