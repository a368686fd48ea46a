// What the modern layer adds to a decoded sentence: named fields that it reads, lists and (for
// a whole type) writes back from one list per type.
#pragma once

#include <string>
#include <vector>

#include "nmea/named_fields.h"
#include "nmea/nmea_message.h"

// Fields read and listed by name.
class NamedFieldList {
 public:
  virtual ~NamedFieldList() = default;
  // Never fails: absent or malformed fields read as empty or 0.
  virtual void read(FieldReader& reader) = 0;
  virtual void list(const FieldReader& reader, std::vector<NamedField>& out) = 0;
};

// NamedFieldList run from T::fields.
template <class T, class Base = NamedFieldList>
class NamedFields : public Base {
 public:
  using Base::Base;

  void read(FieldReader& reader) override {
    Unnamed named(reader);
    self().fields(named);
  }
  void list(const FieldReader& reader, std::vector<NamedField>& out) override {
    FieldLister lister(reader, out);
    self().fields(lister);
  }

 protected:
  T& self() { return static_cast<T&>(*this); }
};

// A sentence type the library's catalogue does not hold.
class ModernMessage : public NmeaMessage, public NamedFieldList {
 public:
  using NmeaMessage::NmeaMessage;
};

// The usual modern type: clear, decode, encode and list all run from T::fields. No checksum
// test: the modern decoder judges the checksum before.
template <class T>
class NamedPatternMessage : public NamedFields<T, ModernMessage> {
 public:
  using NamedFields<T, ModernMessage>::NamedFields;

  void clear() override {
    FieldClearer clearer;
    Unnamed named(clearer);
    this->self().fields(named);
  }
  bool decode(const NmeaSentence& sentence) override {
    FieldReader reader(sentence);
    this->read(reader);
    return true;
  }
  bool encode(NmeaSentence& sentence) const override {
    NmeaMessage::encode(sentence);
    FieldWriter writer(sentence);
    Unnamed named(writer);
    // The writer only reads the members; fields() is one list for reading and writing.
    const_cast<T&>(static_cast<const T&>(*this)).fields(named);
    sentence.finish();
    return true;
  }
};
