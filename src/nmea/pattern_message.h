// The usual sentence type: clear, decode, encode and the named fields all run from T::fields.
#pragma once

#include <vector>

#include "nmea/field_list.h"
#include "nmea/named_fields.h"
#include "nmea/nmea_message.h"

template <class T>
class PatternMessage : public NmeaMessage {
 public:
  using NmeaMessage::NmeaMessage;

  void clear() override { clearFields(self()); }
  bool decodeFrom(FieldReader& reader) override { return decodeFields(self(), reader); }
  void list(const FieldReader& reader, std::vector<NamedField>& out) const override {
    FieldLister lister(reader, out);
    // The lister only reads the members.
    const_cast<T&>(static_cast<const T&>(*this)).fields(lister);
  }
  bool encode(NmeaSentence& sentence) const override {
    NmeaMessage::encode(sentence);
    encodeFields(static_cast<const T&>(*this), sentence);
    sentence.finish();
    return true;
  }

 private:
  T& self() { return static_cast<T&>(*this); }
};
