/*
 * Fills in a payload whose full size is fixed at construction, then wraps it in a frame. The
 * setters find a field by name in the catalogue entry, write in place and return the writer so
 * that calls can be chained. Fields never set stay zero.
 */
#include "ubx/ubx_payload.h"

#include <cassert>

#include "ubx/ubx_frame.h"

namespace {

// With index equal to the number of blocks this is the size of the whole payload, which is how the
// constructor uses it.
std::size_t blockStart(const UbxMessageInfo& info, std::size_t index) {
  return ubxFixedSize(info) + index * ubxBlockSize(info);
}

// Text longer than the field is cut. Equal lengths are replaced, so later fields never move; a
// shorter text leaves the field's remaining bytes as they were.
void writeText(std::string& payload, std::size_t offset, const UbxField& field,
               std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), field.count);
  payload.replace(offset, length, text.substr(0, length));
}

}  // namespace

// info is kept by reference and must outlive the writer.
UbxPayloadWriter::UbxPayloadWriter(const UbxMessageInfo& info, std::size_t blocks)
    : info_(info), payload_(blockStart(info, blocks), '\0') {}

UbxPayloadWriter& UbxPayloadWriter::set(std::string_view name, double value) {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info_.fields, name, offset);
  assert(field != nullptr);
  // With assertions compiled out, an unknown name changes nothing.
  if (field != nullptr) ubxWriteField(payload_, offset, *field, value);
  return *this;
}

UbxPayloadWriter& UbxPayloadWriter::setText(std::string_view name, std::string_view text) {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info_.fields, name, offset);
  assert(field != nullptr);
  if (field != nullptr) writeText(payload_, offset, *field, text);
  return *this;
}

// index must be below the blocks given to the constructor; it is not checked here.
UbxPayloadWriter& UbxPayloadWriter::setInBlock(std::size_t index, std::string_view name,
                                               double value) {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info_.block, name, offset);
  assert(field != nullptr);
  if (field != nullptr) ubxWriteField(payload_, blockStart(info_, index) + offset, *field, value);
  return *this;
}

UbxPayloadWriter& UbxPayloadWriter::setTextInBlock(std::size_t index, std::string_view name,
                                                   std::string_view text) {
  std::size_t offset = 0;
  const UbxField* field = ubxFindField(info_.block, name, offset);
  assert(field != nullptr);
  if (field != nullptr) writeText(payload_, blockStart(info_, index) + offset, *field, text);
  return *this;
}

void UbxPayloadWriter::appendFrame(std::string& out) const {
  appendUbxFrame(out, info_.messageClass, info_.messageId, payload_);
}
