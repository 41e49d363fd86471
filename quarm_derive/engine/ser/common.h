// Shared pieces of the Serialize generators: the derive's parameters, the
// selectors of the runtime traits that fields are written through, and the
// generators that struct, enum and variant bodies reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/function_ref.h"
#include "base/optional.h"
#include "base/vec.h"
#include "fragment.h"
#include "internals/ast.h"
#include "internals/attr.h"
#include "syntax/ast.h"
#include "syntax/lex/token.h"

namespace quarm::ser {

using syntax::TokenStream;
using Fields = std::span<const internals::Field>;
using Variants = std::span<const internals::Variant>;
using Statements = Vec<TokenStream>;

// ---- Parameters and the frame's shared functions (parameters.cpp) ----------

// The generics of the impls, printed.
struct SplitGenerics {
  TokenStream impl_generics;
  TokenStream ty_generics;
  TokenStream where_clause;
};

struct Parameters {
  explicit Parameters(const internals::Container& cont);

  // The last segment of this_type: used in messages and a few runtime calls.
  const std::string& type_name() const;

  syntax::Ident self_var;  // `self`, or `__self` for a remote derive
  syntax::Path this_type;
  syntax::Path this_value;
  syntax::Generics generics;  // with defaults removed and bounds added
  bool is_remote = false;
  bool is_packed = false;
  // Printed once for the many templates that interpolate them.
  TokenStream self_var_tokens;
  TokenStream this_type_tokens;
  TokenStream this_value_tokens;
  SplitGenerics split;  // of generics
};

syntax::Generics build_generics(const internals::Container& cont);
bool needs_serialize_bound(const internals::attr::Field& field,
                           const internals::attr::Variant* variant);

// An expression that yields a reference to `member` of the value.
TokenStream get_member(const Parameters& params, const internals::Field& field,
                       const internals::Member& member);
// Unit for a newtype variant whose only field is skipped, else the declared style.
internals::Style effective_style(const internals::Variant& variant);
// `mut` when `flag`, else nothing.
TokenStream mut_if(bool flag);

// The span that calls generated for `field` carry: its definition's first token.
syntax::Span field_span(const internals::Field& field);
// The positional member `index` with the call-site span.
internals::Member positional_member(std::size_t index);
// `__field0`, `__field1`, ...: a positional field's binding in a match arm.
TokenStream field_binding(std::size_t index);
TokenStream string_literal(const std::string& value);
bool any_serialized(Fields fields);

// ---- Container bodies (body.cpp) -------------------------------------------

Fragment serialize_body(const internals::Container& cont, const Parameters& params);
Fragment serialize_transparent(const internals::Container& cont, const Parameters& params);
Fragment serialize_into(const Parameters& params, const syntax::Type& into_type);
Fragment serialize_unit_struct(const internals::attr::Container& cattrs);

// ---- Field writers (visitors.cpp) ------------------------------------------

enum class StructTrait { SerializeMap, SerializeStruct, SerializeStructVariant };
enum class TupleTrait { SerializeTuple, SerializeTupleStruct, SerializeTupleVariant };

// The runtime function that writes one named field, with every token at `span`.
TokenStream serialize_field(StructTrait trait, syntax::Span span);
// The runtime function that records a skipped field (none for maps).
Optional<TokenStream> skip_field(StructTrait trait, syntax::Span span);
TokenStream serialize_element(TupleTrait trait, syntax::Span span);

// `#start + 1 + if #path(#expr) { 0 } else { 1 } ...`: one term per field
// that is not skipped; `field_expr(field, position)` gives the expression
// that a skip test reads. A length of more than 256 terms is written as
// `#start + N + ...` with its `1`s folded into N and its skip tests in
// parenthesised groups, which rustc can compile at any length.
using FieldExpr = FunctionRef<TokenStream(const internals::Field&, std::size_t)>;
TokenStream length_expr(TokenStream start, Fields fields, const FieldExpr& field_expr);

Statements serialize_tuple_struct_visitor(Fields fields, const Parameters& params, bool is_enum,
                                          TupleTrait trait);
Statements serialize_struct_visitor(Fields fields, const Parameters& params, bool is_enum,
                                    StructTrait trait);

// ---- serialize_with wrappers (with.cpp) ------------------------------------

TokenStream wrap_serialize_field_with(const Parameters& params, const syntax::Type& field_ty,
                                      const syntax::ExprPath& with, TokenStream field_expr);
TokenStream wrap_serialize_with(const Parameters& params, const syntax::ExprPath& with,
                                const Vec<const syntax::Type*>& field_tys,
                                Vec<TokenStream> field_exprs);
TokenStream wrap_serialize_variant_with(const Parameters& params, const syntax::ExprPath& with,
                                        const internals::Variant& variant);

// ---- Struct bodies (structs.cpp) -------------------------------------------

Fragment serialize_newtype_struct(const Parameters& params, const internals::Field& field,
                                  const internals::attr::Container& cattrs);
Fragment serialize_tuple_struct(const Parameters& params, Fields fields,
                                const internals::attr::Container& cattrs);
Fragment serialize_struct(const Parameters& params, Fields fields,
                          const internals::attr::Container& cattrs);
TokenStream serialize_struct_tag_field(const internals::attr::Container& cattrs, StructTrait trait);

// ---- Enum bodies (enums.cpp, variant_bodies.cpp) ----------------------------

// The context in which a tuple variant's content is written.
struct TupleVariant {
  enum Kind { ExternallyTagged, Untagged };
  Kind kind = Untagged;
  TokenStream type_name;      // ExternallyTagged
  TokenStream variant_index;  // ExternallyTagged
  TokenStream variant_name;   // ExternallyTagged
};

// The context in which a struct variant's content is written.
struct StructVariant {
  enum Kind { ExternallyTagged, InternallyTagged, Untagged };
  Kind kind = Untagged;
  TokenStream variant_index;  // ExternallyTagged
  TokenStream variant_name;   // ExternallyTagged, InternallyTagged
  TokenStream tag;            // InternallyTagged
};

Fragment serialize_enum(const Parameters& params, Variants variants,
                        const internals::attr::Container& cattrs);
TokenStream serialize_variant(const Parameters& params, const internals::Variant& variant,
                              std::uint32_t variant_index,
                              const internals::attr::Container& cattrs);
Fragment serialize_externally_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             std::uint32_t variant_index,
                                             const internals::attr::Container& cattrs);
Fragment serialize_internally_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             const internals::attr::Container& cattrs,
                                             const std::string& tag);
Fragment serialize_untagged_variant(const Parameters& params, const internals::Variant& variant,
                                    const internals::attr::Container& cattrs);
Fragment serialize_tuple_variant(const TupleVariant& context, const Parameters& params,
                                 Fields fields);
Fragment serialize_struct_variant(const StructVariant& context, const Parameters& params,
                                  Fields fields, const TokenStream& name);

// ---- Adjacent tagging and flattened variants (adjacent.cpp, flatten.cpp) ----

Fragment serialize_adjacently_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             const internals::attr::Container& cattrs,
                                             std::uint32_t variant_index, const std::string& tag,
                                             const std::string& content);
Fragment serialize_struct_variant_with_flatten(const StructVariant& context,
                                               const Parameters& params, Fields fields,
                                               const TokenStream& name);

}  // namespace quarm::ser
