// Printing fragments in expression, statement and match-arm position.
#include "fragment.h"

#include <utility>

namespace quarm {

namespace {

// Places a fragment's tokens in a template, adding braces according to its kind. Statements need
// braces to stand as one expression, which as_expr and as_match get from this helper; as_stmts
// adds nothing, so its caller must supply the enclosing block.
syntax::TokenStream braced(syntax::TokenStream tokens) {
  syntax::TokenStream out;
  out.push_back(syntax::make_group(syntax::Delimiter::Brace, std::move(tokens)));
  return out;
}

}  // namespace

syntax::TokenStream as_expr(Fragment fragment) {
  if (fragment.kind == Fragment::Block) return braced(std::move(fragment.tokens));
  return std::move(fragment.tokens);
}

syntax::TokenStream as_stmts(Fragment fragment) {
  return std::move(fragment.tokens);
}

syntax::TokenStream as_match(Fragment fragment) {
  if (fragment.kind == Fragment::Block) return braced(std::move(fragment.tokens));
  syntax::TokenStream out = std::move(fragment.tokens);
  // Rust requires the comma after an expression arm, while a braced arm may end without one.
  out.push_back(syntax::make_punct(','));
  return out;
}

}  // namespace quarm
