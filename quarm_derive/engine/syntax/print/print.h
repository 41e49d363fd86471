// Printer: syntax nodes back to the exact tokens they came from.
#pragma once

#include "syntax/ast.h"
#include "syntax/lex/token.h"

namespace quarm::syntax {

void print(TokenStream& out, const Ident& node);
void print(TokenStream& out, const Punct& node);
void print(TokenStream& out, const Op& node);
void print(TokenStream& out, const Lifetime& node);
void print(TokenStream& out, const Lit& node);
void print(TokenStream& out, const Attribute& node);
void print(TokenStream& out, const Visibility& node);
void print(TokenStream& out, const Path& node);
void print(TokenStream& out, const PathSegment& node);
void print(TokenStream& out, const AngleBracketedArgs& node);
void print(TokenStream& out, const GenericArgument& node);
void print(TokenStream& out, const Generics& node);  // `<params>` only
void print(TokenStream& out, const GenericParam& node);
void print(TokenStream& out, const TypeParamBound& node);
void print(TokenStream& out, const BoundLifetimes& node);
void print(TokenStream& out, const WhereClause& node);
void print(TokenStream& out, const WherePredicate& node);
void print(TokenStream& out, const Type& node);
void print(TokenStream& out, const BareFnArg& node);
void print(TokenStream& out, const Expr& node);
void print(TokenStream& out, const ExprPath& node);
void print(TokenStream& out, const Field& node);
void print(TokenStream& out, const Fields& node);
void print(TokenStream& out, const Variant& node);
void print(TokenStream& out, const DeriveInput& node);

// A path with an optional qualified self, as in `<T as Tr>::f`.
void print_qualified_path(TokenStream& out, const Optional<QSelf>& qself, const Path& path);

template <class T>
TokenStream to_tokens(const T& node) {
  TokenStream out;
  print(out, node);
  return out;
}

// The three pieces of an impl header for `generics`.
// impl generics: `<'a, T: Bound, const N: usize>` without defaults (nothing when empty).
TokenStream impl_generics_tokens(const Generics& generics);
// type generics: `<'a, T, N>` (nothing when empty).
TokenStream type_generics_tokens(const Generics& generics);
// `where ...` with its predicates, or nothing when absent or empty.
TokenStream where_clause_tokens(const Generics& generics);

}  // namespace quarm::syntax
