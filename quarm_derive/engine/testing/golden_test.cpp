// One test per golden file under testdata/golden/<area>/<case>.golden.
// QUARM_UPDATE_GOLDEN=1 rewrites the expected sections from the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/golden.h"

namespace quarm::testing {
namespace {

const std::filesystem::path kRoot = QUARM_GOLDEN_DIR;

class GoldenTest : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(GoldenTest, MatchesEngineOutput) {
  const std::filesystem::path& path = GetParam();
  // Binary mode here and in the rewrite below keeps line endings from being translated.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << path;
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = parse_golden(text.str());
  // FAIL returns from the test, so the get below runs only when a GoldenFile was parsed.
  if (auto* error = quarm::get_if<std::string>(&parsed)) FAIL() << path << ": " << *error;
  GoldenResult result = run_golden(quarm::get<GoldenFile>(parsed));
  const char* update = std::getenv("QUARM_UPDATE_GOLDEN");
  // Only failing cases are rewritten, so a file that already matches keeps its own layout.
  if (!result.passed && update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << format_golden(result.actual);
    GTEST_SKIP() << "rewrote " << path;
  }
  EXPECT_TRUE(result.passed) << path.string() << "\n" << result.failure;
}

// Test names may not contain path separators or dots: `enum/unit-tag.golden` becomes
// `enum_unit_tag`. Names must be unique, so `a-b.golden` and `a_b.golden` in one directory would
// clash.
std::string case_name(const ::testing::TestParamInfo<std::filesystem::path>& info) {
  std::string name = std::filesystem::relative(info.param, kRoot).replace_extension().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenTest, ::testing::ValuesIn(list_golden_files(kRoot)),
                         case_name);

}  // namespace
}  // namespace quarm::testing
