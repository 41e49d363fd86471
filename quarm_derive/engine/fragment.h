// Fragment: generated tokens that are either an expression or the
// statements of a block, and the three ways a template inserts one.
#pragma once

#include "syntax/lex/token.h"
#include "syntax/quote/quote.h"

namespace quarm {

struct Fragment {
  enum Kind { Expr, Block };
  Kind kind = Expr;
  syntax::TokenStream tokens;
};

// `t` for an expression, `{ t }` for a block.
syntax::TokenStream as_expr(Fragment fragment);
// `t` for both kinds.
syntax::TokenStream as_stmts(Fragment fragment);
// `t ,` for an expression, `{ t }` for a block (a match arm's right-hand side).
syntax::TokenStream as_match(Fragment fragment);

inline Fragment expr_fragment(syntax::TokenStream tokens) {
  return {Fragment::Expr, std::move(tokens)};
}
inline Fragment block_fragment(syntax::TokenStream tokens) {
  return {Fragment::Block, std::move(tokens)};
}

}  // namespace quarm
