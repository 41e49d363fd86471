// The enum generators of the Deserialize derive, one file per
// representation: externally tagged (enum_external.cpp, which also holds the
// entry point and the pieces the tagged forms share), internally tagged
// (enum_internal.cpp), untagged (enum_untagged.cpp) and adjacently tagged
// (enum_adjacent.cpp).
#pragma once

#include <string>

#include "base/function_ref.h"
#include "base/optional.h"
#include "de/common.h"

namespace quarm::de {

Fragment deserialize_homogeneous_enum(const Parameters& params, Variants variants,
                                      const internals::attr::Container& cattrs);

// The `VARIANTS` constant and the statements defining the variant
// identifier `__Field` with its visitor.
struct VariantEnum {
  TokenStream variants_const;
  TokenStream variant_identifier;
};
VariantEnum prepare_enum_variant_enum(Variants variants, const internals::attr::Container& cattrs);

Fragment deserialize_externally_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs);
Fragment deserialize_externally_tagged_variant(const Parameters& params,
                                               const internals::Variant& variant,
                                               const internals::attr::Container& cattrs);
Fragment deserialize_externally_tagged_newtype_variant(const syntax::Ident& variant_ident,
                                                       const Parameters& params,
                                                       const internals::Field& field,
                                                       const internals::attr::Container& cattrs);

struct VariantWithWrapper {
  TokenStream wrapper;
  TokenStream wrapper_ty;
  TokenStream unwrap_closure;
};
VariantWithWrapper wrap_deserialize_variant_with(const Parameters& params,
                                                 const internals::Variant& variant,
                                                 const syntax::ExprPath& path);
// A closure building the variant from what a variant-level
// `deserialize_with` function produced: inside the `__DeserializeWith`
// wrapper (`wrapped`) or bare.
TokenStream unwrap_to_variant_closure(const Parameters& params, const internals::Variant& variant,
                                      bool wrapped);

Fragment deserialize_internally_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs,
                                            const std::string& tag);
Fragment deserialize_internally_tagged_variant(const Parameters& params,
                                               const internals::Variant& variant,
                                               const internals::attr::Container& cattrs,
                                               const TokenStream& deserializer);

Fragment deserialize_untagged_enum(const Parameters& params, Variants variants,
                                   const internals::attr::Container& cattrs);
Fragment deserialize_untagged_enum_after(const Parameters& params, Variants variants,
                                         const internals::attr::Container& cattrs,
                                         Optional<TokenStream> tagged_attempt);
Fragment deserialize_untagged_variant(const Parameters& params, const internals::Variant& variant,
                                      const internals::attr::Container& cattrs,
                                      const TokenStream& deserializer);
Fragment deserialize_untagged_newtype_variant(const syntax::Ident& variant_ident,
                                              const Parameters& params,
                                              const internals::Field& field,
                                              const TokenStream& deserializer);
// The declared style, except that a newtype variant whose only field is
// skipped for deserializing counts as a unit variant.
internals::Style effective_style(const internals::Variant& variant);

Fragment deserialize_adjacently_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs,
                                            const std::string& tag, const std::string& content);

// `__Field::__field{i} => #body` for every variant not skipped for
// deserializing, its body printed as a match arm's right-hand side.
Vec<TokenStream> variant_arms(Variants variants,
                              const FunctionRef<Fragment(const internals::Variant&)>& body);
// The identifier `__deserializer`, which the variant readers read from.
TokenStream deserializer_ident();

// `#this_value::#variant_ident`.
TokenStream variant_path(const Parameters& params, const syntax::Ident& variant_ident);
// The field types of a variant as one parenthesised group `(A, B)`.
TokenStream variant_field_types(const internals::Variant& variant);
// `(#missing)` for a newtype variant whose field is skipped, else nothing.
TokenStream skipped_newtype_default(const internals::Variant& variant,
                                    const internals::attr::Container& cattrs);

}  // namespace quarm::de
