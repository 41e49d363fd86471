// Comparing token trees the way golden tests do: kind, text (raw marker
// included), delimiters and nesting; spacing and spans are ignored.
#pragma once

#include <string>

#include "base/optional.h"
#include "syntax/lex/token.h"

namespace quarm::testing {

// Nothing when equal; otherwise a description of the first difference with
// the tokens around it on both sides.
quarm::Optional<std::string> first_difference(const syntax::TokenStream& actual,
                                              const syntax::TokenStream& expected);

}  // namespace quarm::testing
