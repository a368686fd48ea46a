// Writes IEC 61162-450 tag blocks, the "\s:source,c:time*hh\" prefix of network sentences.
#pragma once

#include <string>
#include <string_view>

// "\" + parameters + "*" + the two upper-case hex digits of the XOR of the parameters' bytes
// + "\".
std::string tagBlockPrefix(std::string_view parameters);
