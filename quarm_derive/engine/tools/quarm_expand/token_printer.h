// Token trees as readable Rust text without a formatter: a line break after
// `;`, `{` and `}`, indentation by brace depth, spaces between tokens except
// where Rust is written without them (`a::b`, `f(x)`, `&'a`, `#[doc]`).
#pragma once

#include <string>

#include "syntax/lex/token.h"

namespace quarm::expand {

std::string print_readable(const syntax::TokenStream& tokens);

}  // namespace quarm::expand
