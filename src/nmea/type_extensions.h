// Trailing fields that NMEA 0183 2.3 to 4.11 added to types of the library's catalogue: mode
// indicator, navigational status, system and signal IDs. Each extension lists its fields once;
// its first field is the one the catalogue's type expects its checksum in.
#pragma once

#include <cstdint>
#include <string>

#include "nmea/named_message.h"

class TypeExtension : public NamedFieldList {
 public:
  std::string modeIndicator;
  std::string navigationalStatus;
  std::int32_t systemId = 0;
  std::int32_t signalId = 0;

  // Mode "N": the sentence says its data is not valid. (A navigational status "V" only says that
  // the device gives no such status.)
  bool saysNotValid() const { return modeIndicator == "N"; }
};

// A mode letter at field N (NMEA 2.3).
template <int N>
class ModeExtension : public NamedFields<ModeExtension<N>, TypeExtension> {
 public:
  template <class V>
  void fields(V& v) {
    v(N, "modeIndicator", this->modeIndicator);
  }
};

// RMC: the mode letter, and the navigational status of 4.1.
class RmcExtension : public NamedFields<RmcExtension, TypeExtension> {
 public:
  template <class V>
  void fields(V& v) {
    v(12, "modeIndicator", modeIndicator);
    v(13, "navigationalStatus", navigationalStatus);
  }
};

// GSA: the system ID of 4.1.
class GsaExtension : public NamedFields<GsaExtension, TypeExtension> {
 public:
  template <class V>
  void fields(V& v) {
    v(18, "systemId", systemId);
  }
};

// GSV: the signal ID of 4.1 follows the last satellite, so its field number depends on how
// many satellites the sentence holds; 0 when the sentence has none.
class GsvExtension : public NamedFields<GsvExtension, TypeExtension> {
 public:
  int signalField = 0;

  // The field of a signal ID in a GSV sentence with that many data fields, or 0: three head
  // fields and four per satellite leave one over.
  static int signalFieldOf(int dataFields) {
    return dataFields > 3 && (dataFields - 3) % 4 == 1 ? dataFields : 0;
  }

  template <class V>
  void fields(V& v) {
    if (signalField > 0) v(signalField, "signalId", signalId);
  }
};

// DPT: the maximum range scale of 2.3.
class DptExtension : public NamedFields<DptExtension, TypeExtension> {
 public:
  double maximumRange = 0.0;  // metres

  template <class V>
  void fields(V& v) {
    v(3, "maximumRange", maximumRange);
  }
};

// VLW: the distances over ground of 4.0.
class VlwExtension : public NamedFields<VlwExtension, TypeExtension> {
 public:
  double totalGroundDistance = 0.0;  // nautical miles
  double groundDistanceSinceReset = 0.0;

  template <class V>
  void fields(V& v) {
    v(5, "totalGroundDistance", totalGroundDistance);
    v.literal("N");
    v(7, "groundDistanceSinceReset", groundDistanceSinceReset);
    v.literal("N");
  }
};
