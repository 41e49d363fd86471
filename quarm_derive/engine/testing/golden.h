// Golden tests: engine output for a definition compared with expected text
// stored in a data file (format in README.md beside this file).
#pragma once

#include <filesystem>
#include <string>

#include "base/one_of.h"
#include "base/optional.h"
#include "base/vec.h"
#include "lib.h"

namespace quarm::testing {

enum class ExpectedKind { Output, Errors };

struct GoldenFile {
  DeriveKind derive = DeriveKind::Serialize;
  std::string header;  // every line before `--- input`, kept on update
  std::string input;
  ExpectedKind expected_kind = ExpectedKind::Output;
  std::string expected;
};

// The parsed file, or why it is malformed.
quarm::OneOf<GoldenFile, std::string> parse_golden(const std::string& text);
std::string format_golden(const GoldenFile& file);

struct GoldenResult {
  bool passed = false;
  std::string failure;  // what differs, for the test log
  GoldenFile actual;    // the file with the expected section as produced
};

// Runs the engine on the file's input and compares with its expectation.
GoldenResult run_golden(const GoldenFile& file);

// Every `*.golden` under `root`, sorted.
quarm::Vec<std::filesystem::path> list_golden_files(const std::filesystem::path& root);

}  // namespace quarm::testing
