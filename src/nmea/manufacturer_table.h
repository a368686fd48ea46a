// The built-in manufacturer codes and names, in table order (not sorted).
#pragma once

#include <span>
#include <string_view>

struct ManufacturerRow {
  std::string_view code;
  std::string_view name;
};

std::span<const ManufacturerRow> builtInManufacturerRows();
