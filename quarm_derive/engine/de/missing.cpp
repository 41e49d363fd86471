// The value of a field that the input does not provide, and the local
// names of field values.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

// Supplies the local name of each field value, `__field2` for index 2, and the code that stands in
// when the input has no value. Sequences and maps try the same sources in the same order: the
// field's own default, then the container's, then an error. They differ in that error, which is a
// length for sequences and a field name for maps.
syntax::Ident field_i(std::size_t i) {
  syntax::Ident ident;
  ident.name = "__field" + std::to_string(i);
  return ident;
}

TokenStream field_i_tokens(std::size_t i) {
  return syntax::to_tokens(field_i(i));
}

namespace {

bool container_has_default(const internals::attr::Container& cattrs) {
  return cattrs.default_().kind != internals::Default::None;
}

TokenStream default_call_spanned(const internals::Field& field) {
  static const syntax::Template kDefault{"_quarm::__private::Default::default()"};
  return kDefault.expand({}, field_span(field));
}

TokenStream path_call(const syntax::ExprPath& path, syntax::Span span) {
  static const syntax::Template kCall{"#path()"};
  return kCall.expand({{"path", syntax::to_tokens(path)}}, span);
}

// Relies on a local `__default` that the surrounding generated code must bind first, as the map
// body does with let_default.
TokenStream container_default_member(const internals::Field& field) {
  static const syntax::Template kMember{"__default.#member"};
  return kMember.expand({{"member", syntax::to_tokens(field.member)}});
}

}  // namespace

// `assign_to` is put in front of the chosen expression, so a prefix `x =` gives `x =
// Default::default()`. It may also precede the error, because `return` fits any type in Rust. For
// index 2 the error is `invalid_length(2usize, ...)`.
TokenStream expr_is_missing_seq(const Optional<TokenStream>& assign_to, std::size_t index,
                                const internals::Field& field,
                                const internals::attr::Container& cattrs,
                                const std::string& expecting) {
  TokenStream out = assign_to.value_or(TokenStream{});
  const auto& rule = field.attrs.default_();
  if (rule.kind == internals::Default::Default_) {
    syntax::append(out, default_call_spanned(field));
    return out;
  }
  if (rule.kind == internals::Default::Path) {
    // The path is printed first just to obtain the span of its first token for the call.
    const TokenStream path = syntax::to_tokens(*rule.path);
    syntax::append(out, path_call(*rule.path, syntax::first_span(path)));
    return out;
  }
  if (container_has_default(cattrs)) {
    syntax::append(out, container_default_member(field));
    return out;
  }
  static const syntax::Template kInvalidLength{
      "return _quarm::__private::Err(_quarm::de::Error::invalid_length(#index, &#expecting))"};
  syntax::append(out, kInvalidLength.expand({{"index", suffixed(index, "usize")},
                                             {"expecting", string_literal(expecting)}}));
  return out;
}

// The result is meant for code inside visit_map: the error forms return from it or use `?`, and
// one of them names `__A::Error`.
Fragment expr_is_missing(const internals::Field& field, const internals::attr::Container& cattrs) {
  const auto& rule = field.attrs.default_();
  if (rule.kind == internals::Default::Default_) {
    static const syntax::Template kDefaultPath{"_quarm::__private::Default::default"};
    TokenStream out = kDefaultPath.expand({}, field_span(field));
    static const syntax::Template kEmptyCall{"()"};
    syntax::append(out, kEmptyCall.expand({}));
    return expr_fragment(std::move(out));
  }
  if (rule.kind == internals::Default::Path) {
    // Spanned like the sequence form's call, so that a function of the wrong
    // type is one error at the attribute, not one per use.
    return expr_fragment(path_call(*rule.path, internals::user_path_span(*rule.path)));
  }
  if (container_has_default(cattrs)) return expr_fragment(container_default_member(field));

  const TokenStream name = string_literal(field.attrs.name().deserialize_name());
  // The missing_field helper needs a field type that implements Deserialize. A field with its own
  // function may have a type that does not, so its error is returned directly.
  if (field.attrs.deserialize_with()) {
    static const syntax::Template kMissingWith{
        "return _quarm::__private::Err(<__A::Error as _quarm::de::Error>::missing_field(#name))"};
    return expr_fragment(kMissingWith.expand({{"name", name}}));
  }
  // The call is spanned by the field's type: a type without Deserialize is
  // reported there, where the other uses of the type report it.
  static const syntax::Template kMissingCall{"_quarm::__private::de::missing_field(#name)?"};
  return expr_fragment(
      internals::spanned_by_field_type(kMissingCall.expand({{"name", name}}), field));
}

}  // namespace quarm::de
