// The Deserialize derive.
#pragma once

#include "base/vec.h"
#include "syntax/ast.h"
#include "syntax/diagnostic.h"

namespace quarm::de {

using ExpandResult = syntax::OneOf<syntax::TokenStream, Vec<syntax::Diagnostic>>;

// The complete output for `#[derive(Deserialize)]` on `input` (rewritten in
// place first), or every diagnostic collected.
ExpandResult expand_derive_deserialize(syntax::DeriveInput& input);

}  // namespace quarm::de
