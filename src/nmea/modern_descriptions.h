// Plain-English descriptions that the modern layer gives the catalogue's satellite sentences.
#pragma once

#include <cstdint>
#include <string>

class GsaMessage;
class GsvMessage;

// The name of a system ID of NMEA 4.1 and later ("GPS", "GLONASS", ...), or empty.
std::string_view systemNameOf(std::int32_t systemId);

// "A three-dimensional fix, selected automatically, from satellites 4, 5, 9 of GPS; ..."
// systemId 0: no system named.
void describeSatellitesUsed(const GsaMessage& message, std::int32_t systemId, std::string& out);

// "Message 1 of 3: 12 satellites are in view." signalId 0: none named.
void describeSatellitesInView(const GsvMessage& message, std::int32_t signalId, std::string& out);
