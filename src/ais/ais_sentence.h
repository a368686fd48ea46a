// The envelope of an AIS sentence: !AIVDM (heard from others) or !AIVDO (own ship),
// "!AIVDM,fragments,fragment,message id,channel,payload,fill bits*hh".
#pragma once

#include <string_view>

enum class AisChannel { A, B };

struct AisSentence {
  bool ownShip = false;  // VDO
  int fragments = 0;     // 1 to 9
  int fragment = 0;      // 1 to fragments
  std::string_view messageId;
  AisChannel channel = AisChannel::A;
  std::string_view payload;
  int fillBits = 0;
};

// True when line (without line end) has the address of an AIS sentence: any talker, VDM or VDO.
bool isAisSentence(std::string_view line);

// Reads the envelope of an AIS sentence whose checksum was judged already. Empty when it was
// read; otherwise what is wrong with it. The views point into line.
std::string_view readAisSentence(std::string_view line, AisSentence& out);
