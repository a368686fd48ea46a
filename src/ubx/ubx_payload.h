// Writes a UBX payload by u-blox's field names, values in the catalogue's units; the writing
// side of the same table the decoder reads by.
#pragma once

#include <string>
#include <string_view>

#include "ubx/ubx_catalogue.h"

class UbxPayloadWriter {
 public:
  // A zeroed payload of the message's fixed part and blocks.
  UbxPayloadWriter(const UbxMessageInfo& info, std::size_t blocks = 0);

  // Unknown names are a programming error: they trip an assertion in debug builds.
  UbxPayloadWriter& set(std::string_view name, double value);
  UbxPayloadWriter& setText(std::string_view name, std::string_view text);
  UbxPayloadWriter& setInBlock(std::size_t index, std::string_view name, double value);
  UbxPayloadWriter& setTextInBlock(std::size_t index, std::string_view name, std::string_view text);

  const std::string& payload() const { return payload_; }
  // Appends the whole frame to out.
  void appendFrame(std::string& out) const;

 private:
  const UbxMessageInfo& info_;
  std::string payload_;
};
