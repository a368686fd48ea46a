/*
 * Keeps code and name pairs in one vector and finds names by binary search, so nameOf is right
 * only while the entries are sorted: fill sorts after adding, add does not.
 */
#include "nmea/manufacturer_directory.h"

#include <algorithm>

#include "nmea/manufacturer_table.h"

void ManufacturerDirectory::add(std::string code, std::string name) {
  entries.push_back({std::move(code), std::move(name)});
}

void ManufacturerDirectory::clear() {
  entries.clear();
}

void ManufacturerDirectory::fill() {
  const auto rows = builtInManufacturerRows();
  entries.reserve(entries.size() + rows.size());
  for (const ManufacturerRow& row : rows) add(std::string(row.code), std::string(row.name));
  sort();
}

void ManufacturerDirectory::sort() {
  std::ranges::stable_sort(entries, {}, &ManufacturerCode::code);
}

std::string ManufacturerDirectory::lookup(std::string_view code) {
  if (entries.empty()) fill();
  return std::string(nameOf(code));
}

std::string_view ManufacturerDirectory::nameOf(std::string_view code) const {
  const auto after = std::ranges::upper_bound(entries, code, {}, [](const ManufacturerCode& entry) {
    return std::string_view(entry.code);
  });
  // upper_bound stops just past the last entry with an equal code, so the entry before it is the
  // one added last, as the stable sort keeps insertion order among equals. The returned view
  // points into entries.
  if (after == entries.begin() || std::prev(after)->code != code) return {};
  return std::prev(after)->name;
}

const ManufacturerDirectory& builtInManufacturers() {
  static const ManufacturerDirectory directory = [] {
    ManufacturerDirectory filled;
    filled.fill();
    return filled;
  }();
  return directory;
}
