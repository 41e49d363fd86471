// The value-independent part of the attribute cells.
#include "internals/attr_cell.h"

#include <string>

#include "syntax/print/print.h"

namespace quarm::internals {

// The path is printed to tokens first, so an occurrence of several segments such as `a::b` runs
// from `a` to `b`.
SpanRange span_range_of(const syntax::Path& occurrence) {
  syntax::TokenStream tokens = syntax::to_tokens(occurrence);
  return {syntax::first_span(tokens), syntax::last_span(tokens)};
}

// The cell passes `taken` because CellState never sees the value; on a duplicate, `where_` keeps
// pointing at the first occurrence.
bool CellState::claim(const syntax::Path& occurrence, bool taken) {
  SpanRange at = span_range_of(occurrence);
  if (taken) {
    report_duplicate(at);
    return false;
  }
  where_ = at;
  return true;
}

void CellState::report_duplicate(SpanRange at) const {
  cx_->error_spanned(at.start, at.end,
                     "duplicate quarm attribute `" + std::string(name_.text) + "`");
}

}  // namespace quarm::internals
