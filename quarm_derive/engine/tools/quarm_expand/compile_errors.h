// Reading diagnostics back out of engine output made of
// `::core::compile_error! { "message" }` invocations.
#pragma once

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/diagnostic.h"
#include "syntax/lex/token.h"

namespace quarm::expand {

// The diagnostics, when `tokens` is one or more compile-error invocations and
// nothing else; nothing otherwise. Start and end spans are those of the
// leading `::` and of the brace group.
quarm::Optional<quarm::Vec<syntax::Diagnostic>> decode_compile_errors(
    const syntax::TokenStream& tokens);

}  // namespace quarm::expand
