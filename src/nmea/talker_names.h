// Talker identifiers: the two characters after the "$" that name the kind of device.
#pragma once

#include <string>
#include <string_view>

// The two characters after a leading "$" of a text of three or more characters, else empty; a
// view into text.
std::string_view talkerCodeOf(std::string_view text);

// The description of a talker identifier (its first two characters, case-sensitive), or
// "Unknown - " followed by the identifier.
std::string talkerNameOf(std::string_view code);

// The same name written into `out`, reusing its storage.
void assignTalkerName(std::string& out, std::string_view code);
