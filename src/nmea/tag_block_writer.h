// NMEA 0183 tag blocks ("\s:rx00001*5C\") that go before a sentence to say where it comes from.
#pragma once

#include <string>
#include <string_view>

// "\" + parameters + "*" + the XOR of the parameters' bytes as two upper-case hex digits + "\".
std::string tagBlockPrefix(std::string_view parameters);
