/*
 * Builds parse errors that hold one diagnostic, and turns a list of diagnostics into tokens that
 * make the Rust compiler report each message, in list order; an empty list gives an empty stream.
 */
#include "syntax/diagnostic.h"

#include <utility>

namespace quarm::syntax {

ParseError::ParseError(std::string message, Span start, Span end) {
  diagnostics.push_back(Diagnostic{std::move(message), start, end});
}

ParseError::ParseError(std::string message, Span span)
    : ParseError(std::move(message), span, span) {}

TokenStream to_compile_errors(const Vec<Diagnostic>& diagnostics) {
  TokenStream out;
  for (const Diagnostic& d : diagnostics) {
    // Joint glues the two colons into one `::`; the second is Alone because an identifier follows.
    out.push_back(make_punct(':', Spacing::Joint, d.start));
    out.push_back(make_punct(':', Spacing::Alone, d.start));
    out.push_back(make_ident("core", d.start));
    out.push_back(make_punct(':', Spacing::Joint, d.start));
    out.push_back(make_punct(':', Spacing::Alone, d.start));
    out.push_back(make_ident("compile_error", d.start));
    out.push_back(make_punct('!', Spacing::Alone, d.start));
    out.push_back(make_group(Delimiter::Brace, {make_string_literal(d.message, d.end)}, d.end));
  }
  return out;
}

}  // namespace quarm::syntax
