// Pretend-used code: statements at the start of a remote derive's function
// that mention every field and variant, so that unused-code lints stay quiet.
#pragma once

#include "internals/ast.h"
#include "syntax/lex/token.h"

namespace quarm {

syntax::TokenStream pretend_used(const internals::Container& cont, bool is_packed);

}  // namespace quarm
