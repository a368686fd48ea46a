/*
 * Turns a capture of mixed UBX frames and text lines into one JSON object per output line.
 * decodeUbxCapture feeds chunks to the splitter, which calls CaptureOutput with pieces of text and
 * with frames. Text is gathered until its line ends, while a frame is decoded at once and its
 * payload is read by walking the message's field descriptions.
 */
#include "cli/ubx_decode_output.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/decode_command.h"
#include "platform/latin1_text.h"
#include "ubx/ubx_message_view.h"
#include "ubx/ubx_stream.h"

namespace {

using Json = nlohmann::ordered_json;

Json valueOf(std::string_view payload, std::size_t offset, const UbxField& field) {
  if (field.type == UbxType::Ch) return latin1ToUtf8(ubxFieldText(payload, offset, field));
  const double value = ubxReadField(payload, offset, field);
  // An unscaled number becomes an integer, so it prints as 5 and not 5.0.
  if (field.scale == 1) return static_cast<std::int64_t>(value);
  return value;
}

// The fields of fields that payload holds from start on.
Json objectOf(std::span<const UbxField> fields, std::string_view payload, std::size_t start) {
  Json object = Json::object();
  std::size_t offset = start;
  for (const UbxField& field : fields) {
    const std::size_t size = ubxFieldSize(field);
    // A payload may end early: with three 4-byte fields and 10 bytes, the first two are kept and
    // the third is left out.
    if (offset + size > payload.size()) break;
    // Arrays of numbers are left out; a Ch field with a count above 1 is one text and stays.
    if (ubxFieldShown(field) && (field.count == 1 || field.type == UbxType::Ch)) {
      object[std::string(field.name)] = valueOf(payload, offset, field);
    }
    // Fields that are not shown still occupy bytes, so the offset moves past them as well.
    offset += size;
  }
  return object;
}

Json fieldsOf(const UbxMessageView& m) {
  Json fields = objectOf(m.info->fields, m.payload, 0);
  if (m.info->block.empty()) return fields;
  Json blocks = Json::array();
  const bool single = m.info->block.size() == 1;
  for (std::size_t i = 0; i < m.blockCount(); ++i) {
    // The blocks follow the fixed part back to back: with a fixed part of 8 bytes and blocks of
    // 12, block 2 starts at 8 + 2 * 12 = 32.
    const std::size_t start = ubxFixedSize(*m.info) + i * ubxBlockSize(*m.info);
    Json block = objectOf(m.info->block, m.payload, start);
    // A block of one field adds its bare value, giving [5, 7] instead of a list of one-key
    // objects.
    if (single) {
      blocks.push_back(block.begin().value());
      continue;
    }
    // Whether the satellite is used, from its flags: NAV-SAT's svUsed, NAV-SVINFO's bit 0.
    if (m.info->name == "NAV-SAT") block["used"] = (block["flags"].get<std::int64_t>() & 0x08) != 0;
    if (m.info->name == "NAV-SVINFO") {
      block["used"] = (block["flags"].get<std::int64_t>() & 0x01) != 0;
    }
    blocks.push_back(std::move(block));
  }
  fields[std::string(m.info->blockName)] = std::move(blocks);
  return fields;
}

bool isSentenceStart(std::string_view line) {
  // The character may stand anywhere in the line, so noise in front of a sentence does not hide
  // it.
  const std::size_t start = line.find_first_of("$!");
  return start != std::string_view::npos;
}

class CaptureOutput : public UbxStreamSplitter::Sink {
 public:
  CaptureOutput(std::ostream& out, bool modern) : out_(out), modern_(modern) {}

  // Pieces can end anywhere: "ab\ncd" prints the line "ab" and keeps "cd" in pending_ for the next
  // call.
  void text(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      pending_.append(bytes.substr(0, end));
      if (end == std::string_view::npos) return;
      line();
      bytes.remove_prefix(end + 1);
    }
  }
  // A frame ends the stretch in which "#" lines are comments. pending_ is left alone, so a line
  // begun before the frame is printed after it.
  void frame(const UbxFrame& frame) override {
    contentSeen_ = true;
    out_ << ubxFrameAsJson(frame, decoder_) << '\n';
  }
  void finish() {
    if (!pending_.empty()) line();
  }

 private:
  void line() {
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    // contentSeen_ is not reset, so a "#" line after the first frame or sentence is decoded like
    // other lines.
    const bool comment = !contentSeen_ && pending_.starts_with('#');
    if (!comment) {
      contentSeen_ = contentSeen_ || isSentenceStart(pending_);
      out_ << decodeLineAsJson(pending_, modern_) << '\n';
    }
    // Skipped comments are cleared too, or the next line would be appended to them.
    pending_.clear();
  }

  std::ostream& out_;
  bool modern_;
  bool contentSeen_ = false;
  std::string pending_;
  UbxDecoder decoder_;
};

}  // namespace

std::string ubxFrameAsJson(const UbxFrame& frame, UbxDecoder& decoder) {
  // decode must run first: the name, description, error and info read below are its results.
  const bool ok = decoder.decode(frame);
  Json object;
  object["ok"] = ok;
  object["protocol"] = "ubx";
  object["message"] = decoder.name();
  object["class"] = frame.messageClass;
  object["id"] = frame.messageId;
  object["length"] = frame.payload.size();
  object["checksum"] = frame.checksumValid ? "valid" : "invalid";
  object["description"] = latin1ToUtf8(decoder.description());
  if (!ok) {
    // A frame that is accepted but has no field description gets neither "error" nor "fields".
    object["error"] = decoder.error();
  } else if (decoder.info() != nullptr) {
    object["fields"] = fieldsOf(decoder.message());
  }
  return object.dump();
}

void decodeUbxCapture(std::istream& in, std::ostream& out, bool modern) {
  CaptureOutput output(out, modern);
  UbxStreamSplitter splitter;
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    splitter.feed(std::string_view(chunk, static_cast<std::size_t>(in.gcount())), output);
  }
  // The splitter finishes first, as it may still pass on text; output.finish() then prints a last
  // line that has no LF.
  splitter.finish(output);
  output.finish();
}
