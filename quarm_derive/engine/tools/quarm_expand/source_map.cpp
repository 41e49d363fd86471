/*
 * Turns source text into token trees whose spans index a table of byte ranges, and turns spans
 * back into ranges for diagnostics. Lexing records ranges under provisional ids, and a recursive
 * pass then rewrites each span and builds the final table in step. Renumbering reuses that pass on
 * a copied subtree, with the old map in the role of the provisional table.
 */
#include "source_map.h"

#include <algorithm>

#include "syntax/lex/lexer.h"

namespace quarm::expand {
namespace {

// Gives each token its pre-order index; `ranges_by_id` holds the ranges
// under the provisional spans the tokens carry on entry.
void number_preorder(syntax::TokenStream& tokens, const quarm::Vec<ByteRange>& ranges_by_id,
                     quarm::Vec<ByteRange>& ranges) {
  for (syntax::TokenTree& token : tokens) {
    ByteRange range = token.span < ranges_by_id.size() ? ranges_by_id[token.span] : ByteRange{};
    // The size before the push is the new index, so callers must seed entry 0 first. Numbering
    // before the recursion puts a group ahead of its children.
    token.span = static_cast<syntax::Span>(ranges.size());
    ranges.push_back(range);
    number_preorder(token.children, ranges_by_id, ranges);
  }
}

}  // namespace

quarm::OneOf<IndexedTokens, SourceDiagnostic> lex_indexed(std::string_view text) {
  // The lexer hands out spans in its own order; record the range under a
  // provisional id, then renumber in pre-order.
  quarm::Vec<ByteRange> ranges_by_id{ByteRange{}};
  auto make_span = [&ranges_by_id](std::size_t begin, std::size_t end) {
    ranges_by_id.push_back(ByteRange{begin, end});
    return static_cast<syntax::Span>(ranges_by_id.size() - 1);
  };
  auto lexed = syntax::lex(text, make_span);
  if (auto* error = quarm::syntax::get_if<syntax::ParseError>(&lexed)) {
    const syntax::Diagnostic& first = error->diagnostics.front();
    ByteRange start = first.start < ranges_by_id.size() ? ranges_by_id[first.start] : ByteRange{};
    // An unknown end id falls back to the start range.
    ByteRange end = first.end < ranges_by_id.size() ? ranges_by_id[first.end] : start;
    return SourceDiagnostic{first.message, ByteRange{start.begin, std::max(start.end, end.end)}};
  }
  IndexedTokens out;
  out.tokens = quarm::syntax::get<syntax::TokenStream>(std::move(lexed));
  out.map.ranges.push_back(ByteRange{});
  number_preorder(out.tokens, ranges_by_id, out.map.ranges);
  return out;
}

IndexedTokens renumber(const syntax::TokenStream& tokens, const SourceMap& map,
                       ByteRange call_site) {
  IndexedTokens out;
  // Work on a copy: the caller's spans must keep indexing `map`.
  out.tokens = tokens;
  out.map.ranges.push_back(call_site);
  number_preorder(out.tokens, map.ranges, out.map.ranges);
  return out;
}

ByteRange diagnostic_range(const syntax::Diagnostic& diagnostic, const SourceMap& map) {
  ByteRange start = map.range_of(diagnostic.start);
  ByteRange end = map.range_of(diagnostic.end);
  // An end token wholly before the start is dropped: 10..12 with 3..5 gives 10..12.
  if (end.end < start.begin) return start;
  return ByteRange{start.begin, std::max(start.end, end.end)};
}

}  // namespace quarm::expand
