// Source text to token trees whose spans are token indices, and back from
// span indices to byte ranges (lines and columns: source_lines.h).
//
// The engine sees spans as indices: 0 is the macro call site, k the k-th
// input token in pre-order. A SourceMap keeps the byte range of every index
// so that diagnostics can be printed at a line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/one_of.h"
#include "base/vec.h"
#include "syntax/diagnostic.h"
#include "syntax/lex/token.h"

namespace quarm::expand {

struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;  // exclusive
};

// ranges[span] is the source range of span index `span`.
struct SourceMap {
  quarm::Vec<ByteRange> ranges;

  ByteRange range_of(syntax::Span span) const {
    return span < ranges.size() ? ranges[span] : ByteRange{};
  }
};

// A token sequence with its own numbering: spans 1..n in pre-order.
struct IndexedTokens {
  syntax::TokenStream tokens;
  SourceMap map;
};

// A diagnostic placed in the source text.
struct SourceDiagnostic {
  std::string message;
  ByteRange range;
};

// Lexes `text`; every token's span is its pre-order index (1-based) and
// map.ranges[0] is the empty range at the start of the text. A lexical error
// comes back with the range it points at.
quarm::OneOf<IndexedTokens, SourceDiagnostic> lex_indexed(std::string_view text);

// Numbers `tokens` (taken from a tree described by `map`) afresh from 1 in
// pre-order, as the compiler numbers the tokens it hands a derive; index 0
// maps to `call_site`.
IndexedTokens renumber(const syntax::TokenStream& tokens, const SourceMap& map,
                       ByteRange call_site);

// The source range covered by a diagnostic, from its start token to its end
// token.
ByteRange diagnostic_range(const syntax::Diagnostic& diagnostic, const SourceMap& map);

}  // namespace quarm::expand
