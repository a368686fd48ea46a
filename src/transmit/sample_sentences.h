#pragma once
// The twenty built-in sample sentences, exactly as stored and sent: their checksums are not
// corrected (those of GLL, VTG, ZDA, AAM and APB do not match their text).

#include <array>
#include <string>
#include <string_view>

struct SampleSentence {
  std::string_view mnemonic;  // "GGA", ...; the two proprietary ones by address: "PGRME"
  std::string_view text;      // without line end
  int textPlace;              // 1 to 20: position in the text that a selection builds
  bool checkedAtStart;        // GGA and VTG
};

// In order of creation, which is also the grid order (two columns, filled row by row).
extern const std::array<SampleSentence, 20> kSampleSentences;

// The sample with this mnemonic (case-sensitive), or null.
const SampleSentence* findSample(std::string_view mnemonic);

// The checked sentences (checked[i] for kSampleSentences[i]) in text order, each followed by
// LF; empty when nothing is checked.
std::string buildSampleText(const std::array<bool, 20>& checked);
