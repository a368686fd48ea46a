// The single-pass field index must read exactly what NmeaSentence reads, on any text, and its
// two passes (SSE2 and byte by byte) must build the same index.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "nmea/field_index.h"
#include "nmea/field_list.h"
#include "nmea/nmea_sentence.h"

namespace {

using namespace std::string_literals;

// The passes agree on every part of the index; the SSE2 one runs where the machine has it.
void expectSameIndex(const std::string& text) {
  FieldIndex bytewise;
  indexFieldsBytewise(text, bytewise);
#if defined(__SSE2__)
  FieldIndex sse2;
  indexFieldsSse2(text, sse2);
  ASSERT_EQ(sse2.indexed, bytewise.indexed) << text;
  EXPECT_TRUE(std::equal(sse2.starts, sse2.starts + sse2.indexed, bytewise.starts)) << text;
  EXPECT_EQ(sse2.dataFields, bytewise.dataFields) << text;
  EXPECT_EQ(sse2.checksum, bytewise.checksum) << text;
  EXPECT_EQ(sse2.zeroByte, bytewise.zeroByte) << text;
#endif
}

void expectSameReading(const std::string& text) {
  expectSameIndex(text);
  NmeaSentence sentence;
  sentence.assign(text);
  FieldReader reader(sentence);
  int count = 0;
  for (char c : text) count += (c == ',' || c == '*') ? 1 : 0;
  EXPECT_EQ(reader.dataFieldCount(), sentence.dataFieldCount()) << text;
  FieldIndex index;
  indexFields(text, index);
  EXPECT_EQ(index.checksum, sentence.computeChecksum()) << text;
  for (int n = -2; n <= count + 2; ++n) {
    ASSERT_EQ(reader.field(n), sentence.fieldView(n)) << "field " << n << " of " << text;
    ASSERT_EQ(reader.checksumStateAt(n), sentence.checksumStateAt(n))
        << "field " << n << " of " << text;
  }
  // A reader cuts field 0 without its index until it reads something else: the same field.
  for (const ChecksumRule rule : {ChecksumRule::AtFixedField, ChecksumRule::AtLastStar}) {
    FieldReader fresh(sentence, rule);
    const std::string_view unindexed = fresh.field(0);
    fresh.dataFieldCount();
    EXPECT_EQ(unindexed, fresh.field(0)) << text;
  }
}

TEST(FieldReader, AgreesWithTheSentenceOnOddTexts) {
  std::string manyFields = "$GPXDR";
  for (int i = 0; i < 120; ++i) manyFields += "," + std::to_string(i);
  for (const std::string& text : {""s, "$"s, "$,"s, "*"s, "$*"s, "$A*"s, ",,,,"s, "$A,B\0C,D*00"s,
                                  "$A,\0,\0*\0"s, "$A,B*47*48,C\r\n"s, "$A\r\n,B\r\n"s, manyFields,
                                  manyFields + "*00\r\n", manyFields + ",,,"}) {
    expectSameReading(text);
  }
}

// Texts of every length around the block size, made of the bytes the index pass treats
// apart: separators, line ends and zero bytes fall in every lane of the blocks.
TEST(FieldReader, AgreesWithTheSentenceOnRandomTexts) {
  std::mt19937 random(20261216);
  const std::string bytes(
      "$GP,,,**\r\n\0\x80"
      "0123456789",
      20);
  for (int round = 0; round < 3000; ++round) {
    std::string text = round % 2 == 0 ? "$" : "";
    const std::size_t length = random() % 70;
    while (text.size() < length) text += bytes[random() % bytes.size()];
    expectSameReading(text);
    if (HasFatalFailure()) return;
  }
}

TEST(FieldReader, AgreesWithTheSentenceOnTheCorpus) {
  std::ifstream corpus(EZZ_CORPUS_DIR "/sentences.txt", std::ios::binary);
  ASSERT_TRUE(corpus) << "corpus missing";
  std::string line;
  int lines = 0;
  while (std::getline(corpus, line)) {
    expectSameReading(line + "\r\n");
    if (HasFatalFailure()) return;
    ++lines;
  }
  EXPECT_GT(lines, 1000);
}

}  // namespace
