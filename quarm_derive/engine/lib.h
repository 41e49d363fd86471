// The two derive entry points: one type definition in, one token stream out.
//
// The output is either the generated items wrapped in an anonymous constant
// block, or one `::core::compile_error!` invocation per diagnostic. Internal
// failures throw InternalError (the boundary turns it into a status).
#pragma once

#include "syntax/token.h"

namespace quarm {

enum class DeriveKind { Serialize, Deserialize };

syntax::TokenStream derive_serialize(const syntax::TokenStream& input);
syntax::TokenStream derive_deserialize(const syntax::TokenStream& input);
syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input);

}  // namespace quarm
