// Names of the manufacturers that proprietary sentences ("$P" + three-letter code) come from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ManufacturerCode {
  std::string code;
  std::string name;
};

class ManufacturerDirectory {
 public:
  void add(std::string code, std::string name);
  void clear();
  // Adds the built-in entries, then sorts.
  void fill();
  // Orders the entries by code, byte by byte; entries with equal codes keep their order.
  void sort();
  // The name of the code, or empty; fills the directory first when it has no entries.
  std::string lookup(std::string_view code);
  // The same search on the entries as they stand (sorted); of equal codes the last added wins.
  std::string_view nameOf(std::string_view code) const;
  std::size_t size() const { return entries.size(); }

 private:
  std::vector<ManufacturerCode> entries;
};

// The built-in directory, filled once for the whole process and never changed afterwards.
const ManufacturerDirectory& builtInManufacturers();
