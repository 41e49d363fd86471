// Replays the committed fuzz corpora through the checks of the fuzz targets
// (fuzz/checks.h), so the sanitizer build of engine_tests catches a
// regression without clang or libFuzzer. Each file of
// testdata/fuzz/<target>/ is one input: the seeds, the corpus a fuzzing run
// kept, and every input that once crashed (named `crash-*`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/vec.h"
#include "fuzz/attribute_grammar.h"
#include "fuzz/checks.h"

namespace quarm::fuzz {
namespace {

namespace fs = std::filesystem;

using Bytes = quarm::Vec<std::uint8_t>;
using Check = Failure (*)(std::span<const std::uint8_t>);

Failure check_source_bytes(std::span<const std::uint8_t> bytes) {
  return check_derive_source(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Failure check_attribute_bytes(std::span<const std::uint8_t> bytes) {
  return check_derive_source(attribute_case_source(bytes));
}

Failure check_wire_bytes(std::span<const std::uint8_t> bytes) {
  return check_wire(bytes);
}

struct Target {
  std::string_view name;
  Check check;

  friend void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }
};

constexpr Target kTargets[] = {
    {"derive_source", &check_source_bytes},
    {"derive_wire", &check_wire_bytes},
    {"derive_attribute", &check_attribute_bytes},
};

fs::path corpus_root() {
  return fs::path(QUARM_GOLDEN_DIR).parent_path() / "fuzz";
}

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCorpusInputPassesTheTargetsChecks) {
  const fs::path dir = corpus_root() / GetParam().name;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  quarm::Vec<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir;
  for (const fs::path& file : files) {
    const Bytes bytes = read_file(file);
    if (Failure failure = GetParam().check(bytes)) {
      ADD_FAILURE() << file.filename() << ": " << *failure;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpora, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quarm::fuzz
