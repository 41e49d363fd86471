// Command-line options of quarm-expand.
#pragma once

#include <string>

#include "base/one_of.h"
#include "base/optional.h"
#include "base/vec.h"

namespace quarm::expand {

enum class DeriveChoice { Named, Serialize, Deserialize, Both };

struct Options {
  DeriveChoice derive = DeriveChoice::Named;  // Named: the derives each type lists
  bool format = true;                         // pipe through rustfmt when available
  bool dump_model = false;
  bool check_round_trip = false;      // parse and print back every definition instead
  quarm::Optional<std::string> file;  // the built-in sample when absent
};

struct UsageError {
  std::string message;
};

quarm::OneOf<Options, UsageError> parse_options(const quarm::Vec<std::string>& args);

extern const char* const kUsage;

}  // namespace quarm::expand
