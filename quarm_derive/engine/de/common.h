// Shared pieces of the Deserialize generators: the derive's parameters, the
// lifetime that the result borrows from, the forms in which the tuple and
// struct generators are called, and the generators that enum bodies reuse.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "base/optional.h"
#include "base/vec.h"
#include "fragment.h"
#include "internals/ast.h"
#include "internals/attr.h"
#include "syntax/ast.h"
#include "syntax/lex/token.h"

namespace quarm::de {

using syntax::TokenStream;
using Fields = std::span<const internals::Field>;
using Variants = std::span<const internals::Variant>;

// ---- Parameters -------------------------------------------------------------

// The lifetimes that the deserialized value borrows from the input: a set of
// named lifetimes (possibly empty), or `'static` when some field borrows it.
struct BorrowedLifetimes {
  enum Kind { Borrowed, Static };
  Kind kind = Borrowed;
  internals::LifetimeSet lifetimes;  // Borrowed only

  // `'de` for Borrowed, `'static` for Static.
  syntax::Lifetime de_lifetime() const;
  // `'de: 'a + 'b` for Borrowed (`'de` for an empty set); nothing for Static.
  Optional<syntax::LifetimeParam> de_lifetime_param() const;
};

BorrowedLifetimes borrowed_lifetimes(const internals::Container& cont);

// The generics of the impls, printed: `<'de, ...>` and `<...>` forms and the
// where clause.
struct SplitGenerics {
  TokenStream de_impl_generics;
  TokenStream de_ty_generics;
  TokenStream ty_generics;
  TokenStream where_clause;
};

struct Parameters {
  explicit Parameters(const internals::Container& cont);

  // The name of the type in expecting texts: the last segment of this_type.
  const std::string& type_name() const;

  syntax::Ident local;
  syntax::Path this_type;
  syntax::Path this_value;
  syntax::Generics generics;
  BorrowedLifetimes borrowed;
  bool has_getter = false;
  bool is_packed = false;
  // Printed once for the many templates that interpolate them.
  TokenStream this_type_tokens;
  TokenStream this_value_tokens;
  TokenStream de_lifetime_tokens;  // `'de`, or `'static` when borrowed is Static
  SplitGenerics split;             // split_with_de_lifetime(*this)
};

syntax::Generics build_generics(const internals::Container& cont,
                                const BorrowedLifetimes& borrowed);
bool needs_deserialize_bound(const internals::attr::Field& field,
                             const internals::attr::Variant* variant);
bool requires_default(const internals::attr::Field& field, const internals::attr::Variant* variant);

// Printers of the impl generics and type generics with `'de` in front.
struct DeImplGenerics {
  const Parameters* params;
};
struct DeTypeGenerics {
  const Parameters* params;
};
void print(TokenStream& out, const DeImplGenerics& generics);
void print(TokenStream& out, const DeTypeGenerics& generics);
// Type generics of `generics` with a bare `'de` in front unless `borrowed`
// is Static.
TokenStream de_type_generics_to_tokens(const syntax::Generics& generics,
                                       const BorrowedLifetimes& borrowed);

SplitGenerics split_with_de_lifetime(const Parameters& params);

// ---- Small token helpers ------------------------------------------------------

TokenStream lifetime_tokens(const syntax::Lifetime& lifetime);
// The span generated calls for `field` carry: the first token of its definition.
syntax::Span field_span(const internals::Field& field);
TokenStream string_literal(const std::string& value);
TokenStream byte_string_literal(const std::string& value);
TokenStream suffixed(std::size_t value, const char* suffix);
// The container's `expecting` text, else `description`, a space and the type
// name, with `::` and the variant's name for a variant.
std::string expecting_text(const internals::attr::Container& cattrs, const Parameters& params,
                           const char* description, const syntax::Ident* variant = nullptr);

// `#construct` or `#construct::#variant`: the constructor of the value being
// built (the local type when a field has a getter, else this_value).
TokenStream construct_path(const Parameters& params, const syntax::Ident* variant);
// `_quarm::__private::Into::<#this_type #ty_generics>::into(#result)` when
// a field has a getter, else `result` unchanged.
TokenStream convert_from_local(const Parameters& params, TokenStream result);
// `let __default: Self::Value = ...;` for a container default, else nothing.
TokenStream let_default(const internals::attr::Container& cattrs);

// ---- The visitor skeleton ----------------------------------------------------

// `#[doc(hidden)] struct __Visitor ... { marker, lifetime }`.
TokenStream visitor_struct(const Parameters& params, const SplitGenerics& split);
// `impl ... Visitor<#de_lifetime> for __Visitor ... { type Value; expecting; #methods }`;
// `methods` is moved into the result.
TokenStream visitor_impl(const Parameters& params, const SplitGenerics& split,
                         const std::string& expecting, TokenStream&& methods);
// `__Visitor { marker: ..., lifetime: ..., }`.
TokenStream visitor_expr(const Parameters& params, const SplitGenerics& split);

// ---- Sequence forms ------------------------------------------------------------

struct TupleKind {
  enum Kind { Plain, ExternalVariant, UntaggedVariant };
  Kind kind = Plain;
  Optional<syntax::Ident> variant;  // variant forms
  TokenStream deserializer;         // UntaggedVariant: the deserializer expression

  static TupleKind plain() { return {}; }
  static TupleKind external_variant(syntax::Ident variant) {
    return {ExternalVariant, std::move(variant), {}};
  }
  static TupleKind untagged_variant(syntax::Ident variant, TokenStream deserializer) {
    return {UntaggedVariant, std::move(variant), std::move(deserializer)};
  }
};

Fragment deserialize_tuple(const Parameters& params, Fields fields,
                           const internals::attr::Container& cattrs, const TupleKind& kind);
TokenStream deserialize_newtype_struct(const TokenStream& type_path, const Parameters& params,
                                       const internals::Field& field);
Fragment deserialize_seq(const TokenStream& type_path, const Parameters& params, Fields fields,
                         bool is_struct, const internals::attr::Container& cattrs,
                         const std::string& expecting);
TokenStream expr_is_missing_seq(const Optional<TokenStream>& assign_to, std::size_t index,
                                const internals::Field& field,
                                const internals::attr::Container& cattrs,
                                const std::string& expecting);
Fragment expr_is_missing(const internals::Field& field, const internals::attr::Container& cattrs);
syntax::Ident field_i(std::size_t i);
// The tokens of field_i(i).
TokenStream field_i_tokens(std::size_t i);

struct DeserializeWithWrapper {
  TokenStream wrapper;     // the `__DeserializeWith` items
  TokenStream wrapper_ty;  // `__DeserializeWith #de_ty_generics`
};
DeserializeWithWrapper wrap_deserialize_with(const Parameters& params, const TokenStream& value_ty,
                                             const syntax::ExprPath& deserialize_with);
DeserializeWithWrapper wrap_deserialize_field_with(const Parameters& params,
                                                   const syntax::Type& field_ty,
                                                   const syntax::ExprPath& deserialize_with);

// ---- Structs as maps -------------------------------------------------------------

struct StructKind {
  enum Kind { Plain, ExternalVariant, InternalVariant, UntaggedVariant };
  Kind kind = Plain;
  Optional<syntax::Ident> variant;  // variant forms
  TokenStream deserializer;         // InternalVariant, UntaggedVariant

  static StructKind plain() { return {}; }
  static StructKind external_variant(syntax::Ident variant) {
    return {ExternalVariant, std::move(variant), {}};
  }
  static StructKind internal_variant(syntax::Ident variant, TokenStream deserializer) {
    return {InternalVariant, std::move(variant), std::move(deserializer)};
  }
  static StructKind untagged_variant(syntax::Ident variant, TokenStream deserializer) {
    return {UntaggedVariant, std::move(variant), std::move(deserializer)};
  }
};

Fragment deserialize_struct(const Parameters& params, Fields fields,
                            const internals::attr::Container& cattrs, const StructKind& kind);
Fragment deserialize_map(const TokenStream& type_path, const Parameters& params, Fields fields,
                         const internals::attr::Container& cattrs);

// ---- Identifiers --------------------------------------------------------------------

// One accepted identifier: the identifier the match produces, and every
// accepted name (the name itself and its aliases), borrowed from the model.
struct IdentifierEntry {
  syntax::Ident ident;
  const internals::StringSet* aliases;
};

TokenStream deserialize_field_identifier(const Vec<IdentifierEntry>& entries,
                                         const internals::attr::Container& cattrs);
Fragment deserialize_generated_identifier(const Vec<IdentifierEntry>& entries,
                                          const internals::attr::Container& cattrs, bool is_variant,
                                          const Optional<TokenStream>& extra_variant,
                                          const Optional<TokenStream>& fallthrough);
Fragment deserialize_identifier(const TokenStream& this_value, const Vec<IdentifierEntry>& entries,
                                bool is_variant, const Optional<TokenStream>& fallthrough,
                                const Optional<TokenStream>& fallthrough_borrowed,
                                bool collect_other_fields, const Optional<std::string>& expecting);
Fragment deserialize_custom_identifier(const Parameters& params, Variants variants,
                                       const internals::attr::Container& cattrs);

// ---- Bodies -------------------------------------------------------------------------

Fragment deserialize_body(const internals::Container& cont, const Parameters& params);
Fragment deserialize_transparent(const internals::Container& cont, const Parameters& params);
Fragment deserialize_from(const syntax::Type& type_from);
Fragment deserialize_try_from(const syntax::Type& type_try_from);
Fragment deserialize_unit_struct(const Parameters& params,
                                 const internals::attr::Container& cattrs);
// Enums in every representation (de/enum_*.cpp).
Fragment deserialize_enum(const Parameters& params, Variants variants,
                          const internals::attr::Container& cattrs);

}  // namespace quarm::de
