// Lexer: Rust source text to token trees.
//
// Follows the compiler's lexical grammar: identifiers (Unicode XID, raw
// `r#`), lifetimes (a joint `'` followed by an identifier), all literal kinds
// with suffixes, single-character punctuation with joint/alone spacing,
// nested block comments, and doc comments turned into `#[doc = "..."]`
// attributes (`#![doc = ...]` for inner doc comments).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/function_ref.h"
#include "syntax/diagnostic.h"
#include "syntax/lex/token.h"
#include "syntax/sums.h"

namespace quarm::syntax {

// Maps the byte range [begin, end) of a token in the source text to the span
// index it should carry. Groups get the range from their opening to their
// closing delimiter.
using SpanMaker = FunctionRef<Span(std::size_t begin, std::size_t end)>;

struct LexLimits {
  // Nesting of delimited groups: more than types and expressions may nest
  // (each costs little stack; tokens inside macro calls and attributes are
  // only copied and printed).
  std::size_t max_depth = 4096;
};

// Lexes `source`; the error case holds the first lexical error (unterminated
// literal, unbalanced delimiter, unknown character, nesting too deep).
OneOf<TokenStream, ParseError> lex(std::string_view source, const SpanMaker& make_span,
                                   LexLimits limits = {});

// Lexes `source` giving every token the one span `span` (used for the
// contents of string literals in attributes).
OneOf<TokenStream, ParseError> lex_with_span(std::string_view source, Span span);

// Lexes a whole source file: a leading byte-order mark and a `#!` shebang
// line (one not followed by `[`) are skipped. Byte offsets handed to
// `make_span` stay relative to `source`.
OneOf<TokenStream, ParseError> lex_file(std::string_view source, const SpanMaker& make_span,
                                        LexLimits limits = {});

}  // namespace quarm::syntax
