/*
 * Checks the built-in sample sentences and the text made from a selection of them. A selection is
 * an array of 20 flags, one per table entry, which buildSampleText turns into lines ending in LF.
 * The tests pin the default selection, the order of the lines and the checksums as stored, since
 * the table is sent as it stands.
 */
#include "transmit/sample_sentences.h"

#include <gtest/gtest.h>

#include <set>

#include "transmit/send_preparation.h"

namespace {

// XORs the characters between the leading dollar sign and the star and compares the result with
// the hex digits after it. The sentence must contain a star.
bool checksumMatches(std::string_view sentence) {
  const std::size_t star = sentence.find('*');
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  return std::stoul(std::string(sentence.substr(star + 1)), nullptr, 16) == sum;
}

// The distance from the table's start to the found entry is its flag index, so every mnemonic
// passed must exist in the table. The order of the arguments is lost in the flags.
std::array<bool, 20> checkedOnly(std::initializer_list<std::string_view> mnemonics) {
  std::array<bool, 20> checked{};
  for (auto mnemonic : mnemonics) {
    checked[static_cast<std::size_t>(findSample(mnemonic) - kSampleSentences.data())] = true;
  }
  return checked;
}

TEST(SampleSentences, DefaultSelectionIsGgaAndVtgAs110BytesOnTheWire) {
  std::array<bool, 20> checked{};
  for (std::size_t i = 0; i < 20; ++i) checked[i] = kSampleSentences[i].checkedAtStart;
  const std::string text = buildSampleText(checked);
  EXPECT_EQ(text,
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n"
            "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33\n");
  EXPECT_EQ(expandLineEnds(text).size(), 110u);
}

// These five samples have checksums that don't match their text. Correcting one in the table would
// change the bytes sent and fail here.
TEST(SampleSentences, StoredChecksumsAreKeptWrongWhereTheyAre) {
  std::set<std::string_view> wrong;
  for (const auto& sample : kSampleSentences) {
    if (!checksumMatches(sample.text)) wrong.insert(sample.mnemonic);
  }
  EXPECT_EQ(wrong, (std::set<std::string_view>{"GLL", "VTG", "ZDA", "AAM", "APB"}));
}

TEST(SampleSentences, TextListsTheLeftColumnBeforeTheRight) {
  EXPECT_EQ(buildSampleText(checkedOnly({"BWC"})), std::string(findSample("BWC")->text) + "\n");
  EXPECT_EQ(
      buildSampleText(checkedOnly({"BWC", "GSA"})),
      std::string(findSample("GSA")->text) + "\n" + std::string(findSample("BWC")->text) + "\n");
  std::array<bool, 20> all;
  all.fill(true);
  std::string expected;
  for (auto mnemonic : {"GGA", "GSA", "GSV", "RMC", "GLL", "VTG", "WPL", "AAM", "APB",   "BOD",
                        "BWC", "RMB", "RTE", "XTE", "HDG", "ZDA", "MSK", "MSS", "PGRME", "PGRMZ"}) {
    const SampleSentence* sample = findSample(mnemonic);
    ASSERT_NE(sample, nullptr) << mnemonic;
    // Ordinary sentences have a two-letter talker before the mnemonic, which puts it at position
    // 3. PGRME and PGRMZ follow the dollar sign directly, at position 1.
    EXPECT_TRUE(sample->text.find(mnemonic) == 3 || sample->text.find(mnemonic) == 1) << mnemonic;
    expected += std::string(sample->text) + "\n";
  }
  EXPECT_EQ(buildSampleText(all), expected);
  EXPECT_EQ(buildSampleText({}), "");
  // The lookup is case-sensitive.
  EXPECT_EQ(findSample("gga"), nullptr);
}

}  // namespace
