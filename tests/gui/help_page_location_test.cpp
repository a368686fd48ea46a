// Which help page the Help link opens, for a program in a build folder or installed under a
// prefix (bin/ beside share/ezerozade/).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/help_pages.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  bool besideProgram;
  bool installed;
  const char* expected;  // "bin", "share" or "source"
};

class HelpPageLocation : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    prefix = fs::temp_directory_path() / ("ezz-help-page-" + std::to_string(getpid()));
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/ezerozade");
  }
  void TearDown() override { fs::remove_all(prefix); }

  static void writePage(const fs::path& path) { std::ofstream(path) << "<html></html>\n"; }

  fs::path prefix;
};

TEST_P(HelpPageLocation, FirstThatExists) {
  const Layout& layout = GetParam();
  if (layout.besideProgram) writePage(prefix / "bin/help.html");
  if (layout.installed) writePage(prefix / "share/ezerozade/help.html");

  const wxString found = helpPagePathFor((prefix / "bin/ezerozade").string());

  const std::string expected =
      std::string(layout.expected) == "bin"     ? (prefix / "bin/help.html").string()
      : std::string(layout.expected) == "share" ? (prefix / "share/ezerozade/help.html").string()
                                                : std::string(EZZ_HELP_PAGE_SOURCE);
  EXPECT_EQ(found.ToStdString(), expected);
}

// The source tree's copy exists where the tests run: an installed program must still prefer
// its own copy.
INSTANTIATE_TEST_SUITE_P(Layouts, HelpPageLocation,
                         ::testing::Values(Layout{"BuildFolder", true, false, "bin"},
                                           Layout{"BesideWinsOverInstalled", true, true, "bin"},
                                           Layout{"Installed", false, true, "share"},
                                           Layout{"NeitherUsesTheSourceTree", false, false,
                                                  "source"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
