// Types.
#include <utility>

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"

namespace quarm::syntax {
namespace detail {
namespace {

// `path + Bound + ...` written without `dyn`, with the first bound given.
Type bare_trait_object(ParseStream& input, TypeParamBound first, bool allow_plus) {
  // `dyn_kw` is left untouched, which is how a trait object written without `dyn` is told apart
  // when printed.
  TypeTraitObject object;
  object.bounds.items.push_back(std::move(first));
  // When `+` is not allowed, the object ends after its first bound and any `+` stays in the stream
  // for the caller to deal with.
  if (allow_plus) {
    while (input.peek_punct('+')) {
      object.bounds.separators.push_back(take_punct(input, '+'));
      // A trailing `+` is accepted. `A + ` followed by something that cannot start a bound gives
      // one bound and one separator, and the printer needs both.
      if (!peek_bound_start(input)) break;
      object.bounds.items.push_back(parse_type_param_bound(input));
    }
  }
  return Type(std::move(object));
}

Type parse_paren_type(ParseStream& input, bool allow_plus) {
  const TokenTree& group = input.advance();
  ParseStream content = input.nested(group);
  // `()` is the empty tuple. This has to be settled first, because parsing a type from no tokens
  // is an error.
  if (content.is_empty()) return Type(TypeTuple{group.span, {}});
  // The parentheses mark where the type ends, so `+` is allowed inside them even if the
  // surrounding place forbids it, as in `&(dyn A + B)`.
  Type first = parse_type(content, true);
  if (content.is_empty()) {
    // `(Trait) + Send` is a trait object whose first bound is parenthesised.
    auto* path = syntax::get_if<TypePath>(&first.value);
    // Just a plain path can be a trait here, so a qualified one is ruled out. With `+` forbidden,
    // as in `&(A) + B`, the result stays a parenthesised type and the `+` is left over.
    if (allow_plus && input.peek_punct('+') && path != nullptr && !path->qself) {
      TraitBound bound;
      bound.paren_span = group.span;
      bound.path = std::move(path->path);
      return bare_trait_object(input, TypeParamBound{std::move(bound)}, true);
    }
    return Type(TypeParen{group.span, Box<Type>(std::move(first))});
  }
  // Tokens remain after the first type, so this must be a tuple, and the next one has to be a
  // comma. `(u8,)` ends with one element and one separator; that separator is what sets it apart
  // from `(u8)`.
  TypeTuple tuple;
  tuple.paren_span = group.span;
  tuple.elems.items.push_back(std::move(first));
  while (!content.is_empty()) {
    tuple.elems.separators.push_back(take_punct(content, ','));
    if (content.is_empty()) break;
    tuple.elems.items.push_back(parse_type(content, true));
  }
  return Type(std::move(tuple));
}

Type parse_bracket_type(ParseStream& input) {
  const TokenTree& group = input.advance();
  ParseStream content = input.nested(group);
  // Slices and arrays begin alike, so the element type is read first and the `;` decides. `[u8]`
  // gives a slice and `[u8; 4]` an array whose length is an expression.
  Type elem = parse_type(content, true);
  if (content.peek_punct(';')) {
    TypeArray array;
    array.bracket_span = group.span;
    *array.elem = std::move(elem);
    array.semi = take_punct(content, ';');
    *array.len = parse_expr(content);
    // Rejects anything after the length, so `[u8; 4 5]` is an error and the extra token is not
    // dropped silently.
    content.expect_end();
    return Type(std::move(array));
  }
  content.expect_end();
  return Type(TypeSlice{group.span, Box<Type>(std::move(elem))});
}

Type parse_ptr_type(ParseStream& input) {
  TypePtr ptr;
  ptr.star = take_punct(input, '*');
  if (input.peek_ident("const")) {
    ptr.const_kw = take_keyword(input, "const");
  } else if (input.peek_ident("mut")) {
    ptr.mut_kw = take_keyword(input, "mut");
  } else {
    // The star is already consumed, so the error points at the token after it: at `u8` in `*u8`.
    throw input.error("expected `mut` or `const` keyword in raw pointer type");
  }
  // Parsed into the box the node was made with, not a second one.
  *ptr.elem = parse_type(input, false);
  return Type(std::move(ptr));
}

Type parse_reference_type(ParseStream& input) {
  TypeReference ref;
  // Takes a single `&`. For `&&T` the second one is still in the stream, and the recursive call
  // below turns it into an inner reference.
  ref.and_token = take_punct(input, '&');
  if (input.peek_lifetime()) ref.lifetime = parse_lifetime(input);
  if (input.peek_ident("mut")) ref.mut_kw = take_keyword(input, "mut");
  *ref.elem = parse_type(input, false);
  return Type(std::move(ref));
}

// `unsafe` and `extern` can stand before `fn`, so they are enough to choose this form.
// `parse_bare_fn` then insists on the `fn` itself.
bool peek_bare_fn(const ParseStream& input) {
  return input.peek_ident("fn") || input.peek_ident("unsafe") || input.peek_ident("extern");
}

BareFnArg parse_bare_fn_arg(ParseStream& input, Vec<Attribute> attrs) {
  BareFnArg arg;
  arg.attrs = std::move(attrs);
  const TokenTree* t = input.peek();
  // A name needs a single `:` after it. In `a::B` the first colon is joined to a second one, so
  // the argument is a bare type. In `a: ::b::T` the first colon stands alone and `a` is a name.
  // Keywords are not names, apart from raw identifiers and `_`.
  const bool named = t != nullptr && t->is_ident() && input.peek_punct(':', 1) &&
                     !(input.peek(1)->spacing == Spacing::Joint && input.peek_punct(':', 2)) &&
                     (t->raw || t->text == "_" || !is_keyword(t->text));
  if (named) {
    arg.name = to_ident(input.advance());
    arg.colon = take_punct(input, ':');
  }
  *arg.ty = parse_type(input, true);
  return arg;
}

// `...` possibly preceded by `name:`; the input is at the name or the dots.
bool peek_variadic(const ParseStream& input) {
  if (input.peek_op("...")) return true;
  const TokenTree* t = input.peek();
  // Looks at five tokens without consuming them: the name, a colon standing alone, then three dots
  // of which the first two are joined to the next. `args: u8` fails at the first dot and is read
  // as an ordinary argument.
  return t != nullptr && t->is_ident() && input.peek_punct(':', 1) &&
         input.peek(1)->spacing == Spacing::Alone && input.peek_punct('.', 2) &&
         input.peek(2)->spacing == Spacing::Joint && input.peek_punct('.', 3) &&
         input.peek(3)->spacing == Spacing::Joint && input.peek_punct('.', 4);
}

// `lifetimes`: the `for<...>` already read, moved from; null when there is none.
Type parse_bare_fn(ParseStream& input, BoundLifetimes* lifetimes) {
  TypeBareFn fn;
  // The caller has to read `for<...>` before it can tell that a function type follows, so the
  // lifetimes are handed in, not parsed here.
  if (lifetimes != nullptr) fn.lifetimes = std::move(*lifetimes);
  if (input.peek_ident("unsafe")) fn.unsafety = take_keyword(input, "unsafe");
  if (input.peek_ident("extern")) {
    Abi abi;
    abi.extern_kw = take_keyword(input, "extern");
    if (input.peek() != nullptr && input.peek()->is_literal()) abi.name = parse_lit(input);
    fn.abi = std::move(abi);
  }
  fn.fn_kw = take_keyword(input, "fn");
  if (!input.peek_group(Delimiter::Parenthesis)) input.fail_expected("(");
  const TokenTree& group = input.advance();
  fn.paren_span = group.span;
  ParseStream content = input.nested(group);
  while (!content.is_empty()) {
    // Attributes come before both kinds of argument, so they are read before the choice is made
    // and then moved into whichever node is built.
    Vec<Attribute> attrs = parse_outer_attributes(content);
    if (peek_variadic(content)) {
      BareVariadic variadic;
      variadic.attrs = std::move(attrs);
      if (!content.peek_punct('.')) {
        variadic.name = to_ident(content.advance());
        variadic.colon = take_punct(content, ':');
      }
      variadic.dots = take_op(content, "...");
      if (content.peek_punct(',')) variadic.comma = take_punct(content, ',');
      // `...` must come last. One comma may follow it, and anything more is an error.
      content.expect_end();
      fn.variadic = std::move(variadic);
      break;
    }
    fn.inputs.items.push_back(parse_bare_fn_arg(content, std::move(attrs)));
    if (content.is_empty()) break;
    // Also stores the comma before a `...`, so `fn(a: u8, ...)` has one input and one separator.
    fn.inputs.separators.push_back(take_punct(content, ','));
  }
  fn.output = parse_return_type(input);
  return Type(std::move(fn));
}

Type parse_path_type(ParseStream& input, bool allow_plus) {
  // A path that starts with `<T as Trait>` names a type, not a trait, so it returns without
  // looking for a `+`. A following `+` is left to the caller.
  if (input.peek_punct('<')) {
    TypePath path;
    parse_qualified_path(input, PathStyle::Type, path.qself, path.path);
    return Type(std::move(path));
  }
  return parse_type_after_path(input, parse_path(input, PathStyle::Type), allow_plus);
}

}  // namespace

// Takes a path that has already been read, so a caller that needed the path to decide what it was
// looking at can go on without reading it again. Rereading at each level of nested generics would
// double the work per level.
Type parse_type_after_path(ParseStream& input, Path path, bool allow_plus) {
  const TokenTree* bang = input.peek();
  const TokenTree* group = input.peek(1);
  // The `!` makes a macro call only when a group with visible delimiters follows. Otherwise
  // nothing is consumed and the path stands as a type.
  if (bang != nullptr && bang->is_punct('!') && group != nullptr && group->is_group() &&
      group->delimiter != Delimiter::None) {
    TypeMacro mac;
    mac.mac.path = std::move(path);
    mac.mac.bang = to_punct(input.advance());
    const TokenTree& g = input.advance();
    mac.mac.delimiter = g.delimiter;
    mac.mac.delimiter_span = g.span;
    // The macro's contents are copied as they are and not parsed, since their grammar belongs to
    // the macro.
    mac.mac.tokens = g.children;
    return Type(std::move(mac));
  }
  if (allow_plus && input.peek_punct('+')) {
    TraitBound bound;
    bound.path = std::move(path);
    return bare_trait_object(input, TypeParamBound{std::move(bound)}, true);
  }
  return Type(TypePath{kNone, std::move(path)});
}

Type parse_type(ParseStream& input, bool allow_plus) {
  // Nested types come back through this function, whether inside parentheses, references or
  // generic arguments, so counting here limits the recursion. Input that is nested too deeply ends
  // in an error instead of a stack overflow.
  DepthGuard guard(input, Nesting::Type);
  const TokenTree* t = input.peek();
  if (t == nullptr) throw input.error("expected type");
  switch (t->kind) {
    case TokenKind::Group:
      if (t->delimiter == Delimiter::Parenthesis) return parse_paren_type(input, allow_plus);
      if (t->delimiter == Delimiter::Bracket) return parse_bracket_type(input);
      // An invisible group has to hold exactly one type. It becomes a node of its own so that
      // printing can restore the group with its span.
      if (t->delimiter == Delimiter::None) {
        const TokenTree& group = input.advance();
        ParseStream content = input.nested(group);
        Type elem = parse_type(content, true);
        content.expect_end();
        return Type(TypeGroup{group.span, Box<Type>(std::move(elem))});
      }
      break;
    case TokenKind::Punct:
      if (t->is_punct('*')) return parse_ptr_type(input);
      if (t->is_punct('&')) return parse_reference_type(input);
      if (t->is_punct('!')) return Type(TypeNever{take_punct(input, '!')});
      // Tested before the `?` and lifetime cases. Covers `<T as Trait>::A` and paths with a
      // leading `::`.
      if (t->is_punct('<') || peek_path_sep(input)) return parse_path_type(input, allow_plus);
      if (t->is_punct('?') || input.peek_lifetime()) {
        // A bare trait object starting with `?Trait` or a lifetime.
        TypeParamBound first = parse_type_param_bound(input);
        return bare_trait_object(input, std::move(first), allow_plus);
      }
      break;
    case TokenKind::Ident:
      // Comes before the keyword tests, because a raw identifier is a plain name: `r#dyn` is a
      // path, not the start of a trait object.
      if (t->raw) return parse_path_type(input, allow_plus);
      if (t->text == "_") return Type(TypeInfer{to_ident(input.advance())});
      if (peek_bare_fn(input)) return parse_bare_fn(input, nullptr);
      // What follows `for<...>` decides the type: `fn`, `unsafe` or `extern` gives a function
      // pointer, anything else must be a trait path. The lifetimes go to the function type or to
      // the first bound accordingly.
      if (t->text == "for") {
        BoundLifetimes lifetimes = parse_bound_lifetimes(input);
        if (peek_bare_fn(input)) return parse_bare_fn(input, &lifetimes);
        TraitBound bound;
        bound.lifetimes = std::move(lifetimes);
        bound.path = parse_path(input, PathStyle::Type);
        return bare_trait_object(input, TypeParamBound{std::move(bound)}, allow_plus);
      }
      if (t->text == "dyn") {
        TypeTraitObject object;
        object.dyn_kw = to_ident(input.advance());
        // `allow_plus` is passed on, so in `&dyn A + B` the object ends after `A`.
        object.bounds = parse_object_bounds(input, allow_plus);
        return Type(std::move(object));
      }
      if (t->text == "impl") {
        TypeImplTrait impl;
        impl.impl_kw = to_ident(input.advance());
        impl.bounds = parse_object_bounds(input, allow_plus);
        return Type(std::move(impl));
      }
      // Last among the identifiers, after the words with a meaning of their own. One that cannot
      // start a path falls through to the error below.
      if (peek_path_start(input)) return parse_path_type(input, allow_plus);
      break;
    case TokenKind::Literal:
      break;
  }
  throw input.error("expected type");
}

}  // namespace detail

// Entry point for callers outside `detail`. Nothing surrounds the type yet, so several bounds
// joined by `+` are allowed.
Type parse_type(ParseStream& input) {
  return detail::parse_type(input, true);
}

}  // namespace quarm::syntax
