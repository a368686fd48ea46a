// Base of the decoded sentence types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class FieldReader;
class NmeaDecoder;
class NmeaSentence;
struct NamedField;

class NmeaMessage {
 public:
  NmeaDecoder* owner = nullptr;  // not owned; no type reads it
  std::string talker = "--";     // written by encode; decoding never changes it
  std::string errorText;         // mnemonic + ", " + reason of the last failed decode
  std::string mnemonic;          // "GGA", or "P" for proprietary sentences

  explicit NmeaMessage(std::string_view mnemonicText) : mnemonic(mnemonicText) {}
  NmeaMessage(const NmeaMessage&) = default;
  virtual ~NmeaMessage() = default;

  // Assigning a message copies the type's own fields only: talker, owner, error and
  // mnemonic stay those of the target.
  NmeaMessage& operator=(const NmeaMessage&) { return *this; }

  // Resets the type's own fields to zero, empty or Unset.
  virtual void clear() = 0;
  // Decodes by the original rule: the checksum at the type's fixed field.
  bool decode(const NmeaSentence& sentence);
  // False, with errorText set, when the sentence is refused; the fields then stay as they were.
  virtual bool decodeFrom(FieldReader& reader) = 0;
  // Appends the named fields the last decode read: every field of a later type, the optional
  // tail of a type of the original catalogue.
  virtual void list(const FieldReader&, std::vector<NamedField>&) const {}
  // Plain-English description; empty for types without one.
  virtual std::string describe() const {
    std::string text;
    describeTo(text);
    return text;
  }
  // Replaces out by the description, reusing its capacity; types with a description override
  // this one.
  virtual void describeTo(std::string& out) const { out.clear(); }
  // The description after a decode that read the optional tail: the original one, and "However,
  // this data is not valid." after a non-empty one when saysNotValid().
  virtual void describeWithTailTo(std::string& out) const;
  // The mode indicator of the tail is "N" (or the type's own status "V").
  virtual bool saysNotValid() const { return false; }
  // Replaces the sentence by "$" + talker + mnemonic; the types append their fields and finish.
  virtual bool encode(NmeaSentence& sentence) const;

  void setError(std::string_view reason);
  void setOwner(NmeaDecoder* decoder) { owner = decoder; }
};
