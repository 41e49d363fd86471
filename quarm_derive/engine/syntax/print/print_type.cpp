// Printing of types, bounds, generic parameters and where clauses.
#include "syntax/print/print.h"
#include "syntax/print/print_internal.h"

namespace quarm::syntax {

using detail::emit_group;
using detail::emit_keyword;
using detail::emit_op;
using detail::emit_punct;
using detail::print_punctuated;

namespace detail {

// A node without a type writes nothing, not even a stored arrow. A type without a stored arrow
// gets a default one, so a node built by hand still prints as `-> T`.
void print_return_type(TokenStream& out, const ReturnType& node) {
  if (!node.ty) return;
  emit_op(out, "->", node.arrow.value_or(Op{}));
  print(out, **node.ty);
}

// Qualifiers go straight to `out` in the order Rust's grammar fixes: `for<...>`, `unsafe`, `extern
// "abi"`, `fn`. The arguments collect in a stream of their own, because a group takes its contents
// whole.
void print_bare_fn(TokenStream& out, const TypeBareFn& node) {
  if (node.lifetimes) print(out, *node.lifetimes);
  if (node.unsafety) emit_keyword(out, "unsafe", *node.unsafety);
  if (node.abi) {
    emit_keyword(out, "extern", node.abi->extern_kw);
    if (node.abi->name) print(out, *node.abi->name);
  }
  emit_keyword(out, "fn", node.fn_kw);
  TokenStream args;
  print_punctuated(args, node.inputs, ',');
  if (node.variadic) {
    const BareVariadic& v = *node.variadic;
    // The variadic is not an element of `inputs`, so the comma before it is made here. Inputs `A`
    // give `A, ...`; a list with a trailing comma already supplies it, and with no inputs a comma
    // would give the invalid `(, ...)`.
    if (!node.inputs.empty() && !node.inputs.trailing()) args.push_back(make_punct(','));
    print_attributes(args, v.attrs);
    if (v.name) {
      print(args, *v.name);
      emit_punct(args, ':', v.colon.value_or(Punct{}));
    }
    emit_op(args, "...", v.dots);
    if (v.comma) emit_punct(args, ',', *v.comma);
  }
  emit_group(out, Delimiter::Parenthesis, node.paren_span, std::move(args));
  print_return_type(out, node.output);
}

}  // namespace detail

void print(TokenStream& out, const BareFnArg& node) {
  detail::print_attributes(out, node.attrs);
  if (node.name) {
    print(out, *node.name);
    // The colon belongs to the name: an unnamed argument prints as its type alone, and a named one
    // without a stored colon gets a default.
    emit_punct(out, ':', node.colon.value_or(Punct{}));
  }
  print(out, *node.ty);
}

void print(TokenStream& out, const Type& node) {
  syntax::visit(
      [&out](const auto& t) {
        using T = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<T, TypePath>) {
          print_qualified_path(out, t.qself, t.path);
        } else if constexpr (std::is_same_v<T, TypeReference>) {
          emit_punct(out, '&', t.and_token);
          if (t.lifetime) print(out, *t.lifetime);
          if (t.mut_kw) emit_keyword(out, "mut", *t.mut_kw);
          print(out, *t.elem);
        } else if constexpr (std::is_same_v<T, TypeTuple>) {
          TokenStream elems;
          print_punctuated(elems, t.elems, ',');
          // No comma is added here, so a one-element tuple needs a trailing comma in `elems`:
          // `(T,)` is a tuple, while `(T)` is only a parenthesized type.
          emit_group(out, Delimiter::Parenthesis, t.paren_span, std::move(elems));
        } else if constexpr (std::is_same_v<T, TypeSlice>) {
          emit_group(out, Delimiter::Bracket, t.bracket_span, to_tokens(*t.elem));
        } else if constexpr (std::is_same_v<T, TypeArray>) {
          TokenStream inner = to_tokens(*t.elem);
          emit_punct(inner, ';', t.semi);
          print(inner, *t.len);
          emit_group(out, Delimiter::Bracket, t.bracket_span, std::move(inner));
        } else if constexpr (std::is_same_v<T, TypePtr>) {
          emit_punct(out, '*', t.star);
          // The two qualifiers are tested independently, so the node must carry exactly one: Rust
          // has `*const T` and `*mut T`, but no bare `*T`.
          if (t.const_kw) emit_keyword(out, "const", *t.const_kw);
          if (t.mut_kw) emit_keyword(out, "mut", *t.mut_kw);
          print(out, *t.elem);
        } else if constexpr (std::is_same_v<T, TypeBareFn>) {
          detail::print_bare_fn(out, t);
        } else if constexpr (std::is_same_v<T, TypeGroup>) {
          // A group without visible delimiters keeps the element together as one unit, where loose
          // tokens could combine differently with their neighbours.
          emit_group(out, Delimiter::None, t.group_span, to_tokens(*t.elem));
        } else if constexpr (std::is_same_v<T, TypeParen>) {
          emit_group(out, Delimiter::Parenthesis, t.paren_span, to_tokens(*t.elem));
        } else if constexpr (std::is_same_v<T, TypeImplTrait>) {
          emit_keyword(out, "impl", t.impl_kw);
          print_punctuated(out, t.bounds, '+');
        } else if constexpr (std::is_same_v<T, TypeTraitObject>) {
          if (t.dyn_kw) emit_keyword(out, "dyn", *t.dyn_kw);
          // Without `dyn` just the bounds are printed, which is the older bare trait object
          // syntax.
          print_punctuated(out, t.bounds, '+');
        } else if constexpr (std::is_same_v<T, TypeInfer>) {
          emit_keyword(out, "_", t.underscore);
        } else if constexpr (std::is_same_v<T, TypeNever>) {
          emit_punct(out, '!', t.bang);
        } else if constexpr (std::is_same_v<T, TypeMacro>) {
          print(out, t.mac.path);
          emit_punct(out, '!', t.mac.bang);
          emit_group(out, t.mac.delimiter, t.mac.delimiter_span, t.mac.tokens);
        } else {
          // Remaining alternatives must have a `tokens` member, which is copied unchanged. A new
          // type node without one fails to compile here until it gets its own branch.
          append(out, t.tokens);
        }
      },
      node.value);
}

void print(TokenStream& out, const BoundLifetimes& node) {
  emit_keyword(out, "for", node.for_kw);
  emit_punct(out, '<', node.lt);
  print_punctuated(out, node.lifetimes, ',');
  emit_punct(out, '>', node.gt);
}

void print(TokenStream& out, const TypeParamBound& node) {
  if (const auto* trait = syntax::get_if<TraitBound>(&node.value)) {
    // The bound is built apart so that optional parentheses enclose the `?` and the `for<...>` as
    // well as the path, as in `(for<'a> Fn(&'a T))`.
    TokenStream inner;
    // A stored `?` token wins over the modifier, so a bound carrying both prints one `?`. The
    // modifier alone gets a fresh token.
    if (trait->question)
      emit_punct(inner, '?', *trait->question);
    else if (trait->modifier == TraitBoundModifier::Maybe)
      inner.push_back(make_punct('?'));
    if (trait->lifetimes) print(inner, *trait->lifetimes);
    print(inner, trait->path);
    if (trait->paren_span) {
      emit_group(out, Delimiter::Parenthesis, *trait->paren_span, std::move(inner));
    } else {
      append(out, std::move(inner));
    }
  } else if (const auto* lifetime = syntax::get_if<Lifetime>(&node.value)) {
    print(out, *lifetime);
  } else {
    append(out, syntax::get<TokenStream>(node.value));
  }
}

void print(TokenStream& out, const GenericParam& node) {
  if (const auto* lifetime = syntax::get_if<LifetimeParam>(&node.value)) {
    detail::print_attributes(out, lifetime->attrs);
    print(out, lifetime->lifetime);
    // A stored colon is kept even without bounds, since Rust accepts `'a:`. Bounds without a
    // stored colon get a default, because `'a 'b` would not parse.
    if (lifetime->colon || !lifetime->bounds.empty()) {
      emit_punct(out, ':', lifetime->colon.value_or(Punct{}));
      print_punctuated(out, lifetime->bounds, '+');
    }
  } else if (const auto* type = syntax::get_if<TypeParam>(&node.value)) {
    detail::print_attributes(out, type->attrs);
    print(out, type->ident);
    if (type->colon || !type->bounds.empty()) {
      emit_punct(out, ':', type->colon.value_or(Punct{}));
      print_punctuated(out, type->bounds, '+');
    }
    if (type->default_type) {
      // The `=` depends on the default type alone: a stored `eq` without a type is not printed,
      // and a type without a stored `eq` gets a default one.
      emit_punct(out, '=', type->eq.value_or(Punct{}));
      print(out, **type->default_type);
    }
  } else {
    const auto& c = syntax::get<ConstParam>(node.value);
    detail::print_attributes(out, c.attrs);
    emit_keyword(out, "const", c.const_kw);
    print(out, c.ident);
    emit_punct(out, ':', c.colon);
    print(out, *c.ty);
    if (c.default_value) {
      emit_punct(out, '=', c.eq.value_or(Punct{}));
      print(out, **c.default_value);
    }
  }
}

// Prints the declaration form, bounds and defaults included, as in `<T: A = B>`. Rust rejects
// defaults in an `impl` header and bounds in type arguments, so this output does not fit those
// places unless the parameters have none.
void print(TokenStream& out, const Generics& node) {
  // Stored brackets around an empty list survive as `<>`; with neither brackets nor parameters
  // nothing is printed. Parameters added to a node without brackets get default ones.
  if (!node.lt && node.params.empty()) return;
  emit_punct(out, '<', node.lt.value_or(Punct{}));
  print_punctuated(out, node.params, ',');
  emit_punct(out, '>', node.gt.value_or(Punct{}));
}

void print(TokenStream& out, const WherePredicate& node) {
  if (const auto* lifetime = syntax::get_if<PredicateLifetime>(&node.value)) {
    print(out, lifetime->lifetime);
    emit_punct(out, ':', lifetime->colon);
    print_punctuated(out, lifetime->bounds, '+');
  } else {
    const auto& type = syntax::get<PredicateType>(node.value);
    // The `for<...>` must come before the bounded type, since its lifetimes may appear in that
    // type as well as in the bounds: `for<'a> &'a T: Trait`.
    if (type.lifetimes) print(out, *type.lifetimes);
    print(out, *type.bounded_ty);
    emit_punct(out, ':', type.colon);
    print_punctuated(out, type.bounds, '+');
  }
}

// The keyword is printed even when there are no predicates, which Rust accepts; a caller wanting
// no clause must not call this.
void print(TokenStream& out, const WhereClause& node) {
  emit_keyword(out, "where", node.where_kw);
  print_punctuated(out, node.predicates, ',');
}

}  // namespace quarm::syntax
