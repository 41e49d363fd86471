// The three pieces of an impl header: impl generics, type generics and the
// where clause. Lifetime parameters come first whatever their order in the
// definition; defaults are left off.
#include "syntax/print/print.h"
#include "syntax/print/print_internal.h"

namespace quarm::syntax {
namespace {

using detail::emit_punct;

bool is_lifetime(const GenericParam& param) {
  return syntax::holds_alternative<LifetimeParam>(param.value);
}

// Prints `<`, the lifetime parameters (with `print_lifetime`), then the other
// parameters (with `print_other`), each followed by its recorded separator,
// then `>`. A `,` is inserted before the first non-lifetime parameter when
// the last lifetime printed had no separator.
template <class LifetimeFn, class OtherFn>
TokenStream split_generics(const Generics& generics, LifetimeFn print_lifetime,
                           OtherFn print_other) {
  TokenStream out;
  const Punctuated<GenericParam>& params = generics.params;
  if (params.empty()) return out;
  out.push_back(make_punct('<'));
  const auto print_separator = [&](std::size_t i) {
    if (i < params.separators.size()) {
      emit_punct(out, ',', params.separators[i]);
      return true;
    }
    return false;
  };
  bool trailing_or_empty = true;
  for (std::size_t i = 0; i < params.items.size(); ++i) {
    if (!is_lifetime(params.items[i])) continue;
    print_lifetime(out, syntax::get<LifetimeParam>(params.items[i].value));
    trailing_or_empty = print_separator(i);
  }
  for (std::size_t i = 0; i < params.items.size(); ++i) {
    if (is_lifetime(params.items[i])) continue;
    if (!trailing_or_empty) {
      out.push_back(make_punct(','));
      trailing_or_empty = true;
    }
    print_other(out, params.items[i]);
    print_separator(i);
  }
  out.push_back(make_punct('>'));
  return out;
}

}  // namespace

TokenStream impl_generics_tokens(const Generics& generics) {
  return split_generics(
      generics,
      [](TokenStream& out, const LifetimeParam& p) {
        detail::print_attributes(out, p.attrs);
        print(out, p.lifetime);
        if (!p.bounds.empty()) {
          emit_punct(out, ':', p.colon.value_or(Punct{}));
          detail::print_punctuated(out, p.bounds, '+');
        }
      },
      [](TokenStream& out, const GenericParam& param) {
        if (const auto* type = syntax::get_if<TypeParam>(&param.value)) {
          detail::print_attributes(out, type->attrs);
          print(out, type->ident);
          if (!type->bounds.empty()) {
            emit_punct(out, ':', type->colon.value_or(Punct{}));
            detail::print_punctuated(out, type->bounds, '+');
          }
        } else {
          const auto& c = syntax::get<ConstParam>(param.value);
          detail::print_attributes(out, c.attrs);
          detail::emit_keyword(out, "const", c.const_kw);
          print(out, c.ident);
          emit_punct(out, ':', c.colon);
          print(out, *c.ty);
        }
      });
}

TokenStream type_generics_tokens(const Generics& generics) {
  return split_generics(
      generics, [](TokenStream& out, const LifetimeParam& p) { print(out, p.lifetime); },
      [](TokenStream& out, const GenericParam& param) {
        if (const auto* type = syntax::get_if<TypeParam>(&param.value)) {
          print(out, type->ident);
        } else {
          print(out, syntax::get<ConstParam>(param.value).ident);
        }
      });
}

TokenStream where_clause_tokens(const Generics& generics) {
  TokenStream out;
  if (generics.where_clause && !generics.where_clause->predicates.empty()) {
    print(out, *generics.where_clause);
  }
  return out;
}

}  // namespace quarm::syntax
