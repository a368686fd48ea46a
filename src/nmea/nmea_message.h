// Base of the decoded sentence types.
#pragma once

#include <string>
#include <string_view>

class NmeaDecoder;
class NmeaSentence;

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
  // False, with errorText set, when the sentence is refused; the fields then stay as they were.
  virtual bool decode(const NmeaSentence& sentence) = 0;
  // The field the type reads its checksum from, so that a sentence with more data fields fails
  // its check; 0 when the type takes a checksum after any number of fields, or none.
  virtual int checksumField() const { return 0; }
  // Plain-English description; empty for types without one.
  virtual std::string describe() const {
    std::string text;
    describeTo(text);
    return text;
  }
  // Replaces out by the description, reusing its capacity; types with a description override
  // this one.
  virtual void describeTo(std::string& out) const { out.clear(); }
  // Replaces the sentence by "$" + talker + mnemonic; the types append their fields and finish.
  virtual bool encode(NmeaSentence& sentence) const;

  void setError(std::string_view reason);
  void setOwner(NmeaDecoder* decoder) { owner = decoder; }
};
