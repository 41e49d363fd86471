// Pretend-used code for remote derives: every field of the local mirror is
// named in a pattern (or read through its raw address when packed) and every
// variant is constructed, all in matches on a constant `None`, so none of it
// runs.
#include "pretend.h"

#include <string>
#include <utility>

#include "base/vec.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm {

namespace {

using syntax::Binding;
using syntax::Template;
using syntax::TokenStream;

// Generates tokens that mention the fields and variants of a container, joined by pretend_used
// from two independent parts. The first matches on the fields, in a form chosen by the container's
// shape and packing; the second builds each enum variant in a match of its own. Both fill
// templates from parallel lists, the member names and the numbered placeholders, which are made
// from the same fields so that they pair one to one. A shape with nothing to mention yields an
// empty stream, so the parts can be appended without a test.
Binding::List members_of(const Vec<internals::Field>& fields) {
  Binding::List out;
  for (const auto& field : fields) out.push_back(syntax::to_tokens(field.member));
  return out;
}

// Numbering restarts at zero on each call, which is fine because the names live only inside one
// match arm. A count of 2 gives `__v0` and `__v1`; a count of 0 gives an empty list.
Binding::List placeholders(std::size_t count) {
  Binding::List out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back({syntax::make_ident("__v" + std::to_string(i))});
  }
  return out;
}

TokenStream ty_generics(const internals::Container& cont) {
  return syntax::type_generics_tokens(*cont.generics);
}

TokenStream pretend_fields_used_struct(const internals::Container& cont,
                                       const Vec<internals::Field>& fields) {
  // Matching on a reference makes the placeholders bind by reference, so the pattern moves no
  // field. For fields `a` and `b` the arm reads `Some(T { a: __v0, b: __v1 }) => {}`, and the `_`
  // arm keeps the match exhaustive.
  static const Template kStruct{R"(
    match _quarm::__private::None::<&#type_ident #ty_generics> {
        _quarm::__private::Some(#type_ident { #(#members: #placeholders),* }) => {}
        _ => {}
    }
  )"};
  return kStruct.expand({
      {"type_ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", ty_generics(cont)},
      {"members", members_of(fields)},
      {"placeholders", placeholders(fields.size())},
  });
}

TokenStream pretend_fields_used_struct_packed(const internals::Container& cont,
                                              const Vec<internals::Field>& fields) {
  // Rust rejects references to unaligned fields, so the members of a packed struct cannot be bound
  // as in the plain form. Here each is matched with `_`, which binds nothing, and then read as
  // `addr_of!(__v.a)`, which makes a raw pointer without a reference in between.
  static const Template kPacked{R"(
    match _quarm::__private::None::<&#type_ident #ty_generics> {
        _quarm::__private::Some(__v @ #type_ident { #(#members: _),* }) => {
            #(let _ = _quarm::__private::ptr::addr_of!(__v.#members);)*
        }
        _ => {}
    }
  )"};
  return kPacked.expand({
      {"type_ident", syntax::to_tokens(cont.ident)},
      {"ty_generics", ty_generics(cont)},
      {"members", members_of(fields)},
  });
}

TokenStream pretend_fields_used_enum(const internals::Container& cont,
                                     const Vec<internals::Variant>& variants) {
  static const Template kPattern{"#type_ident::#variant_ident { #(#members: #placeholders),* }"};
  static const Template kEnum{R"(
    match _quarm::__private::None::<&#type_ident #ty_generics> {
        #(_quarm::__private::Some(#patterns) => {})*
        _ => {}
    }
  )"};
  const TokenStream type_ident = syntax::to_tokens(cont.ident);
  Binding::List patterns;
  for (const auto& variant : variants) {
    // Only struct variants have member names to mention. For `E { A { x, y }, B(u8), C }` the one
    // arm is `Some(E::A { x: __v0, y: __v1 }) => {}`; with no struct variant at all, the `_` arm
    // alone remains and the match is still valid.
    if (variant.style != internals::Style::Struct) continue;
    patterns.push_back(kPattern.expand({
        {"type_ident", type_ident},
        {"variant_ident", syntax::to_tokens(variant.ident)},
        {"members", members_of(variant.fields)},
        {"placeholders", placeholders(variant.fields.size())},
    }));
  }
  return kEnum.expand({
      {"type_ident", type_ident},
      {"ty_generics", ty_generics(cont)},
      {"patterns", std::move(patterns)},
  });
}

TokenStream pretend_fields_used(const internals::Container& cont, bool is_packed) {
  // Packing is not consulted for enums, since Rust allows a packed layout only on structs and
  // unions.
  if (cont.data.is_enum()) return pretend_fields_used_enum(cont, cont.data.variants);
  if (cont.data.style != internals::Style::Struct) return {};
  return is_packed ? pretend_fields_used_struct_packed(cont, cont.data.fields)
                   : pretend_fields_used_struct(cont, cont.data.fields);
}

// The result follows the variant's path as a constructor expression, not as a pattern: `{ x: __v0
// }` for a struct variant, `(__v0, __v1)` for a tuple one, and nothing for a unit variant.
TokenStream variant_pattern(const internals::Variant& variant) {
  static const Template kStructPat{"{ #(#members: #placeholders),* }"};
  static const Template kTuplePat{"(#(#placeholders),*)"};
  switch (variant.style) {
    case internals::Style::Struct:
      return kStructPat.expand({{"members", members_of(variant.fields)},
                                {"placeholders", placeholders(variant.fields.size())}});
    case internals::Style::Tuple:
    case internals::Style::Newtype:
      return kTuplePat.expand({{"placeholders", placeholders(variant.fields.size())}});
    case internals::Style::Unit:
      break;
  }
  return {};
}

TokenStream pretend_variants_used(const internals::Container& cont) {
  if (!cont.data.is_enum()) return {};
  // The values for the constructor come from the matched tuple, whose type is inferred from that
  // use. The comma after each placeholder matters: one field gives `(__v0,)`, a tuple of one,
  // where `(__v0)` would be the bare value. A unit variant gives `()`.
  static const Template kVariant{R"(
    match _quarm::__private::None {
        _quarm::__private::Some((#(#placeholders,)*)) => {
            let _ = #type_ident::#variant_ident #turbofish #pat;
        }
        _ => {}
    }
  )"};
  TokenStream turbofish = ty_generics(cont);
  // In an expression a bare `<` would parse as a comparison, so generics need the leading `::`, as
  // in `E::A::<T>(__v0)`. Without generics the stream stays empty, because a lone `::` would not
  // parse.
  if (!turbofish.empty()) {
    static const Template kTurbofish{"::#generics"};
    turbofish = kTurbofish.expand({{"generics", std::move(turbofish)}});
  }
  const TokenStream type_ident = syntax::to_tokens(cont.ident);
  TokenStream out;
  for (const auto& variant : cont.data.variants) {
    syntax::append(out, kVariant.expand({
                            {"placeholders", placeholders(variant.fields.size())},
                            {"type_ident", type_ident},
                            {"variant_ident", syntax::to_tokens(variant.ident)},
                            {"turbofish", turbofish},
                            {"pat", variant_pattern(variant)},
                        }));
  }
  return out;
}

}  // namespace

TokenStream pretend_used(const internals::Container& cont, bool is_packed) {
  TokenStream out = pretend_fields_used(cont, is_packed);
  syntax::append(out, pretend_variants_used(cont));
  return out;
}

}  // namespace quarm
