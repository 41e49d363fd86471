// The output wrapper: the anonymous constant block around generated items.
#pragma once

#include "base/optional.h"

#include "syntax/ast.h"
#include "syntax/lex/token.h"

namespace quarm {

// `#[doc(hidden)] #[allow(...)] const _: () = { <import> #code };`, importing
// the runtime as `_quarm` (through `use #path as _quarm;` when a crate path
// is given).
syntax::TokenStream wrap_in_const(const Optional<syntax::Path>& quarm_path,
                                  syntax::TokenStream code);

}  // namespace quarm
