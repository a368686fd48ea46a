// A decoded UBX payload seen through its catalogue entry: values by u-blox's field names.
#pragma once

#include <cstddef>
#include <string_view>

#include "ubx/ubx_catalogue.h"

struct UbxMessageView {
  const UbxMessageInfo* info = nullptr;
  std::string_view payload;

  // Blocks after the fixed part (satellites, extensions).
  std::size_t blockCount() const;
  // A field's value in the table's unit; 0 for a name the message lacks.
  double value(std::string_view name) const;
  double blockValue(std::size_t index, std::string_view name) const;
  // A Ch field's text, up to its first NUL.
  std::string_view text(std::string_view name) const;
  std::string_view blockText(std::size_t index, std::string_view name) const;
};

// The text of a Ch field at offset.
std::string_view ubxFieldText(std::string_view payload, std::size_t offset, const UbxField& field);
