// Talker identifiers of today's devices (satellite systems, AIS stations, ship systems), beside
// the library's table, which keeps the names of the codes it holds.
#pragma once

#include <string>
#include <string_view>

// The name of a code the library's table does not hold, or empty.
std::string_view modernTalkerNameOf(std::string_view code);

// The name from the library's table, else from the modern one, else "Unknown - " and the code;
// written into `out`, reusing its storage.
void assignModernTalkerName(std::string& out, std::string_view code);
