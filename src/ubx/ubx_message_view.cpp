/*
 * Looks up fields by name in the message's catalogue entry and reads them at the offset the lookup
 * gives. Block fields add the fixed part and the preceding blocks to that offset. Every read is
 * checked against the payload's size first, and info must be set before any call.
 */
#include "ubx/ubx_message_view.h"

// A text that fills the field has no NUL: find then gives npos and substr keeps all of it. offset
// must lie within payload, since substr throws past the end.
std::string_view ubxFieldText(std::string_view payload, std::size_t offset, const UbxField& field) {
  const std::string_view raw = payload.substr(offset, field.count);
  return raw.substr(0, raw.find('\0'));
}

// An incomplete last block is not counted: 27 bytes after the fixed part hold 2 blocks of 12. The
// zero test also guards the division.
std::size_t UbxMessageView::blockCount() const {
  const std::size_t block = ubxBlockSize(*info);
  const std::size_t fixed = ubxFixedSize(*info);
  if (block == 0 || payload.size() < fixed) return 0;
  return (payload.size() - fixed) / block;
}

double UbxMessageView::value(std::string_view name) const {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info->fields, name, offset);
  if (field == nullptr || offset + ubxFieldSize(*field) > payload.size()) return 0;
  return ubxReadField(payload, offset, *field);
}

double UbxMessageView::blockValue(std::size_t index, std::string_view name) const {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info->block, name, offset);
  // An index below blockCount() means the whole block lies in the payload, so the field needs no
  // size check of its own.
  if (field == nullptr || index >= blockCount()) return 0;
  return ubxReadField(payload, ubxFixedSize(*info) + index * ubxBlockSize(*info) + offset, *field);
}

std::string_view UbxMessageView::text(std::string_view name) const {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info->fields, name, offset);
  if (field == nullptr || offset + ubxFieldSize(*field) > payload.size()) return {};
  return ubxFieldText(payload, offset, *field);
}

std::string_view UbxMessageView::blockText(std::size_t index, std::string_view name) const {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info->block, name, offset);
  if (field == nullptr || index >= blockCount()) return {};
  return ubxFieldText(payload, ubxFixedSize(*info) + index * ubxBlockSize(*info) + offset, *field);
}
