// AIS messages described in English for the values view and `monitor --decode`.
#pragma once

#include <string>
#include <string_view>

#include "ais/ais_message.h"

// "Class A position report: MMSI 371798000, under way using engine, 12.3 kn, course 224.0°,
// heading 215°, at 48°22.898' N 123°23.723' W" (ISO-8859-1 text).
std::string describeAisMessage(const AisMessage& message);

// The navigational status in words ("under way using engine"); empty for "not defined" and the
// reserved codes.
std::string_view aisStatusText(int status);
// The ship type's kind in words ("pleasure craft", "cargo"); empty when unknown.
std::string_view aisShipTypeText(int shipType);
