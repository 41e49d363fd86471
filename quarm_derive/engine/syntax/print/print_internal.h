// Helpers shared by the print*.cpp files; not part of the printer's interface.
//
// Every punctuation and keyword is written with the character or word its
// place in the grammar requires, taking only spacing and span from the node:
// nodes built in code with default Punct/Ident values still print right.
#pragma once

#include <string_view>
#include <utility>

#include "base/optional.h"
#include "syntax/ast.h"
#include "syntax/print/print.h"

namespace quarm::syntax::detail {

inline void emit_punct(TokenStream& out, char c, const Punct& p) {
  out.push_back(make_punct(c, p.spacing, p.span));
}

// A multi-character operator: as recorded when it has the right length,
// otherwise canonical (all characters but the last joint).
void emit_op(TokenStream& out, std::string_view text, const Op& op);

inline void emit_keyword(TokenStream& out, std::string_view word, const Ident& kw) {
  out.push_back(make_ident(std::string(word), kw.span));
}

inline void emit_group(TokenStream& out, Delimiter d, Span span, TokenStream children) {
  out.push_back(make_group(d, std::move(children), span));
}

// The separator after item `index` of `count`: the recorded one, or
// `separator` where a node built in code has none and another item follows.
// Out of line, so that each print_punctuated<T> is only the loop.
void print_separator(TokenStream& out, const Vec<Punct>& separators, std::size_t index,
                     std::size_t count, char separator);

template <class T>
void print_punctuated(TokenStream& out, const Punctuated<T>& list, char separator) {
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    print(out, list.items[i]);
    print_separator(out, list.separators, i, count, separator);
  }
}

void print_attributes(TokenStream& out, const Vec<Attribute>& attrs);
void print_bare_fn(TokenStream& out, const TypeBareFn& node);
void print_return_type(TokenStream& out, const ReturnType& node);

}  // namespace quarm::syntax::detail
