#include "nmea/modern_decoder.h"

#include <algorithm>
#include <array>

#include "nmea/field_text.h"
#include "nmea/modern_descriptions.h"
#include "nmea/modern_messages.h"
#include "nmea/modern_talker_names.h"
#include "nmea/pattern_messages.h"
#include "nmea/recommended_minimum_messages.h"
#include "nmea/satellite_messages.h"
#include "nmea/type_extensions.h"

// The later types and the extensions of catalogue types, one object of each.
struct ModernTypes {
  GnsMessage gns;
  GstMessage gst;
  GbsMessage gbs;
  GrsMessage grs;
  DtmMessage dtm;
  TxtMessage txt;
  ThsMessage ths;
  DbsMessage dbs;
  MdaMessage mda;
  MwdMessage mwd;
  WindAngleMessage vwr{"VWR"};
  WindAngleMessage vwt{"VWT"};

  RmcExtension rmc;
  ModeExtension<7> gll;
  ModeExtension<9> vtg;
  ModeExtension<14> rmb;
  ModeExtension<15> apb;
  ModeExtension<13> bwc;
  ModeExtension<13> bwr;
  ModeExtension<6> xte;
  GsaExtension gsa;
  GsvExtension gsv;
  DptExtension dpt;
  VlwExtension vlw;

  struct TypeEntry {
    std::string_view mnemonic;
    ModernMessage* message;
  };
  struct ExtensionEntry {
    std::string_view mnemonic;
    TypeExtension* extension;
  };
  const std::array<TypeEntry, 12> typeEntries{{{"GNS", &gns},
                                               {"GST", &gst},
                                               {"GBS", &gbs},
                                               {"GRS", &grs},
                                               {"DTM", &dtm},
                                               {"TXT", &txt},
                                               {"THS", &ths},
                                               {"DBS", &dbs},
                                               {"MDA", &mda},
                                               {"MWD", &mwd},
                                               {"VWR", &vwr},
                                               {"VWT", &vwt}}};
  const std::array<ExtensionEntry, 12> extensionEntries{{{"RMC", &rmc},
                                                         {"GLL", &gll},
                                                         {"VTG", &vtg},
                                                         {"RMB", &rmb},
                                                         {"APB", &apb},
                                                         {"BWC", &bwc},
                                                         {"BWR", &bwr},
                                                         {"XTE", &xte},
                                                         {"GSA", &gsa},
                                                         {"GSV", &gsv},
                                                         {"DPT", &dpt},
                                                         {"VLW", &vlw}}};

  // Lookups compare a mnemonic's three bytes as one number: every line asks both tables.
  static std::uint32_t keyOf(std::string_view mnemonic) {
    if (mnemonic.size() != 3) return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(mnemonic[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(mnemonic[1])) << 8 |
           static_cast<unsigned char>(mnemonic[2]);
  }
  ModernMessage* typeOf(std::string_view mnemonic) const {
    const std::uint32_t key = keyOf(mnemonic);
    for (const TypeEntry& entry : typeEntries) {
      if (keyOf(entry.mnemonic) == key) return entry.message;
    }
    return nullptr;
  }
  TypeExtension* extensionOf(std::string_view mnemonic) const {
    const std::uint32_t key = keyOf(mnemonic);
    for (const ExtensionEntry& entry : extensionEntries) {
      if (keyOf(entry.mnemonic) == key) return entry.extension;
    }
    return nullptr;
  }
};

namespace {

// As the catalogue's decoder: "P" for every proprietary sentence, otherwise the last three
// characters of the address field (all of it when shorter).
std::string_view candidateMnemonic(std::string_view address) {
  if (!address.empty() && address.front() == 'P') return address.substr(0, 1);
  return address.size() <= 3 ? address : address.substr(address.size() - 3);
}

void assignIfDifferent(std::string& text, std::string_view value) {
  if (text != value) text.assign(value);
}

// Appends the address field and the first `count` data fields of body, adding empty fields
// when body has fewer.
void appendFields(std::string& out, std::string_view body, int count) {
  int commas = 0;
  for (std::size_t at = 0; at < body.size(); ++at) {
    if (body[at] != ',') continue;
    if (commas == count) {
      out.append(body.substr(0, at));
      return;
    }
    ++commas;
  }
  out.append(body);
  out.append(static_cast<std::size_t>(count - commas), ',');
}

int commasIn(std::string_view text) {
  int commas = 0;
  for (const char c : text) commas += c == ',';
  return commas;
}

// "*", the checksum of text after its first character up to its first "*", CR or LF, as the
// catalogue computes it, and CR LF.
void finishWithChecksum(std::string& text) {
  std::uint8_t checksum = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '*' || c == '\r' || c == '\n') break;
    checksum ^= static_cast<std::uint8_t>(c);
  }
  text.push_back('*');
  appendHex(text, checksum, 2);
  text.append("\r\n");
}

// RMC and GLL carry a status of their own, which the catalogue's descriptions leave out: "V"
// says the data is not valid.
bool statusSaysNotValid(const NmeaMessage& message) {
  if (message.mnemonic == "RMC")
    return static_cast<const RmcMessage&>(message).status == NmeaFlag::No;
  if (message.mnemonic == "GLL")
    return static_cast<const GllMessage&>(message).status == NmeaFlag::No;
  return false;
}

}  // namespace

ModernDecoder::ModernDecoder() : types_(std::make_unique<ModernTypes>()) {}

ModernDecoder::~ModernDecoder() = default;

bool ModernDecoder::decode(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (!isFramedLine(line)) return false;
  fields_.clear();
  verdict_ = checksumVerdictOf(line);
  const std::size_t star = verdict_ == ChecksumVerdict::Missing ? line.size() : line.rfind('*');
  // Without its checksum, so that a field after the last data field reads as empty.
  line_.assign(line.substr(0, star));
  const std::string_view body = std::string_view(line_.text()).substr(1);
  const std::string_view mnemonic = candidateMnemonic(body.substr(0, body.find_first_of(",*")));
  assignIfDifferent(receivedMnemonic_, mnemonic);
  if (verdict_ == ChecksumVerdict::Invalid) return refuse("Invalid Checksum");

  if (ModernMessage* message = types_->typeOf(mnemonic)) {
    FieldReader reader(line_);
    message->read(reader);
    message->list(reader, fields_);
    message->describeTo(description_);
    parsed_ = message;
    finishSuccess(message->mnemonic);
    return true;
  }
  NmeaMessage* message = catalogue_.find(mnemonic);
  if (message == nullptr) {
    lastError_.assign(mnemonic).append(" is an unknown type of sentence");
    return false;
  }
  const std::string_view checksumText =
      verdict_ == ChecksumVerdict::Valid ? line.substr(star + 1, 2) : std::string_view();
  return decodeCatalogueType(*message, body, checksumText);
}

bool ModernDecoder::decodeCatalogueType(NmeaMessage& message, std::string_view body,
                                        std::string_view checksumText) {
  const int dataFields = commasIn(body);
  TypeExtension* extension = types_->extensionOf(message.mnemonic);
  int kept = dataFields;
  if (extension == &types_->gsv) {
    types_->gsv.signalField = GsvExtension::signalFieldOf(dataFields);
    if (types_->gsv.signalField > 0) kept = dataFields - 1;
  }
  const int checkField = message.checksumField();
  normalised_.assign("$");
  if (verdict_ == ChecksumVerdict::Valid && kept == dataFields && line_.text()[0] == '$' &&
      (checkField == 0 || dataFields == checkField - 1)) {
    // As the catalogue expects it already: the line as received.
    normalised_.append(body).push_back('*');
    normalised_.append(checksumText).append("\r\n");
  } else if (checkField > 0) {
    // Exactly the fields the catalogue's type reads, so that its checksum is where it looks.
    const std::string_view keptBody = kept < dataFields ? body.substr(0, body.rfind(',')) : body;
    appendFields(normalised_, keptBody, checkField - 1);
    finishWithChecksum(normalised_);
  } else {
    normalised_.append(body);
    if (verdict_ == ChecksumVerdict::Valid) {
      finishWithChecksum(normalised_);
    } else {
      normalised_.append("\r\n");
    }
  }
  if (!catalogue_.setText(normalised_).decode()) {
    assignIfDifferent(lastError_, catalogue_.lastError());
    return false;
  }
  description_ = catalogue_.description();
  if (extension != nullptr) {
    FieldReader reader(line_);
    extension->read(reader);
    extension->list(reader, fields_);
    if (extension == &types_->gsa) {
      describeSatellitesUsed(static_cast<const GsaMessage&>(message), extension->systemId,
                             description_);
    } else if (extension == &types_->gsv) {
      describeSatellitesInView(static_cast<const GsvMessage&>(message), reader,
                               types_->gsv.signalField > 0 ? extension->signalId : 0, description_);
    } else if ((extension->saysNotValid() || statusSaysNotValid(message)) &&
               !description_.empty()) {
      description_ += " However, this data is not valid.";
    }
  }
  parsed_ = &message;
  finishSuccess(message.mnemonic);
  return true;
}

bool ModernDecoder::refuse(std::string_view reason) {
  lastError_.assign(receivedMnemonic_).append(", ").append(reason);
  return false;
}

void ModernDecoder::finishSuccess(std::string_view mnemonic) {
  assignIfDifferent(lastError_, "No Error");
  assignIfDifferent(parsedMnemonic_, mnemonic);
  const std::string_view text = line_.text();
  const std::string_view code = text.size() >= 3 ? text.substr(1, 2) : std::string_view();
  if (code != talkerCode_) {
    talkerCode_.assign(code);
    assignModernTalkerName(talkerName_, talkerCode_);
  }
}

std::string ModernDecoder::encodeParsed() const {
  if (parsed_ == nullptr) return {};
  NmeaSentence written;
  parsed_->encode(written);
  return written.sentenceText();
}
