// The syntax layer's round trip as a command: every type definition of a
// file, parsed and printed back, must give the tokens it was read from.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "syntax/token.h"

namespace quarm::expand {

struct RoundTripReport {
  std::size_t definitions = 0;
  // The first definition that parses but prints differently, or does not
  // parse at all, described for a person.
  std::optional<std::string> failure;
};

// Reads the top-level items of `file` one by one as type definitions (an
// item that is not one is skipped up to its end) and compares each printed
// definition with its own tokens: kind, text, spacing, delimiters and spans.
RoundTripReport check_round_trip(const syntax::TokenStream& file);

}  // namespace quarm::expand
