// Generic bounds of generated impls: copies of the type's generics with
// defaults removed, written predicates added and bounds inferred for the
// type parameters that the relevant fields use.
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/function_ref.h"
#include "base/optional.h"
#include "internals/ast.h"
#include "syntax/ast.h"

namespace quarm::bound {

using FieldBound =
    FunctionRef<const Optional<internals::WherePredicates>&(const internals::attr::Field&)>;
using VariantBound =
    FunctionRef<const Optional<internals::WherePredicates>&(const internals::attr::Variant&)>;
using FieldFilter =
    FunctionRef<bool(const internals::attr::Field&, const internals::attr::Variant*)>;

syntax::Generics without_defaults(const syntax::Generics& generics);
syntax::Generics with_where_predicates(syntax::Generics generics,
                                       const internals::WherePredicates& predicates);
syntax::Generics with_where_predicates_from_fields(const internals::Container& cont,
                                                   syntax::Generics generics,
                                                   const FieldBound& from_field);
syntax::Generics with_where_predicates_from_variants(const internals::Container& cont,
                                                     syntax::Generics generics,
                                                     const VariantBound& from_variant);
syntax::Generics with_bound(const internals::Container& cont, syntax::Generics generics,
                            const FieldFilter& filter, const syntax::Path& bound);
syntax::Generics with_self_bound(const internals::Container& cont, syntax::Generics generics,
                                 const syntax::Path& bound);
syntax::Generics with_lifetime_bound(const syntax::Generics& generics, std::string_view lifetime);

// `_quarm::<names>` at the call site, as the parser reads it from text: the
// path of a runtime trait that a bound names.
syntax::Path runtime_path(std::initializer_list<const char*> names);

// `S<'a, T, N>` (`S<>` without parameters): every parameter by its name.
syntax::Type type_of_item(const internals::Container& cont);

}  // namespace quarm::bound
