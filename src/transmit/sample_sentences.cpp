/*
 * Holds a fixed table of sentences and builds a text from the checked ones. Two orders are in
 * play: checked[i] follows the table, while textPlace decides where a sentence lands in the text.
 */
#include "transmit/sample_sentences.h"

// The textPlace values must stay a permutation of 1 to 20, since buildSampleText uses them as
// array positions: a duplicate would lose a sentence and a 0 would index outside the array.
const std::array<SampleSentence, 20> kSampleSentences = {{
    {"GGA", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", 1, true},
    {"BWC", "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*29", 11, false},
    {"GSA", "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", 2, false},
    {"RMB", "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20", 12, false},
    {"GSV", "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75", 3, false},
    {"RTE", "$GPRTE,2,1,c,0,W3IWI,DRIVWY,32CEDR,32-29,32BKLD,32-I95,32-US1,BW-32,BW-198*69", 13,
     false},
    {"RMC", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", 4, false},
    {"XTE", "$GPXTE,A,A,0.67,L,N*6F", 14, false},
    {"GLL", "$GPGLL,4916.45,N,12311.12,W,225444,A,*31", 5, false},
    {"HDG", "$HCHDG,101.1,,,7.1,W*3C", 15, false},
    {"VTG", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*33", 6, true},
    {"ZDA", "$GPZDA,201530.00,04,07,2002,00,00*6E", 16, false},
    {"WPL", "$GPWPL,4807.038,N,01131.000,E,WPTNME*5C", 7, false},
    {"MSK", "$GPMSK,318.0,A,100,M,2*45", 17, false},
    {"AAM", "$GPAAM,A,A,0.10,N,WPTNME*43", 8, false},
    {"MSS", "$GPMSS,55,27,318.0,100,*66", 18, false},
    {"APB", "$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*82", 9, false},
    {"PGRME", "$PGRME,15.0,M,45.0,M,25.0,M*1C", 19, false},
    {"BOD", "$GPBOD,045.,T,023.,M,DEST,START*01", 10, false},
    {"PGRMZ", "$PGRMZ,93,f,3*21", 20, false},
}};

const SampleSentence* findSample(std::string_view mnemonic) {
  for (const auto& sample : kSampleSentences) {
    if (sample.mnemonic == mnemonic) return &sample;
  }
  return nullptr;
}

std::string buildSampleText(const std::array<bool, 20>& checked) {
  // One slot per text place, null until a checked sentence takes it, so no sorting is needed. With
  // BWC (index 1, place 11) and GSA (index 2, place 2) checked, slots 10 and 1 are filled and GSA
  // comes first.
  std::array<const SampleSentence*, 20> byPlace{};
  for (std::size_t i = 0; i < kSampleSentences.size(); ++i) {
    if (checked[i]) byPlace[kSampleSentences[i].textPlace - 1] = &kSampleSentences[i];
  }
  std::string text;
  for (const SampleSentence* sample : byPlace) {
    if (sample == nullptr) continue;
    text.append(sample->text);
    text.push_back('\n');
  }
  return text;
}
