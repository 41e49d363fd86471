// Helpers shared by the parse_*.cpp files; not part of the parser's interface.
#pragma once

#include <string_view>

#include "base/optional.h"
#include "syntax/ast.h"
#include "syntax/parse/parse.h"
#include "syntax/parse/parse_stream.h"

namespace quarm::syntax::detail {

// Strict and reserved keywords of the 2018+ editions; `_` included since it
// is never an identifier.
bool is_keyword(std::string_view name);

Punct to_punct(const TokenTree& token);
Ident to_ident(const TokenTree& token);

// Consumes punctuation `c` (error "expected `c`").
Punct take_punct(ParseStream& input, char c);
// Consumes the joint operator `op` such as "::" or "->".
Op take_op(ParseStream& input, std::string_view op);
// Consumes the keyword `name`.
Ident take_keyword(ParseStream& input, std::string_view name);
// A non-keyword identifier (raw identifiers are always fine).
Ident parse_ident(ParseStream& input);

bool peek_path_sep(const ParseStream& input);  // `::`
bool peek_keyword(const ParseStream& input, std::string_view name, std::size_t n = 0);
bool peek_literal(const ParseStream& input, std::size_t n = 0);
// A lone `:` (not the start of `::`).
bool peek_colon(const ParseStream& input);

// Types: `allow_plus` says whether `A + B` may continue the type (false after
// `&`, `*`, `as` and `->`, where the compiler reads one bound only).
Type parse_type(ParseStream& input, bool allow_plus);
ReturnType parse_return_type(ParseStream& input);
// The rest of a type that starts with the (unqualified) path `path`: a macro
// call `path!(...)` or, when allowed, a bare trait object `path + Bound`.
Type parse_type_after_path(ParseStream& input, Path path, bool allow_plus);

// `for<'a, 'b>`.
BoundLifetimes parse_bound_lifetimes(ParseStream& input);
// Bounds after `:` in a parameter or predicate; may be empty or end in `+`.
Punctuated<TypeParamBound> parse_param_bounds(ParseStream& input);
// Lifetimes after `'a:`; may be empty or end in `+`.
Punctuated<Lifetime> parse_lifetime_bounds(ParseStream& input);
// The bounds of `dyn`/`impl`: at least one; just one when !allow_plus.
Punctuated<TypeParamBound> parse_object_bounds(ParseStream& input, bool allow_plus);
bool peek_bound_start(const ParseStream& input);

// `<...>` generic arguments, with the turbofish `::` already consumed.
AngleBracketedArgs parse_angle_args(ParseStream& input, Optional<Op> colon2);
// `<Ty as Trait>::rest` or `<Ty>::rest`; the input is at `<`.
void parse_qualified_path(ParseStream& input, PathStyle style, Optional<QSelf>& qself, Path& path);
// The segments after a path's first segment, from a `::` on.
void parse_path_rest(ParseStream& input, PathStyle style, Path& path, bool any_ident);
bool peek_path_start(const ParseStream& input);

// A const generic argument or default: literal, `-literal`, block or path.
Expr parse_const_arg(ParseStream& input);

}  // namespace quarm::syntax::detail
