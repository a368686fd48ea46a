#include "nmea/nmea_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "nmea/pattern_messages.h"
#include "nmea/proprietary_message.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/record_messages.h"
#include "nmea/route_message.h"
#include "nmea/satellite_messages.h"
#include "nmea/time_messages.h"

// One object of every sentence type. An object is made, cleared, the first time the decoder
// needs it: most lines use one or two types, and the receive side builds a decoder per chunk.
struct DecoderMessages {
  // User-provided, so that making one does not zero the whole block first.
  DecoderMessages() {}

  // Destroys the objects made and empties the texts, so that the block serves a new decoder
  // as if it were new.
  void recycle() {
    for (std::size_t i = 0; i < madeCount; ++i) made[i](*this);
    madeCount = 0;
    owner = nullptr;
    sentence.assign(std::string_view());
    parsed = nullptr;
    for (std::string* text :
         {&lastError, &parsedMnemonic, &receivedMnemonic, &description, &talkerCode, &talkerName}) {
      text->clear();
    }
  }

  NmeaDecoder* owner = nullptr;
  std::array<NmeaMessage*, 84> table;  // filled by NmeaDecoder::messages()
  // How to destroy each object made so far.
  std::array<void (*)(DecoderMessages&), 84> made;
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
  std::optional<AamMessage> aam;
  std::optional<AlmMessage> alm;
  std::optional<ApbMessage> apb;
  std::optional<AsdMessage> asd;
  std::optional<BecMessage> bec;
  std::optional<BodMessage> bod;
  std::optional<BwcMessage> bwc;
  std::optional<BwrMessage> bwr;
  std::optional<BwwMessage> bww;
  std::optional<DbtMessage> dbt;
  std::optional<DcnMessage> dcn;
  std::optional<DptMessage> dpt;
  std::optional<FsiMessage> fsi;
  std::optional<GdaMessage> gda;
  std::optional<GdfMessage> gdf;
  std::optional<GdpMessage> gdp;
  std::optional<GgaMessage> gga;
  std::optional<GlaMessage> gla;
  std::optional<GlcMessage> glc;
  std::optional<GlfMessage> glf;
  std::optional<GllMessage> gll;
  std::optional<GlpMessage> glp;
  std::optional<GoaMessage> goa;
  std::optional<GofMessage> gof;
  std::optional<GopMessage> gop;
  std::optional<GsaMessage> gsa;
  std::optional<GsvMessage> gsv;
  std::optional<GtdMessage> gtd;
  std::optional<GxaMessage> gxa;
  std::optional<GxfMessage> gxf;
  std::optional<GxpMessage> gxp;
  std::optional<HccMessage> hcc;
  std::optional<HdgMessage> hdg;
  std::optional<HdmMessage> hdm;
  std::optional<HdtMessage> hdt;
  std::optional<HscMessage> hsc;
  std::optional<ImaMessage> ima;
  std::optional<LcdMessage> lcd;
  std::optional<MhuMessage> mhu;
  std::optional<MtaMessage> mta;
  std::optional<MtwMessage> mtw;
  std::optional<MwvMessage> mwv;
  std::optional<OlnMessage> oln;
  std::optional<OsdMessage> osd;
  std::optional<ProprietaryMessage> p;
  std::optional<RmaMessage> rma;
  std::optional<RmbMessage> rmb;
  std::optional<RmcMessage> rmc;
  std::optional<RotMessage> rot;
  std::optional<RpmMessage> rpm;
  std::optional<RsaMessage> rsa;
  std::optional<RsdMessage> rsd;
  std::optional<RteMessage> rte;
  std::optional<SfiMessage> sfi;
  std::optional<StnMessage> stn;
  std::optional<TepMessage> tep;
  std::optional<TrfMessage> trf;
  std::optional<TtmMessage> ttm;
  std::optional<VbwMessage> vbw;
  std::optional<VdrMessage> vdr;
  std::optional<VhwMessage> vhw;
  std::optional<VlwMessage> vlw;
  std::optional<VpwMessage> vpw;
  std::optional<VtgMessage> vtg;
  std::optional<VweMessage> vwe;
  std::optional<WcvMessage> wcv;
  std::optional<WdcMessage> wdc;
  std::optional<WdrMessage> wdr;
  std::optional<WncMessage> wnc;
  std::optional<WplMessage> wpl;
  std::optional<XdrMessage> xdr;
  std::optional<XteMessage> xte;
  std::optional<XtrMessage> xtr;
  std::optional<ZdaMessage> zda;
  std::optional<ZfiMessage> zfi;
  std::optional<ZfoMessage> zfo;
  std::optional<ZlzMessage> zlz;
  std::optional<ZpiMessage> zpi;
  std::optional<ZtaMessage> zta;
  std::optional<ZteMessage> zte;
  std::optional<ZtgMessage> ztg;
  std::optional<ZtiMessage> zti;
  std::optional<ZwpMessage> zwp;
  std::optional<ZzuMessage> zzu;
};

namespace {

template <auto member>
void destroyIn(DecoderMessages& objects) {
  (objects.*member).reset();
}

template <auto member>
NmeaMessage& messageIn(DecoderMessages& objects) {
  auto& slot = objects.*member;
  if (!slot) {
    slot.emplace().setOwner(objects.owner);
    objects.made[objects.madeCount++] = &destroyIn<member>;
  }
  return *slot;
}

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

struct MessageEntry {
  std::string_view mnemonic;
  NmeaMessage& (*object)(DecoderMessages&);
};

// Ascending byte order of the mnemonics.
constexpr auto kEntries = std::to_array<MessageEntry>({
    {"AAM", &messageIn<&DecoderMessages::aam>}, {"ALM", &messageIn<&DecoderMessages::alm>},
    {"APB", &messageIn<&DecoderMessages::apb>}, {"ASD", &messageIn<&DecoderMessages::asd>},
    {"BEC", &messageIn<&DecoderMessages::bec>}, {"BOD", &messageIn<&DecoderMessages::bod>},
    {"BWC", &messageIn<&DecoderMessages::bwc>}, {"BWR", &messageIn<&DecoderMessages::bwr>},
    {"BWW", &messageIn<&DecoderMessages::bww>}, {"DBT", &messageIn<&DecoderMessages::dbt>},
    {"DCN", &messageIn<&DecoderMessages::dcn>}, {"DPT", &messageIn<&DecoderMessages::dpt>},
    {"FSI", &messageIn<&DecoderMessages::fsi>}, {"GDA", &messageIn<&DecoderMessages::gda>},
    {"GDF", &messageIn<&DecoderMessages::gdf>}, {"GDP", &messageIn<&DecoderMessages::gdp>},
    {"GGA", &messageIn<&DecoderMessages::gga>}, {"GLA", &messageIn<&DecoderMessages::gla>},
    {"GLC", &messageIn<&DecoderMessages::glc>}, {"GLF", &messageIn<&DecoderMessages::glf>},
    {"GLL", &messageIn<&DecoderMessages::gll>}, {"GLP", &messageIn<&DecoderMessages::glp>},
    {"GOA", &messageIn<&DecoderMessages::goa>}, {"GOF", &messageIn<&DecoderMessages::gof>},
    {"GOP", &messageIn<&DecoderMessages::gop>}, {"GSA", &messageIn<&DecoderMessages::gsa>},
    {"GSV", &messageIn<&DecoderMessages::gsv>}, {"GTD", &messageIn<&DecoderMessages::gtd>},
    {"GXA", &messageIn<&DecoderMessages::gxa>}, {"GXF", &messageIn<&DecoderMessages::gxf>},
    {"GXP", &messageIn<&DecoderMessages::gxp>}, {"HCC", &messageIn<&DecoderMessages::hcc>},
    {"HDG", &messageIn<&DecoderMessages::hdg>}, {"HDM", &messageIn<&DecoderMessages::hdm>},
    {"HDT", &messageIn<&DecoderMessages::hdt>}, {"HSC", &messageIn<&DecoderMessages::hsc>},
    {"IMA", &messageIn<&DecoderMessages::ima>}, {"LCD", &messageIn<&DecoderMessages::lcd>},
    {"MHU", &messageIn<&DecoderMessages::mhu>}, {"MTA", &messageIn<&DecoderMessages::mta>},
    {"MTW", &messageIn<&DecoderMessages::mtw>}, {"MWV", &messageIn<&DecoderMessages::mwv>},
    {"OLN", &messageIn<&DecoderMessages::oln>}, {"OSD", &messageIn<&DecoderMessages::osd>},
    {"P", &messageIn<&DecoderMessages::p>},     {"RMA", &messageIn<&DecoderMessages::rma>},
    {"RMB", &messageIn<&DecoderMessages::rmb>}, {"RMC", &messageIn<&DecoderMessages::rmc>},
    {"ROT", &messageIn<&DecoderMessages::rot>}, {"RPM", &messageIn<&DecoderMessages::rpm>},
    {"RSA", &messageIn<&DecoderMessages::rsa>}, {"RSD", &messageIn<&DecoderMessages::rsd>},
    {"RTE", &messageIn<&DecoderMessages::rte>}, {"SFI", &messageIn<&DecoderMessages::sfi>},
    {"STN", &messageIn<&DecoderMessages::stn>}, {"TEP", &messageIn<&DecoderMessages::tep>},
    {"TRF", &messageIn<&DecoderMessages::trf>}, {"TTM", &messageIn<&DecoderMessages::ttm>},
    {"VBW", &messageIn<&DecoderMessages::vbw>}, {"VDR", &messageIn<&DecoderMessages::vdr>},
    {"VHW", &messageIn<&DecoderMessages::vhw>}, {"VLW", &messageIn<&DecoderMessages::vlw>},
    {"VPW", &messageIn<&DecoderMessages::vpw>}, {"VTG", &messageIn<&DecoderMessages::vtg>},
    {"VWE", &messageIn<&DecoderMessages::vwe>}, {"WCV", &messageIn<&DecoderMessages::wcv>},
    {"WDC", &messageIn<&DecoderMessages::wdc>}, {"WDR", &messageIn<&DecoderMessages::wdr>},
    {"WNC", &messageIn<&DecoderMessages::wnc>}, {"WPL", &messageIn<&DecoderMessages::wpl>},
    {"XDR", &messageIn<&DecoderMessages::xdr>}, {"XTE", &messageIn<&DecoderMessages::xte>},
    {"XTR", &messageIn<&DecoderMessages::xtr>}, {"ZDA", &messageIn<&DecoderMessages::zda>},
    {"ZFI", &messageIn<&DecoderMessages::zfi>}, {"ZFO", &messageIn<&DecoderMessages::zfo>},
    {"ZLZ", &messageIn<&DecoderMessages::zlz>}, {"ZPI", &messageIn<&DecoderMessages::zpi>},
    {"ZTA", &messageIn<&DecoderMessages::zta>}, {"ZTE", &messageIn<&DecoderMessages::zte>},
    {"ZTG", &messageIn<&DecoderMessages::ztg>}, {"ZTI", &messageIn<&DecoderMessages::zti>},
    {"ZWP", &messageIn<&DecoderMessages::zwp>}, {"ZZU", &messageIn<&DecoderMessages::zzu>},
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
  std::array<std::uint32_t, kEntries.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = keyOf(kEntries[i].mnemonic);
  return keys;
}();

static_assert(kEntries.size() == 84);
static_assert(std::ranges::adjacent_find(kKeys, std::ranges::greater_equal{}) == kKeys.end(),
              "mnemonics must be unique and in ascending byte order");
static_assert(kEntries.front().mnemonic == "AAM" && kEntries.back().mnemonic == "ZZU");

// An open-addressing table from a mnemonic's key to its entry, built at compile time: a
// lookup costs a multiplication and one or two comparisons. Any lookup that finds exactly the
// entries of the sorted table is as good as halving through it.
constexpr std::uint8_t kNoEntry = 0xFF;
constexpr std::size_t kSlotCount = 256;

constexpr std::size_t slotOf(std::uint32_t key) {
  return (key * 2654435761u) >> 24;  // the top 8 bits of a multiplicative hash
}

constexpr auto kSlots = [] {
  std::array<std::uint8_t, kSlotCount> slots{};
  slots.fill(kNoEntry);
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    std::size_t slot = slotOf(kKeys[i]);
    while (slots[slot] != kNoEntry) slot = (slot + 1) % kSlotCount;
    slots[slot] = static_cast<std::uint8_t>(i);
  }
  return slots;
}();

// The index of a mnemonic's entry, or -1. Equal keys and equal lengths mean equal mnemonics,
// since no mnemonic holds a zero byte.
int entryIndexOf(std::string_view mnemonic) {
  if (mnemonic.empty() || mnemonic.size() > 3) return -1;
  const std::uint32_t key = keyOf(mnemonic);
  for (std::size_t slot = slotOf(key); kSlots[slot] != kNoEntry; slot = (slot + 1) % kSlotCount) {
    const std::uint8_t index = kSlots[slot];
    if (kKeys[index] == key) {
      return kEntries[index].mnemonic.size() == mnemonic.size() ? index : -1;
    }
  }
  return -1;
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

// The mnemonic a line is looked up by: "P" for every proprietary sentence, otherwise the last
// three characters of the address field (all of it when shorter).
std::string_view candidateMnemonic(std::string_view address) {
  if (!address.empty() && address.front() == 'P') return address.substr(0, 1);
  return address.size() <= 3 ? address : address.substr(address.size() - 3);
}

}  // namespace

NmeaDecoder::NmeaDecoder() : objects(takeBlock()) {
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
  NmeaMessage* message = find(candidate);
  if (message == nullptr) {
    objects->lastError.assign(candidate).append(" is an unknown type of sentence");
    return false;
  }
  if (!message->decode(objects->sentence)) {
    objects->lastError = message->errorText;
    return false;
  }
  objects->parsed = message;
  assignIfDifferent(objects->lastError, "No Error");
  assignIfDifferent(objects->parsedMnemonic, message->mnemonic);
  const std::string_view code = talkerCodeOf(objects->sentence.text());
  if (!sameText(code, objects->talkerCode)) {
    objects->talkerCode.assign(code);
    assignTalkerName(objects->talkerName, objects->talkerCode);
  }
  message->describeTo(objects->description);
  return true;
}

std::string NmeaDecoder::encodeParsed() const {
  if (objects->parsed == nullptr) return {};
  NmeaSentence written;
  objects->parsed->encode(written);
  return written.sentenceText();
}

std::span<NmeaMessage* const> NmeaDecoder::messages() const {
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    objects->table[i] = &kEntries[i].object(*objects);
  }
  return objects->table;
}

NmeaMessage* NmeaDecoder::find(std::string_view mnemonic) const {
  const int index = entryIndexOf(mnemonic);
  return index < 0 ? nullptr : &kEntries[index].object(*objects);
}
