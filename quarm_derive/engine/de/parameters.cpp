// Parameters of one Deserialize derive: paths, generics with bounds, and the
// lifetimes that the value borrows from the input.

#include <utility>

#include "base/internal_error.h"
#include "bound.h"
#include "de/common.h"
#include "syntax/print/print.h"
#include "this.h"

namespace quarm::de {

namespace {

// Derives from a container the generics and lifetimes that its Deserialize impl needs. Lifetimes
// borrowed by the fields decide whether the input lifetime is `'de` or `'static`; that choice
// shapes the trait bounds, and both then go into the token forms kept in Parameters. A declared
// `'de` is added while printing, so the stored generics stay without it.
syntax::Lifetime make_lifetime(const char* name) {
  syntax::Lifetime lifetime;
  lifetime.ident.name = name;
  return lifetime;
}

// `generics` with `param` put in front of its parameter list.
syntax::Generics with_leading_param(syntax::Generics generics, syntax::LifetimeParam param) {
  // A list of n parameters holds n - 1 separators, so one is added only if there was a parameter
  // already. A type without generics also lacks the angle brackets, which are filled in to give
  // `<'de>`.
  auto& params = generics.params;
  if (!params.items.empty()) params.separators.insert(params.separators.begin(), syntax::Punct{});
  params.items.insert(params.items.begin(), syntax::GenericParam{std::move(param)});
  if (!generics.lt) generics.lt = syntax::Punct{'<'};
  if (!generics.gt) generics.gt = syntax::Punct{'>'};
  return generics;
}

// `_quarm::Deserialize<'lifetime>`.
syntax::Path deserialize_bound_path(const char* lifetime) {
  syntax::Path path = bound::runtime_path({"Deserialize"});
  syntax::AngleBracketedArgs args;
  args.lt = syntax::Punct{'<', syntax::Spacing::Alone, syntax::kCallSite};
  args.gt = syntax::Punct{'>', syntax::Spacing::Alone, syntax::kCallSite};
  args.args.items.push_back(syntax::GenericArgument{make_lifetime(lifetime)});
  path.segments.items.back().arguments = std::move(args);
  return path;
}

}  // namespace

syntax::Lifetime BorrowedLifetimes::de_lifetime() const {
  return make_lifetime(kind == Static ? "static" : "de");
}

// Fields that borrow `'a` and `'b` give `'de: 'a + 'b`, so the input outlives what the value
// keeps; with no borrows it is a bare `'de`. `'static` is built into Rust and must not be
// declared, hence no parameter.
Optional<syntax::LifetimeParam> BorrowedLifetimes::de_lifetime_param() const {
  if (kind == Static) return kNone;
  syntax::LifetimeParam param;
  param.lifetime = make_lifetime("de");
  for (const auto& lifetime : lifetimes) {
    if (!param.bounds.items.empty()) param.bounds.separators.push_back(syntax::Punct{'+'});
    param.bounds.items.push_back(lifetime);
  }
  if (!param.bounds.items.empty()) param.colon = syntax::Punct{':'};
  return param;
}

BorrowedLifetimes borrowed_lifetimes(const internals::Container& cont) {
  BorrowedLifetimes result;
  for (const internals::Field* field : cont.data.all_fields()) {
    if (field->attrs.skip_deserializing()) continue;
    for (const auto& lifetime : field->attrs.borrowed_lifetimes()) {
      result.lifetimes.insert(lifetime);
    }
  }
  // Input that lives for `'static` outlives the other lifetimes as well, so they are dropped.
  for (const auto& lifetime : result.lifetimes) {
    if (lifetime.ident.name == "static") return {BorrowedLifetimes::Static, {}};
  }
  return result;
}

// The token members are built from earlier ones, so `this_type`, `this_value` and `borrowed` must
// be declared before them in the class. `split` comes last because it reads both `generics` and
// `borrowed` through `*this`.
Parameters::Parameters(const internals::Container& cont)
    : local(cont.ident),
      this_type(quarm::this_type(cont)),
      this_value(quarm::this_value(cont)),
      borrowed(borrowed_lifetimes(cont)),
      has_getter(cont.data.has_getter()),
      is_packed(cont.attrs.is_packed()),
      this_type_tokens(syntax::to_tokens(this_type)),
      this_value_tokens(syntax::to_tokens(this_value)),
      de_lifetime_tokens(lifetime_tokens(borrowed.de_lifetime())) {
  generics = build_generics(cont, borrowed);
  split = split_with_de_lifetime(*this);
}

const std::string& Parameters::type_name() const {
  if (this_type.segments.items.empty()) throw InternalError("type path without segments");
  return this_type.segments.items.back().ident.name;
}

// A field that is skipped, has its own function or states its own bound gets no inferred one, and
// the same settings on its variant have that effect too. `variant` is null for a field outside a
// variant.
bool needs_deserialize_bound(const internals::attr::Field& field,
                             const internals::attr::Variant* variant) {
  if (field.skip_deserializing() || field.deserialize_with() || field.de_bound()) return false;
  return variant == nullptr ||
         (!variant->skip_deserializing() && !variant->deserialize_with() && !variant->de_bound());
}

// A default given as a path calls that function, so it does not need the type to implement
// Default.
bool requires_default(const internals::attr::Field& field, const internals::attr::Variant*) {
  return field.default_().kind == internals::Default::Default_;
}

syntax::Generics build_generics(const internals::Container& cont,
                                const BorrowedLifetimes& borrowed) {
  using internals::WherePredicates;
  // Rust does not allow default values for type parameters on an impl.
  auto generics = bound::without_defaults(*cont.generics);
  generics = bound::with_where_predicates_from_fields(
      cont, std::move(generics),
      [](const internals::attr::Field& field) -> const Optional<WherePredicates>& {
        return field.de_bound();
      });
  generics = bound::with_where_predicates_from_variants(
      cont, std::move(generics),
      [](const internals::attr::Variant& variant) -> const Optional<WherePredicates>& {
        return variant.de_bound();
      });
  // A bound on the container replaces the inferred ones below, but predicates from fields and
  // variants are already in and stay.
  if (const auto& predicates = cont.attrs.de_bound()) {
    return bound::with_where_predicates(std::move(generics), *predicates);
  }
  const auto default_bound = bound::runtime_path({"__private", "Default"});
  if (cont.attrs.default_().kind == internals::Default::Default_) {
    generics = bound::with_self_bound(cont, std::move(generics), default_bound);
  }
  const auto deserialize_bound =
      deserialize_bound_path(borrowed.kind == BorrowedLifetimes::Static ? "static" : "de");
  generics =
      bound::with_bound(cont, std::move(generics), needs_deserialize_bound, deserialize_bound);
  return bound::with_bound(cont, std::move(generics), requires_default, default_bound);
}

void print(TokenStream& out, const DeImplGenerics& printer) {
  const Parameters& params = *printer.params;
  auto param = params.borrowed.de_lifetime_param();
  if (!param) {
    syntax::append(out, syntax::impl_generics_tokens(params.generics));
    return;
  }
  syntax::append(out, syntax::impl_generics_tokens(with_leading_param(params.generics, *param)));
}

TokenStream de_type_generics_to_tokens(const syntax::Generics& generics,
                                       const BorrowedLifetimes& borrowed) {
  if (!borrowed.de_lifetime_param()) return syntax::type_generics_tokens(generics);
  // The lifetime is being used here, not declared, so it carries no bounds.
  syntax::LifetimeParam bare;
  bare.lifetime = make_lifetime("de");
  return syntax::type_generics_tokens(with_leading_param(generics, std::move(bare)));
}

void print(TokenStream& out, const DeTypeGenerics& printer) {
  syntax::append(out,
                 de_type_generics_to_tokens(printer.params->generics, printer.params->borrowed));
}

// For a type `<'a, T>` that borrows `'a`, the first three are `<'de: 'a, 'a, T>` for the impl,
// `<'de, 'a, T>` for types that carry `'de`, and `<'a, T>` for the type itself. The printers hold
// a pointer to `params` just for these calls.
SplitGenerics split_with_de_lifetime(const Parameters& params) {
  return {
      syntax::to_tokens(DeImplGenerics{&params}),
      syntax::to_tokens(DeTypeGenerics{&params}),
      syntax::type_generics_tokens(params.generics),
      syntax::where_clause_tokens(params.generics),
  };
}

}  // namespace quarm::de
