// `decode --modern` on AIS sentences and tag blocks, and the tag blocks `send` and `simulate`
// write, read back by the decoder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/decode_command.h"
#include "program_run.h"

namespace {

// Runs text through the modern decoder and checks the JSON objects that come back, one per output
// line. The AIS and tag block tests hand in sentences written out here, while the last test takes
// what the built program prints, drops its report lines and decodes the rest the same way. Output
// that is not JSON makes the parse throw, which fails the test. Fragments are joined across the
// lines of one call, so the lines of a message must be passed together.
std::vector<nlohmann::json> decodedLines(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  decodeStream(in, out, true);
  std::vector<nlohmann::json> objects;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

TEST(AisDecode, AFragmentSaysSoAndTheLineThatCompletesTheMessageCarriesIt) {
  // The second line completes the message, so its repeat finds no first fragment waiting. It
  // passed as valid a line earlier, so only the order can make it fail.
  const auto objects = decodedLines(
      "!AIVDM,2,1,9,B,55R3Vn82=ILTQ3KKS>1<D60Dq@E918U<F222221J1`?164vc03S1CCAD,0*2A\n"
      "!AIVDM,2,2,9,B,`88888888888880,2*76\n"
      "!AIVDM,2,2,9,B,`88888888888880,2*76\n");
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["ok"], true);
  EXPECT_EQ(objects[0]["ais"], nlohmann::json::parse(R"({"fragment":1,"fragments":2})"));
  EXPECT_EQ(objects[1]["ok"], true);
  EXPECT_EQ(objects[1]["mnemonic"], "VDM");
  EXPECT_EQ(objects[1]["talker"], "AI");
  EXPECT_EQ(objects[1]["ais"]["type"], 5);
  EXPECT_EQ(objects[1]["ais"]["mmsi"], 371255000);
  EXPECT_EQ(objects[1]["ais"]["shipname"], "SEA ENTERPRISE");
  EXPECT_EQ(objects[1]["ais"]["dte"], false);
  EXPECT_EQ(objects[1]["checksum"], "valid");
  EXPECT_EQ(objects[2]["ok"], false);
  EXPECT_EQ(objects[2]["error"], "VDM, fragment 2 of 2 out of sequence: message dropped");
  EXPECT_FALSE(objects[2].contains("ais"));
}

TEST(AisDecode, ATagBlockIsShownAndTheSentenceAfterItDecodesAsWithoutIt) {
  const std::string sentence = "$GPHDT,5,T";
  // The second tag block carries a wrong checksum: its fields are still shown, marked invalid, and
  // the sentence behind it still decodes.
  const auto objects =
      decodedLines("\\s:ezerozade,c:1700000000,n:3*0C\\" + sentence + "\n" +
                   "\\g:1-2-42,t:hello*00\\!AIVDM,1,1,,B,15RTgt0tiso;90TKcjM8h6g208CQ,0*45\n");
  ASSERT_EQ(objects.size(), 2u);
  nlohmann::json plain = nlohmann::json::parse(decodeLineAsJson(sentence, true));
  nlohmann::json tagged = objects[0];
  EXPECT_EQ(tagged["tag"],
            nlohmann::json::parse(R"({"s":"ezerozade","c":1700000000,"n":3,"checksum":"valid"})"));
  // The verdict on the block's own checksum sits inside "tag" and goes with it. The sentence's
  // verdict stays and is compared.
  tagged.erase("tag");
  EXPECT_EQ(tagged, plain);
  EXPECT_EQ(objects[1]["tag"],
            nlohmann::json::parse(R"({"g":"1-2-42","t":"hello","checksum":"invalid"})"));
  EXPECT_EQ(objects[1]["ais"]["mmsi"], 371798000);
}

// What send and simulate write with --tag-blocks reads back valid, counted from 1.
TEST(TagBlockPrograms, SendAndSimulatePrefixEveryLine) {
  for (const std::string arguments :
       {"send --samples GGA,RMC --output - --tag-blocks",
        "simulate --output - --count 2 --start-time 2026-06-01T12:00:00Z --sentences GGA "
        "--ais-targets 2 --tag-blocks"}) {
    const ProgramRun run = runProgram(arguments);
    ASSERT_EQ(run.status, 0) << arguments;
    // Standard error comes along: the vessels listed and the closing count.
    std::string sent;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("AIS target") && !line.starts_with("simulate:")) sent += line + "\n";
    }
    const auto objects = decodedLines(sent);
    ASSERT_GE(objects.size(), 2u) << run.output;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const nlohmann::json& object = objects[i];
      EXPECT_EQ(object["ok"], true) << arguments << ": " << object;
      ASSERT_TRUE(object.contains("tag")) << arguments << ": " << object;
      EXPECT_EQ(object["tag"]["s"], "ezerozade");
      // The number runs on through the whole output and does not start again at the second epoch.
      EXPECT_EQ(object["tag"]["n"], i + 1);
      EXPECT_EQ(object["tag"]["checksum"], "valid");
    }
    // The simulated time of the burst: its epochs are 12:00:01 and 12:00:02.
    if (arguments.starts_with("simulate")) {
      // 1780315200 is the start time in Unix seconds; the first epoch comes one second after it.
      EXPECT_EQ(objects.front()["tag"]["c"], 1780315201);
      EXPECT_EQ(objects.back()["tag"]["c"], 1780315202);
    }
  }
}

}  // namespace
