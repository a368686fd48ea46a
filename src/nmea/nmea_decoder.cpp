#include "nmea/nmea_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "nmea/field_list.h"
#include "nmea/modern_messages.h"
#include "nmea/modern_talker_names.h"
#include "nmea/pattern_messages.h"
#include "nmea/proprietary_message.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/record_messages.h"
#include "nmea/route_message.h"
#include "nmea/satellite_messages.h"
#include "nmea/time_messages.h"

namespace {

// One row per sentence type: its mnemonic, how its object is made, and whether it came after
// the original catalogue (only the modern decoding knows those).
struct TypeRow {
  std::string_view mnemonic;
  std::size_t size;
  std::size_t alignment;
  NmeaMessage* (*make)(void* place);
  bool later;
};

constexpr bool kLater = true;

template <class T>
constexpr TypeRow row(std::string_view mnemonic, bool later = false) {
  return {mnemonic, sizeof(T), alignof(T),
          [](void* place) -> NmeaMessage* { return new (place) T(); }, later};
}

// The one place a type is registered. Ascending byte order of the mnemonics.
constexpr auto kTypes = std::to_array<TypeRow>({
    row<AamMessage>("AAM"),         row<AlmMessage>("ALM"),         row<ApbMessage>("APB"),
    row<AsdMessage>("ASD"),         row<BecMessage>("BEC"),         row<BodMessage>("BOD"),
    row<BwcMessage>("BWC"),         row<BwrMessage>("BWR"),         row<BwwMessage>("BWW"),
    row<DbsMessage>("DBS", kLater), row<DbtMessage>("DBT"),         row<DcnMessage>("DCN"),
    row<DptMessage>("DPT"),         row<DtmMessage>("DTM", kLater), row<FsiMessage>("FSI"),
    row<GbsMessage>("GBS", kLater), row<GdaMessage>("GDA"),         row<GdfMessage>("GDF"),
    row<GdpMessage>("GDP"),         row<GgaMessage>("GGA"),         row<GlaMessage>("GLA"),
    row<GlcMessage>("GLC"),         row<GlfMessage>("GLF"),         row<GllMessage>("GLL"),
    row<GlpMessage>("GLP"),         row<GnsMessage>("GNS", kLater), row<GoaMessage>("GOA"),
    row<GofMessage>("GOF"),         row<GopMessage>("GOP"),         row<GrsMessage>("GRS", kLater),
    row<GsaMessage>("GSA"),         row<GstMessage>("GST", kLater), row<GsvMessage>("GSV"),
    row<GtdMessage>("GTD"),         row<GxaMessage>("GXA"),         row<GxfMessage>("GXF"),
    row<GxpMessage>("GXP"),         row<HccMessage>("HCC"),         row<HdgMessage>("HDG"),
    row<HdmMessage>("HDM"),         row<HdtMessage>("HDT"),         row<HscMessage>("HSC"),
    row<ImaMessage>("IMA"),         row<LcdMessage>("LCD"),         row<MdaMessage>("MDA", kLater),
    row<MhuMessage>("MHU"),         row<MtaMessage>("MTA"),         row<MtwMessage>("MTW"),
    row<MwdMessage>("MWD", kLater), row<MwvMessage>("MWV"),         row<OlnMessage>("OLN"),
    row<OsdMessage>("OSD"),         row<ProprietaryMessage>("P"),   row<RmaMessage>("RMA"),
    row<RmbMessage>("RMB"),         row<RmcMessage>("RMC"),         row<RotMessage>("ROT"),
    row<RpmMessage>("RPM"),         row<RsaMessage>("RSA"),         row<RsdMessage>("RSD"),
    row<RteMessage>("RTE"),         row<SfiMessage>("SFI"),         row<StnMessage>("STN"),
    row<TepMessage>("TEP"),         row<ThsMessage>("THS", kLater), row<TrfMessage>("TRF"),
    row<TtmMessage>("TTM"),         row<TxtMessage>("TXT", kLater), row<VbwMessage>("VBW"),
    row<VdrMessage>("VDR"),         row<VhwMessage>("VHW"),         row<VlwMessage>("VLW"),
    row<VpwMessage>("VPW"),         row<VtgMessage>("VTG"),         row<VweMessage>("VWE"),
    row<VwrMessage>("VWR", kLater), row<VwtMessage>("VWT", kLater), row<WcvMessage>("WCV"),
    row<WdcMessage>("WDC"),         row<WdrMessage>("WDR"),         row<WncMessage>("WNC"),
    row<WplMessage>("WPL"),         row<XdrMessage>("XDR"),         row<XteMessage>("XTE"),
    row<XtrMessage>("XTR"),         row<ZdaMessage>("ZDA"),         row<ZfiMessage>("ZFI"),
    row<ZfoMessage>("ZFO"),         row<ZlzMessage>("ZLZ"),         row<ZpiMessage>("ZPI"),
    row<ZtaMessage>("ZTA"),         row<ZteMessage>("ZTE"),         row<ZtgMessage>("ZTG"),
    row<ZtiMessage>("ZTI"),         row<ZwpMessage>("ZWP"),         row<ZzuMessage>("ZZU"),
});

// A mnemonic of up to three bytes as one number, first byte highest and missing bytes 0, so
// that numeric order is byte order and a lookup compares numbers.
constexpr std::uint32_t keyOf(std::string_view mnemonic) {
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    key = key << 8 | (i < mnemonic.size() ? static_cast<unsigned char>(mnemonic[i]) : 0u);
  }
  return key;
}

constexpr auto kKeys = [] {
  std::array<std::uint32_t, kTypes.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = keyOf(kTypes[i].mnemonic);
  return keys;
}();

static_assert(std::ranges::adjacent_find(kKeys, std::ranges::greater_equal{}) == kKeys.end(),
              "mnemonics must be unique and in ascending byte order");

constexpr std::size_t kCatalogueSize =
    static_cast<std::size_t>(std::ranges::count(kTypes, false, &TypeRow::later));

// The rows of the catalogue's types, in table order.
constexpr auto kCatalogueRows = [] {
  std::array<std::uint8_t, kCatalogueSize> rows{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (!kTypes[i].later) rows[next++] = static_cast<std::uint8_t>(i);
  }
  return rows;
}();

// Where each type's object lives in the block's storage, and the storage's size.
constexpr auto kPlaces = [] {
  std::array<std::size_t, kTypes.size() + 1> places{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    at = (at + kTypes[i].alignment - 1) / kTypes[i].alignment * kTypes[i].alignment;
    places[i] = at;
    at += kTypes[i].size;
  }
  places.back() = at;
  return places;
}();

static_assert(std::ranges::all_of(kTypes, [](const TypeRow& type) {
  return type.alignment <= alignof(std::max_align_t);
}));

// An open-addressing table from a mnemonic's key to its row, built at compile time: a lookup
// costs a multiplication and one or two comparisons.
constexpr std::uint8_t kNoRow = 0xFF;
constexpr std::size_t kSlotCount = 256;
static_assert(kTypes.size() < kSlotCount / 2);

constexpr std::size_t slotOf(std::uint32_t key) {
  return (key * 2654435761u) >> 24;  // the top 8 bits of a multiplicative hash
}

constexpr auto kSlots = [] {
  std::array<std::uint8_t, kSlotCount> slots{};
  slots.fill(kNoRow);
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    std::size_t slot = slotOf(kKeys[i]);
    while (slots[slot] != kNoRow) slot = (slot + 1) % kSlotCount;
    slots[slot] = static_cast<std::uint8_t>(i);
  }
  return slots;
}();

// The row of a mnemonic, or -1. Equal keys and equal lengths mean equal mnemonics, since no
// mnemonic holds a zero byte.
int rowOf(std::string_view mnemonic) {
  if (mnemonic.empty() || mnemonic.size() > 3) return -1;
  const std::uint32_t key = keyOf(mnemonic);
  for (std::size_t slot = slotOf(key); kSlots[slot] != kNoRow; slot = (slot + 1) % kSlotCount) {
    const std::uint8_t index = kSlots[slot];
    if (kKeys[index] == key) return kTypes[index].mnemonic.size() == mnemonic.size() ? index : -1;
  }
  return -1;
}

}  // namespace

// One object of every sentence type, in one block of storage. An object is made, cleared, the
// first time the decoder needs it: most lines use one or two types, and the receive side
// builds a decoder per chunk.
struct DecoderMessages {
  // User-provided, so that making one does not zero the whole storage first.
  DecoderMessages() {}
  ~DecoderMessages() { destroyObjects(); }
  DecoderMessages(const DecoderMessages&) = delete;
  DecoderMessages& operator=(const DecoderMessages&) = delete;

  NmeaMessage& objectAt(std::size_t row) {
    NmeaMessage*& object = objects[row];
    if (object == nullptr) {
      object = kTypes[row].make(storage + kPlaces[row]);
      object->setOwner(owner);
      made[madeCount++] = static_cast<std::uint8_t>(row);
    }
    return *object;
  }

  // Destroys the objects made and empties the texts, so that the block serves a new decoder
  // as if it were new.
  void recycle() {
    destroyObjects();
    owner = nullptr;
    sentence.assign(std::string_view());
    parsed = nullptr;
    for (std::string* text :
         {&lastError, &parsedMnemonic, &receivedMnemonic, &description, &talkerCode, &talkerName}) {
      text->clear();
    }
    fields.clear();
  }

  void destroyObjects() {
    for (std::size_t i = 0; i < madeCount; ++i) {
      objects[made[i]]->~NmeaMessage();
      objects[made[i]] = nullptr;
    }
    madeCount = 0;
  }

  NmeaDecoder* owner = nullptr;
  std::array<NmeaMessage*, kCatalogueSize> table;  // filled by NmeaDecoder::messages()
  std::array<NmeaMessage*, kTypes.size()> objects{};
  // The rows of the objects made so far.
  std::array<std::uint8_t, kTypes.size()> made;
  std::size_t madeCount = 0;
  // The decoder's line and results; a recycled block keeps their storage.
  NmeaSentence sentence;
  NmeaMessage* parsed = nullptr;
  std::string lastError;
  std::string parsedMnemonic;
  std::string receivedMnemonic;
  std::string description;
  std::string talkerCode;
  std::string talkerName;
  std::vector<NamedField> fields;
  alignas(std::max_align_t) std::byte storage[kPlaces.back()];
};

namespace {

// Each thread keeps the block of the last decoder it destroyed for the next one it makes:
// a decoder made per sentence then allocates nothing. The spare is freed when the thread ends;
// decoders destroyed after that (static ones) free their own.
struct SpareBlock {
  DecoderMessages* block = nullptr;
  bool closed = false;
};
thread_local SpareBlock spare;

struct SpareRelease {
  SpareRelease() = default;
  SpareRelease(const SpareRelease&) = delete;
  SpareRelease& operator=(const SpareRelease&) = delete;
  ~SpareRelease() {
    delete spare.block;
    spare.block = nullptr;
    spare.closed = true;
  }
};

std::unique_ptr<DecoderMessages> takeBlock() {
  if (spare.block == nullptr) return std::make_unique<DecoderMessages>();
  std::unique_ptr<DecoderMessages> block(spare.block);
  spare.block = nullptr;
  return block;
}

void keepBlock(std::unique_ptr<DecoderMessages> block) {
  if (spare.closed || spare.block != nullptr) return;
  thread_local SpareRelease release;  // frees the spare at the thread's end
  block->recycle();
  spare.block = block.release();
}

// The texts compared are a few bytes long, so a loop beats a call to memcmp.
bool sameText(std::string_view text, std::string_view value) {
  bool same = text.size() == value.size();
  for (std::size_t i = 0; same && i < value.size(); ++i) same = text[i] == value[i];
  return same;
}

// Consecutive lines mostly repeat the talker and the type: comparing is cheaper than assigning.
void assignIfDifferent(std::string& text, std::string_view value) {
  if (!sameText(text, value)) text.assign(value);
}

// The message object of a mnemonic, or null; the later types only under AtLastStar.
[[gnu::always_inline]] inline NmeaMessage* messageOf(DecoderMessages& objects,
                                                     std::string_view mnemonic, ChecksumRule rule) {
  const int row = rowOf(mnemonic);
  if (row < 0 || (kTypes[row].later && rule != ChecksumRule::AtLastStar)) return nullptr;
  return &objects.objectAt(static_cast<std::size_t>(row));
}

}  // namespace

std::string_view candidateMnemonic(std::string_view address) {
  if (!address.empty() && address.front() == 'P') return address.substr(0, 1);
  return address.size() <= 3 ? address : address.substr(address.size() - 3);
}

NmeaDecoder::NmeaDecoder(ChecksumRule rule) : objects(takeBlock()), rule_(rule) {
  objects->owner = this;
}

NmeaDecoder::~NmeaDecoder() {
  keepBlock(std::move(objects));
}

const std::string& NmeaDecoder::lastError() const {
  return objects->lastError;
}
const std::string& NmeaDecoder::parsedMnemonic() const {
  return objects->parsedMnemonic;
}
const std::string& NmeaDecoder::receivedMnemonic() const {
  return objects->receivedMnemonic;
}
const std::string& NmeaDecoder::description() const {
  return objects->description;
}
const std::string& NmeaDecoder::talkerCode() const {
  return objects->talkerCode;
}
const std::string& NmeaDecoder::talkerName() const {
  return objects->talkerName;
}
std::span<const NamedField> NmeaDecoder::fields() const {
  return objects->fields;
}

NmeaDecoder& NmeaDecoder::setText(std::string_view text) {
  objects->sentence.assign(text.substr(0, text.find('\0')));
  return *this;
}

bool NmeaDecoder::isFramed() const {
  const std::string& text = objects->sentence.text();
  return text.size() >= 2 && text.front() == '$' && text.ends_with("\r\n");
}

bool NmeaDecoder::decode() {
  if (!isFramed()) return false;
  const std::string_view candidate = candidateMnemonic(objects->sentence.fieldView(0));
  assignIfDifferent(objects->receivedMnemonic, candidate);
  return decodeAsType(candidate);
}

bool NmeaDecoder::decodeAs(std::string_view mnemonic) {
  return decodeAsType(mnemonic);
}

[[gnu::always_inline]] inline bool NmeaDecoder::decodeAsType(std::string_view mnemonic) {
  objects->fields.clear();
  NmeaMessage* message = messageOf(*objects, mnemonic, rule_);
  if (message == nullptr) {
    objects->lastError.assign(mnemonic).append(" is an unknown type of sentence");
    return false;
  }
  FieldReader reader(objects->sentence, rule_);
  if (!message->decodeFrom(reader)) {
    objects->lastError = message->errorText;
    return false;
  }
  objects->parsed = message;
  assignIfDifferent(objects->lastError, "No Error");
  assignIfDifferent(objects->parsedMnemonic, message->mnemonic);
  const bool modern = rule_ == ChecksumRule::AtLastStar;
  const std::string_view code = talkerCodeOf(reader.dataText());
  if (!sameText(code, objects->talkerCode)) {
    objects->talkerCode.assign(code);
    if (modern) {
      assignModernTalkerName(objects->talkerName, objects->talkerCode);
    } else {
      assignTalkerName(objects->talkerName, objects->talkerCode);
    }
  }
  if (modern) {
    message->describeWithTailTo(objects->description);
    message->list(reader, objects->fields);
  } else {
    message->describeTo(objects->description);
  }
  return true;
}

std::string NmeaDecoder::encodeParsed() const {
  if (objects->parsed == nullptr) return {};
  NmeaSentence written;
  objects->parsed->encode(written);
  return written.sentenceText();
}

std::span<NmeaMessage* const> NmeaDecoder::messages() const {
  for (std::size_t i = 0; i < kCatalogueRows.size(); ++i) {
    objects->table[i] = &objects->objectAt(kCatalogueRows[i]);
  }
  return objects->table;
}

NmeaMessage* NmeaDecoder::find(std::string_view mnemonic) const {
  return messageOf(*objects, mnemonic, rule_);
}
