// The two derive entry points: one type definition in, one token stream out.
//
// The output is either the generated items wrapped in an anonymous constant
// block, or one `::core::compile_error!` invocation per diagnostic. Internal
// failures throw InternalError (the boundary turns it into a status).
#pragma once

#include <cstddef>
#include <string>

#include "syntax/lex/token.h"

namespace quarm {

enum class DeriveKind { Serialize, Deserialize };

// A derive run with an explicit nesting limit for the definition's types,
// bounds and expressions. `too_deep` holds the limit's message when the
// definition nests beyond it (`tokens` then are that compile error): a run
// with a higher limit, on a larger stack, may succeed.
struct Expansion {
  syntax::TokenStream tokens;
  std::string too_deep;
};
Expansion derive_within(DeriveKind kind, const syntax::TokenStream& input, std::size_t max_depth);

syntax::TokenStream derive_serialize(const syntax::TokenStream& input);
syntax::TokenStream derive_deserialize(const syntax::TokenStream& input);
// At the normal limit (syntax::kMaxParseDepth).
syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input);

}  // namespace quarm
