// Paths in type, expression and module style, qualified paths and generic
// arguments.
#include <utility>

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"

namespace quarm::syntax {
namespace detail {
namespace {

// Keywords that may still stand as a path segment. parse_segment_ident and peek_path_start both
// ask here, which keeps the lookahead in step with what is then accepted.
bool is_path_keyword(std::string_view name) {
  return name == "self" || name == "Self" || name == "super" || name == "crate";
}

// With `any_ident` false, `a::type` is an error but `a::r#type` is fine; with it true, both are
// read.
Ident parse_segment_ident(ParseStream& input, bool any_ident) {
  const TokenTree* t = input.peek();
  if (t != nullptr && t->is_ident() &&
      (any_ident || t->raw || !is_keyword(t->text) || is_path_keyword(t->text))) {
    return to_ident(input.advance());
  }
  return parse_ident(input);  // throws the identifier error
}

ParenthesizedArgs parse_parenthesized_args(ParseStream& input) {
  const TokenTree& group = input.advance();
  ParenthesizedArgs args;
  args.paren_span = group.span;
  ParseStream content = input.nested(group);
  while (!content.is_empty()) {
    args.inputs.items.push_back(parse_type(content, true));
    if (content.is_empty()) break;
    args.inputs.separators.push_back(take_punct(content, ','));
  }
  // The output is read from `input`, not `content`: in `Fn(A) -> B` the arrow stands after the
  // parenthesis group, in the outer stream.
  args.output = parse_return_type(input);
  return args;
}

PathSegment parse_segment(ParseStream& input, PathStyle style, bool any_ident) {
  PathSegment segment;
  segment.ident = parse_segment_ident(input, any_ident);
  // Module style never takes arguments, so a following `<` or `(` is left for the caller.
  if (style == PathStyle::Mod) return segment;
  // `::` is two punctuation tokens, which puts the `<` of a turbofish at offset 2. Both are
  // checked before anything is consumed, since a `::` followed by a name belongs to
  // parse_path_rest.
  if (peek_path_sep(input) && input.peek_punct('<', 2)) {
    Optional<Op> colon2 = take_op(input, "::");
    segment.arguments = parse_angle_args(input, std::move(colon2));
  } else if (style == PathStyle::Type && input.peek_punct('<')) {
    // Only type style reads a bare `<` as arguments. In an expression it may be a comparison, as
    // in `a < b`, so it stays unread.
    segment.arguments = parse_angle_args(input, kNone);
  } else if (style == PathStyle::Type && input.peek_group(Delimiter::Parenthesis)) {
    segment.arguments = parse_parenthesized_args(input);
  }
  return segment;
}

bool peek_segment_start(const ParseStream& input, std::size_t n) {
  const TokenTree* t = input.peek(n);
  return t != nullptr && t->is_ident();
}

// Paths, argument lists and qualified selves count no level of their own:
// the types, bounds and expressions inside them do.
Path parse_path_impl(ParseStream& input, PathStyle style, bool any_ident) {
  Path path;
  if (peek_path_sep(input)) path.leading_colon = take_op(input, "::");
  path.segments.items.push_back(parse_segment(input, style, any_ident));
  parse_path_rest(input, style, path, any_ident);
  return path;
}

// Const arguments are written as literals, `-literal`, blocks or paths.
bool peek_const_arg(const ParseStream& input) {
  // A plain path such as `N` does not match, so parse_generic_argument reads it as a type even
  // where it names a constant.
  return peek_literal(input) || input.peek_group(Delimiter::Brace) ||
         (input.peek_punct('-') && peek_literal(input, 1));
}

// Tries the forms that the first tokens settle, then reads one identifier and decides by what
// follows it. `Item = u8` becomes an AssocType, `N = 3` an AssocConst, `Item: Copy` a Constraint,
// and the rest are types.
GenericArgument parse_generic_argument(ParseStream& input) {
  if (input.peek_lifetime()) return GenericArgument{parse_lifetime(input)};
  if (peek_const_arg(input)) return GenericArgument{ConstArg{parse_const_arg(input)}};
  const TokenTree* t = input.peek();
  if (t != nullptr && t->is_ident() && (t->raw || !is_keyword(t->text))) {
    // `Name = T`, `Name<'a> = T`, `Name: Bound`, or else a type.
    const TokenTree* start = input.position();
    // `Name<...>` is read here, not by parse_type: it is a type level (held
    // to the end, as the rest of the type may nest further).
    DepthGuard guard(input, Nesting::Type, input.peek_punct('<', 1));
    Ident ident = to_ident(input.advance());
    Optional<Box<AngleBracketedArgs>> generics;
    if (input.peek_punct('<')) generics = Box<AngleBracketedArgs>(parse_angle_args(input, kNone));
    if (input.peek_punct('=')) {
      Punct eq_token = take_punct(input, '=');
      if (peek_const_arg(input)) {
        return GenericArgument{AssocConst{std::move(ident), std::move(generics), eq_token,
                                          Box<Expr>(parse_const_arg(input))}};
      }
      return GenericArgument{AssocType{std::move(ident), std::move(generics), eq_token,
                                       Box<Type>(parse_type(input, true))}};
    }
    // A lone colon is required, so the `::` in `a::B` does not turn the argument into a
    // constraint.
    if (peek_colon(input)) {
      Punct colon = take_punct(input, ':');
      return GenericArgument{
          Constraint{std::move(ident), std::move(generics), colon, parse_param_bounds(input)}};
    }
    if (generics) {
      // A type whose first segment is already read; reading it again would
      // make nested arguments cost exponential time.
      Path path;
      PathSegment first;
      first.ident = std::move(ident);
      first.arguments = std::move(**generics);
      path.segments.items.push_back(std::move(first));
      parse_path_rest(input, PathStyle::Type, path, false);
      return GenericArgument{Box<Type>(parse_type_after_path(input, std::move(path), true))};
    }
    // Only the identifier has been consumed on this route, so reading it again costs one token
    // however deep the type nests.
    input.reset(start);
  }
  return GenericArgument{Box<Type>(parse_type(input, true))};
}

}  // namespace

bool peek_path_start(const ParseStream& input) {
  const TokenTree* t = input.peek();
  if (t == nullptr) return false;
  if (t->is_ident()) return t->raw || !is_keyword(t->text) || is_path_keyword(t->text);
  return peek_path_sep(input);
}

// Goes on only when an identifier follows the `::`. In `a::{` or `a::<` the separator is left
// unread, and the caller decides whether that is an error.
void parse_path_rest(ParseStream& input, PathStyle style, Path& path, bool any_ident) {
  while (peek_path_sep(input) && peek_segment_start(input, 2)) {
    path.segments.separators.push_back(take_op(input, "::"));
    path.segments.items.push_back(parse_segment(input, style, any_ident));
  }
}

AngleBracketedArgs parse_angle_args(ParseStream& input, Optional<Op> colon2) {
  AngleBracketedArgs args;
  args.colon2 = std::move(colon2);
  args.lt = take_punct(input, '<');
  // Tests one `>` at a time, so in `Vec<Vec<u8>>` the inner list takes the first and the outer
  // list the second. `<>` gives an empty list, and a trailing comma is kept as an extra separator.
  while (!input.peek_punct('>')) {
    // peek_punct is also false at the end of input, so an unclosed list has to be caught here
    // before another argument is attempted.
    if (input.is_empty()) input.fail_expected(">");
    args.args.items.push_back(parse_generic_argument(input));
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) input.fail_expected(",");
    args.args.separators.push_back(take_punct(input, ','));
  }
  args.gt = take_punct(input, '>');
  return args;
}

// Flattens the trait path and the rest into one path, with `position` counting the segments that
// came from the trait. `<T as a::B>::C` gives the segments a, B, C and position 2; `<T>::C` gives
// C alone and position 0. If parsing throws, `qself` is untouched but `path` may already be partly
// filled.
void parse_qualified_path(ParseStream& input, PathStyle style, Optional<QSelf>& qself, Path& path) {
  QSelf q;
  q.lt = take_punct(input, '<');
  // Parsed into the box the node was made with, not a second one.
  *q.ty = parse_type(input, true);
  Optional<Path> trait_path;
  if (input.peek_ident("as")) {
    q.as_kw = take_keyword(input, "as");
    trait_path = parse_path(input, PathStyle::Type);
  }
  q.gt = take_punct(input, '>');
  Op sep = take_op(input, "::");
  path = Path{};
  if (trait_path) {
    path = std::move(*trait_path);
    // Taken before the segment after `>` is appended, otherwise that segment would count as part
    // of the trait path.
    q.position = path.segments.items.size();
    path.segments.separators.push_back(sep);
  } else {
    // Without a trait no segment precedes the `::`, so it is stored as the leading colon to keep
    // the token.
    path.leading_colon = sep;
    q.position = 0;
  }
  path.segments.items.push_back(parse_segment(input, style, false));
  parse_path_rest(input, style, path, false);
  qself = std::move(q);
}

ReturnType parse_return_type(ParseStream& input) {
  ReturnType out;
  if (input.peek_op("->")) {
    out.arrow = take_op(input, "->");
    // Passing false stops the type before a `+`, so in `Fn() -> A + B` the `+ B` is left for
    // whoever parses the enclosing bounds.
    out.ty = Box<Type>(parse_type(input, false));
  }
  return out;
}

}  // namespace detail

Path parse_path(ParseStream& input, PathStyle style) {
  return detail::parse_path_impl(input, style, false);
}

// Accepts every identifier as a segment, keywords included, and reads no generic arguments.
Path parse_path_any(ParseStream& input) {
  return detail::parse_path_impl(input, PathStyle::Mod, true);
}

ExprPath parse_expr_path(ParseStream& input) {
  ExprPath out;
  if (input.peek_punct('<')) {
    detail::parse_qualified_path(input, PathStyle::Expr, out.qself, out.path);
  } else {
    out.path = parse_path(input, PathStyle::Expr);
  }
  return out;
}

}  // namespace quarm::syntax
