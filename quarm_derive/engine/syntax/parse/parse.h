// Parser: token trees to syntax nodes.
//
// Each node function reads one node from the front of the stream and throws
// ParseError (with compiler-like messages such as "expected `,`") when the
// tokens do not form one. The grammar accepted is the one the compiler
// accepts for type definitions and everything inside them.
#pragma once

#include <string_view>

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/ast.h"
#include "syntax/diagnostic.h"
#include "syntax/parse/parse_stream.h"

namespace quarm::syntax {

enum class PathStyle : std::uint8_t {
  Type,  // generic arguments without `::` (`Vec<T>`), `Fn(A) -> B` sugar
  Expr,  // generic arguments only after `::` (`Vec::<T>`)
  Mod,   // no generic arguments at all
};

DeriveInput parse_derive_input(ParseStream& input);
Vec<Attribute> parse_outer_attributes(ParseStream& input);
Vec<Attribute> parse_inner_attributes(ParseStream& input);  // `#![...]`
Visibility parse_visibility(ParseStream& input);
Generics parse_generics(ParseStream& input);  // `<...>` only, no where clause
Optional<WhereClause> parse_where_clause(ParseStream& input);
WherePredicate parse_where_predicate(ParseStream& input);
GenericParam parse_generic_param(ParseStream& input);
TypeParamBound parse_type_param_bound(ParseStream& input);
Type parse_type(ParseStream& input);
Path parse_path(ParseStream& input, PathStyle style);
ExprPath parse_expr_path(ParseStream& input);  // `a::b::<T>`, `<T as Tr>::f`
Expr parse_expr(ParseStream& input);
Lifetime parse_lifetime(ParseStream& input);
Lit parse_lit(ParseStream& input);
// Any identifier, keywords included (attribute item names such as `crate`).
Ident parse_ident_any(ParseStream& input);
// A path whose segments may be keywords (attribute item paths).
Path parse_path_any(ParseStream& input);

// Whole-input parses: the node must use every token. `max_depth` bounds the
// nesting of types, bounds and expressions (see kMaxParseDepth).
syntax::OneOf<DeriveInput, ParseError> parse_derive_input(const TokenStream& tokens,
                                                          std::size_t max_depth = kMaxParseDepth);

// Parsing the contents of a string literal: `value` is lexed with every token
// carrying `span` and parsed whole.
syntax::OneOf<Path, ParseError> parse_str_path(std::string_view value, Span span);
syntax::OneOf<ExprPath, ParseError> parse_str_expr_path(std::string_view value, Span span);
syntax::OneOf<Type, ParseError> parse_str_type(std::string_view value, Span span);
// Comma-separated where-predicates with an optional trailing comma; "" is empty.
syntax::OneOf<Vec<WherePredicate>, ParseError> parse_str_where_predicates(std::string_view value,
                                                                          Span span);
// Lifetimes are read one at a time by the attribute reader from the tokens.
syntax::OneOf<TokenStream, ParseError> lex_str(std::string_view value, Span span);

}  // namespace quarm::syntax
