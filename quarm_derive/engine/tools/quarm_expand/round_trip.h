// The syntax layer's round trip as a command: every type definition of a
// file, parsed and printed back, must give the tokens it was read from.
#pragma once

#include <cstddef>
#include <string>

#include "base/optional.h"
#include "syntax/lex/token.h"

namespace quarm::expand {

struct RoundTripReport {
  std::size_t definitions = 0;
  // The first definition that parses but prints differently, or does not
  // parse at all, described for a person.
  quarm::Optional<std::string> failure;
};

// Reads the items of `file` and of its inline modules one by one, stepping
// over inner attributes; each struct, enum or union is parsed (any other item
// is skipped up to its end) and its printed form compared with its own
// tokens: kind, text, spacing, delimiters and spans.
RoundTripReport check_round_trip(const syntax::TokenStream& file);

}  // namespace quarm::expand
