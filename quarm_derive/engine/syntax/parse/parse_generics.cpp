// Generic parameters, bounds and where clauses.
#include <utility>

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"
#include "syntax/print/print.h"

namespace quarm::syntax {
namespace detail {
namespace {

// Bounds kept as tokens: `~const Trait`, `const Trait`, `async Fn()`,
// `[const] Trait` and `use<'a, T>`.
bool peek_verbatim_bound(const ParseStream& input) {
  return input.peek_punct('~') || input.peek_ident("const") || input.peek_ident("async") ||
         input.peek_ident("use") || input.peek_group(Delimiter::Bracket);
}

TokenStream parse_verbatim_bound(ParseStream& input) {
  TokenStream tokens;
  if (input.peek_ident("use")) {
    tokens.push_back(input.advance());
    if (!input.peek_punct('<')) input.fail_expected("<");
    std::size_t depth = 0;
    while (!input.is_empty()) {
      const TokenTree& t = input.advance();
      tokens.push_back(t);
      if (t.is_punct('<')) ++depth;
      if (t.is_punct('>') && --depth == 0) return tokens;
    }
    input.fail_expected(">");
  }
  while (peek_verbatim_bound(input)) tokens.push_back(input.advance());
  append(tokens, to_tokens(parse_type_param_bound(input)));
  return tokens;
}

TraitBound parse_trait_bound(ParseStream& input) {
  TraitBound bound;
  if (input.peek_punct('?')) {
    bound.question = take_punct(input, '?');
    bound.modifier = TraitBoundModifier::Maybe;
  }
  if (input.peek_ident("for")) bound.lifetimes = parse_bound_lifetimes(input);
  bound.path = parse_path(input, PathStyle::Type);
  return bound;
}

}  // namespace

bool peek_bound_start(const ParseStream& input) {
  const TokenTree* t = input.peek();
  if (t == nullptr) return false;
  if (t->is_ident()) return true;
  if (t->is_group(Delimiter::Parenthesis) || t->is_group(Delimiter::Bracket) ||
      t->is_group(Delimiter::None)) {
    return true;
  }
  return input.peek_lifetime() || t->is_punct('?') || t->is_punct('~') || peek_path_sep(input);
}

BoundLifetimes parse_bound_lifetimes(ParseStream& input) {
  BoundLifetimes out;
  out.for_kw = take_keyword(input, "for");
  out.lt = take_punct(input, '<');
  while (!input.peek_punct('>')) {
    if (input.is_empty()) input.fail_expected(">");
    out.lifetimes.items.push_back(parse_generic_param(input));
    if (input.peek_punct('>')) break;
    out.lifetimes.separators.push_back(take_punct(input, ','));
  }
  out.gt = take_punct(input, '>');
  return out;
}

Punctuated<TypeParamBound> parse_param_bounds(ParseStream& input) {
  Punctuated<TypeParamBound> bounds;
  while (peek_bound_start(input)) {
    bounds.items.push_back(parse_type_param_bound(input));
    if (!input.peek_punct('+')) break;
    bounds.separators.push_back(take_punct(input, '+'));
  }
  return bounds;
}

Punctuated<Lifetime> parse_lifetime_bounds(ParseStream& input) {
  Punctuated<Lifetime> bounds;
  while (input.peek_lifetime()) {
    bounds.items.push_back(parse_lifetime(input));
    if (!input.peek_punct('+')) break;
    bounds.separators.push_back(take_punct(input, '+'));
  }
  return bounds;
}

Punctuated<TypeParamBound> parse_object_bounds(ParseStream& input, bool allow_plus) {
  Punctuated<TypeParamBound> bounds;
  bounds.items.push_back(parse_type_param_bound(input));
  while (allow_plus && input.peek_punct('+')) {
    bounds.separators.push_back(take_punct(input, '+'));
    if (!peek_bound_start(input)) break;
    bounds.items.push_back(parse_type_param_bound(input));
  }
  return bounds;
}

}  // namespace detail

TypeParamBound parse_type_param_bound(ParseStream& input) {
  DepthGuard guard(input, Nesting::Bound);
  if (input.peek_lifetime()) return TypeParamBound{parse_lifetime(input)};
  if (input.peek_group(Delimiter::None)) {
    // A bound from a macro fragment (`T: $bound`), kept as written.
    return TypeParamBound{TokenStream{input.advance()}};
  }
  if (detail::peek_verbatim_bound(input)) {
    return TypeParamBound{detail::parse_verbatim_bound(input)};
  }
  if (input.peek_group(Delimiter::Parenthesis)) {
    const TokenTree& group = input.advance();
    ParseStream content = input.nested(group);
    TraitBound bound = detail::parse_trait_bound(content);
    content.expect_end();
    bound.paren_span = group.span;
    return TypeParamBound{std::move(bound)};
  }
  if (!input.peek_punct('?') && !input.peek_ident("for") && !detail::peek_path_start(input)) {
    throw input.error("expected trait bound");
  }
  return TypeParamBound{detail::parse_trait_bound(input)};
}

GenericParam parse_generic_param(ParseStream& input) {
  Vec<Attribute> attrs = parse_outer_attributes(input);
  if (input.peek_lifetime()) {
    LifetimeParam param;
    param.attrs = std::move(attrs);
    param.lifetime = parse_lifetime(input);
    if (detail::peek_colon(input)) {
      param.colon = detail::take_punct(input, ':');
      param.bounds = detail::parse_lifetime_bounds(input);
    }
    return GenericParam{std::move(param)};
  }
  if (input.peek_ident("const")) {
    ConstParam param;
    param.attrs = std::move(attrs);
    param.const_kw = detail::take_keyword(input, "const");
    param.ident = detail::parse_ident(input);
    param.colon = detail::take_punct(input, ':');
    *param.ty = detail::parse_type(input, true);
    if (input.peek_punct('=')) {
      param.eq = detail::take_punct(input, '=');
      param.default_value = Box<Expr>(detail::parse_const_arg(input));
    }
    return GenericParam{std::move(param)};
  }
  TypeParam param;
  param.attrs = std::move(attrs);
  param.ident = detail::parse_ident(input);
  if (detail::peek_colon(input)) {
    param.colon = detail::take_punct(input, ':');
    param.bounds = detail::parse_param_bounds(input);
  }
  if (input.peek_punct('=')) {
    param.eq = detail::take_punct(input, '=');
    param.default_type = Box<Type>(detail::parse_type(input, true));
  }
  return GenericParam{std::move(param)};
}

Generics parse_generics(ParseStream& input) {
  Generics generics;
  if (!input.peek_punct('<')) return generics;
  generics.lt = detail::take_punct(input, '<');
  while (!input.peek_punct('>')) {
    if (input.is_empty()) input.fail_expected(">");
    generics.params.items.push_back(parse_generic_param(input));
    if (input.peek_punct('>')) break;
    if (!input.peek_punct(',')) input.fail_expected(",");
    generics.params.separators.push_back(detail::take_punct(input, ','));
  }
  generics.gt = detail::take_punct(input, '>');
  return generics;
}

WherePredicate parse_where_predicate(ParseStream& input) {
  if (input.peek_lifetime()) {
    PredicateLifetime predicate;
    predicate.lifetime = parse_lifetime(input);
    predicate.colon = detail::take_punct(input, ':');
    predicate.bounds = detail::parse_lifetime_bounds(input);
    return WherePredicate{std::move(predicate)};
  }
  PredicateType predicate;
  if (input.peek_ident("for")) predicate.lifetimes = detail::parse_bound_lifetimes(input);
  // Parsed into the box the node was made with, not a second one.
  *predicate.bounded_ty = detail::parse_type(input, true);
  if (!detail::peek_colon(input)) input.fail_expected(":");
  predicate.colon = detail::take_punct(input, ':');
  predicate.bounds = detail::parse_param_bounds(input);
  return WherePredicate{std::move(predicate)};
}

Optional<WhereClause> parse_where_clause(ParseStream& input) {
  if (!input.peek_ident("where")) return kNone;
  WhereClause clause;
  clause.where_kw = detail::take_keyword(input, "where");
  while (!input.is_empty() && !input.peek_group(Delimiter::Brace) && !input.peek_punct(';') &&
         !input.peek_punct('=')) {
    clause.predicates.items.push_back(parse_where_predicate(input));
    if (!input.peek_punct(',')) break;
    clause.predicates.separators.push_back(detail::take_punct(input, ','));
  }
  return clause;
}

}  // namespace quarm::syntax
