// The Serialize derive.
#pragma once

#include "base/vec.h"
#include "syntax/ast.h"
#include "syntax/diagnostic.h"

namespace quarm::ser {

using ExpandResult = syntax::OneOf<syntax::TokenStream, Vec<syntax::Diagnostic>>;

// The complete output for `#[derive(Serialize)]` on `input` (which is
// rewritten in place first: `Self` becomes the type's own path), or every
// diagnostic collected.
ExpandResult expand_derive_serialize(syntax::DeriveInput& input);

}  // namespace quarm::ser
