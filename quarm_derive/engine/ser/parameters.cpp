// Parameters of one Serialize derive and the small functions that every
// serialize generator shares.
#include <utility>

#include "base/internal_error.h"
#include "bound.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"
#include "this.h"

namespace quarm::ser {

// C++ initialises members in the order the class declares them, so `self_var`, `this_type`,
// `this_value` and `generics` must be declared ahead of the token members and `split` that are
// derived from them.
Parameters::Parameters(const internals::Container& cont)
    : self_var{cont.attrs.remote() ? "__self" : "self", false, syntax::kCallSite},
      this_type(quarm::this_type(cont)),
      this_value(quarm::this_value(cont)),
      generics(build_generics(cont)),
      is_remote(cont.attrs.remote().has_value()),
      is_packed(cont.attrs.is_packed()),
      self_var_tokens(syntax::to_tokens(self_var)),
      this_type_tokens(syntax::to_tokens(this_type)),
      this_value_tokens(syntax::to_tokens(this_value)),
      split{syntax::impl_generics_tokens(generics), syntax::type_generics_tokens(generics),
            syntax::where_clause_tokens(generics)} {}

// Takes the last segment without its generic arguments, so `a::b::T<U>` gives `T`.
const std::string& Parameters::type_name() const {
  if (this_type.segments.items.empty()) throw InternalError("type path without segments");
  return this_type.segments.items.back().ident.name;
}

syntax::Generics build_generics(const internals::Container& cont) {
  auto generics = bound::without_defaults(*cont.generics);
  generics = bound::with_where_predicates_from_fields(
      cont, std::move(generics),
      [](const internals::attr::Field& field) -> const auto& { return field.ser_bound(); });
  generics = bound::with_where_predicates_from_variants(
      cont, std::move(generics),
      [](const internals::attr::Variant& variant) -> const auto& { return variant.ser_bound(); });
  if (const auto& predicates = cont.attrs.ser_bound()) {
    return bound::with_where_predicates(std::move(generics), *predicates);
  }
  return bound::with_bound(cont, std::move(generics), needs_serialize_bound,
                           bound::runtime_path({"Serialize"}));
}

// Decides whether a field's type may contribute an inferred bound. A skipped field, one with its
// own serializing function or one with explicit predicates does not, and the same three settings
// on the enclosing variant rule out its fields. `variant` is null for struct fields.
bool needs_serialize_bound(const internals::attr::Field& field,
                           const internals::attr::Variant* variant) {
  if (field.skip_serializing() || field.serialize_with() || field.ser_bound()) return false;
  return variant == nullptr ||
         (!variant->skip_serializing() && !variant->serialize_with() && !variant->ser_bound());
}

// Yields an expression that borrows the member. In a packed type a direct reference could be
// unaligned, which Rust rejects, so the braces in `&{self.a}` first move the value into a
// temporary. Remote forms pass through `constrain::<T>`, whose explicit type argument ties the
// remote field or getter result to the type declared in the local mirror.
TokenStream get_member(const Parameters& params, const internals::Field& field,
                       const internals::Member& member) {
  static const syntax::Template kPlain{"&#self_var.#member"};
  static const syntax::Template kPacked{"&{#self_var.#member}"};
  static const syntax::Template kRemote{
      "_quarm::__private::ser::constrain::<#ty>(&#self_var.#member)"};
  static const syntax::Template kRemotePacked{
      "_quarm::__private::ser::constrain::<#ty>(&{#self_var.#member})"};
  static const syntax::Template kGetter{
      "_quarm::__private::ser::constrain::<#ty>(&#getter(#self_var))"};

  const auto& getter = field.attrs.getter();
  if (!params.is_remote) {
    if (getter) throw InternalError("getter is only allowed for remote impls");
    const auto& form = params.is_packed ? kPacked : kPlain;
    return form.expand(
        {{"self_var", params.self_var_tokens}, {"member", syntax::to_tokens(member)}});
  }
  // Tested before packing: a getter returns a value of its own, so the packed layout does not
  // matter and `member` goes unused.
  if (getter) {
    return kGetter.expand({{"ty", syntax::to_tokens(*field.ty)},
                           {"getter", syntax::to_tokens(*getter)},
                           {"self_var", params.self_var_tokens}});
  }
  const auto& form = params.is_packed ? kRemotePacked : kRemote;
  return form.expand({{"ty", syntax::to_tokens(*field.ty)},
                      {"self_var", params.self_var_tokens},
                      {"member", syntax::to_tokens(member)}});
}

// A newtype variant whose one field is skipped has nothing left to write, so `A(#[quarm(skip)]
// u8)` is treated like `A`. Tuple variants keep their style even when fields are skipped. The
// style test must stay first, as it guards the access to `fields[0]`.
internals::Style effective_style(const internals::Variant& variant) {
  if (variant.style == internals::Style::Newtype && variant.fields[0].attrs.skip_serializing()) {
    return internals::Style::Unit;
  }
  return variant.style;
}

TokenStream mut_if(bool flag) {
  if (!flag) return {};
  return {syntax::make_ident("mut")};
}

// Falls back through the parts of a field in source order to reach its first token: `#` for an
// attributed field, `pub` for `pub a: u8`, `a` for `a: u8`, and the start of the type for a bare
// tuple field.
syntax::Span field_span(const internals::Field& field) {
  const syntax::Field& original = *field.original;
  if (!original.attrs.empty()) return original.attrs.front().pound.span;
  if (!original.vis.tokens.empty()) return syntax::first_span(original.vis.tokens);
  if (original.ident) return original.ident->span;
  return syntax::first_span(syntax::to_tokens(original.ty));
}

// Sets just the index, so the member prints as a tuple position such as the `0` in `self.0`.
internals::Member positional_member(std::size_t index) {
  internals::Member member;
  member.index = index;
  return member;
}

TokenStream field_binding(std::size_t index) {
  return {syntax::make_ident("__field" + std::to_string(index))};
}

TokenStream string_literal(const std::string& value) {
  return {syntax::make_string_literal(value)};
}

// False for an empty list as well. Callers use it to decide whether the generated state variable
// needs `mut`.
bool any_serialized(Fields fields) {
  for (const auto& field : fields) {
    if (!field.attrs.skip_serializing()) return true;
  }
  return false;
}

}  // namespace quarm::ser
