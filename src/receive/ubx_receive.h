// The receive path's UBX stage: takes the frames out of the received bytes before they are cut
// into lines, posts each one's description (or, when asked for, why it was refused) and hands
// the rest of the bytes on as text, in order.
#pragma once

#include <functional>
#include <string_view>

#include "link/post_target.h"
#include "ubx/ubx_decoder.h"
#include "ubx/ubx_stream.h"

struct DecodingSwitches;
class ReceiveTap;

class UbxReceiveStage {
 public:
  using OnText = std::function<void(std::string_view bytes)>;

  // target null: nothing is posted (statistics of a file). switches may be null.
  UbxReceiveStage(PostTarget* target, int panel, const DecodingSwitches* switches);

  // tap, when given and enabled, counts the frames and feeds the live view.
  void feed(std::string_view chunk, const OnText& onText, ReceiveTap* tap = nullptr);
  void finish(const OnText& onText, ReceiveTap* tap = nullptr);

 private:
  class Sink;

  PostTarget* target_;
  int panel_;
  const DecodingSwitches* switches_;
  UbxStreamSplitter splitter_;
  UbxDecoder decoder_;
};

// "NAV-PVT: Position, velocity and time: ..." as the values view shows a frame.
std::string ubxDescriptionLine(const UbxDecoder& decoder);
