// Untagged enums: the input is buffered once and each variant is tried in
// turn against the buffer; the first success wins.
#include "de/enum.h"

#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

using internals::Style;

// A newtype whose field is skipped has nothing to read, so it is handled as a unit variant.
// Callers that use this style must add `skipped_newtype_default` to the path, or the constructor
// would lack its argument. `fields[0]` is touched just after the style has shown that there is a
// field.
internals::Style effective_style(const internals::Variant& variant) {
  if (variant.style == Style::Newtype && variant.fields[0].attrs.skip_deserializing()) {
    return Style::Unit;
  }
  return variant.style;
}

// Passing `kNone` means that no tagged attempt runs first, so the generated code begins with the
// variants themselves.
Fragment deserialize_untagged_enum(const Parameters& params, Variants variants,
                                   const internals::attr::Container& cattrs) {
  return deserialize_untagged_enum_after(params, variants, cattrs, kNone);
}

namespace {

// `path(deserializer)`, a call of the user's function, spanned by the
// attribute's literal so that a function of the wrong type is reported there.
TokenStream user_call(const syntax::ExprPath& path, const TokenStream& deserializer) {
  static const syntax::Template kCall{"#path(#deserializer)"};
  return syntax::respan(
      kCall.expand({{"path", syntax::to_tokens(path)}, {"deserializer", deserializer}}),
      internals::user_path_span(path));
}

// The enum whose failed attempts are kept and named in its error: each
// attempt's error goes into `__attempts` instead of being dropped.
Fragment deserialize_explained_untagged_enum(Vec<TokenStream> candidates, Vec<TokenStream> names,
                                             const std::string& message,
                                             Optional<TokenStream> tagged_attempt) {
  // The error type is spelled out because the `?` inside the closure converts errors, which leaves
  // Rust unable to infer the closure's own error type. The `return` in the success arm is outside
  // the closure and so ends the generated function.
  static const syntax::Template kFirst{R"(
    match (|| #tagged)() {
        _quarm::__private::Result::<_, __D::Error>::Ok(__ok) => return _quarm::__private::Ok(__ok),
        _quarm::__private::Err(__err) => _quarm::__private::de::UntaggedAttempts::tagged(&mut __attempts, __err),
    }
  )"};
  // Without a tagged run the placeholder expands to nothing and the first attempt is the first
  // candidate.
  TokenStream first =
      tagged_attempt ? kFirst.expand({{"tagged", std::move(*tagged_attempt)}}) : TokenStream{};

  // `candidates` and `names` are repeated in step, so they must have the same length and order. A
  // success returns at once; a failure is recorded under its variant's name, and the last line
  // turns the collected attempts into one error. `__attempts` must be declared before the tagged
  // attempt, which may already add to it.
  static const syntax::Template kEnum{R"(
    let __content = <_quarm::__private::de::Content as _quarm::Deserialize>::deserialize(__deserializer)?;
    let __deserializer = _quarm::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);
    let mut __attempts = _quarm::__private::de::UntaggedAttempts::<__D::Error>::new();

    #first

    #(
        match #candidates {
            _quarm::__private::Ok(__ok) => return _quarm::__private::Ok(__ok),
            _quarm::__private::Err(__err) => _quarm::__private::de::UntaggedAttempts::variant(&mut __attempts, #names, __err),
        }
    )*

    _quarm::__private::Err(_quarm::__private::de::UntaggedAttempts::into_error(__attempts, #message))
  )"};
  return block_fragment(kEnum.expand({
      {"first", std::move(first)},
      {"candidates", std::move(candidates)},
      {"names", std::move(names)},
      {"message", string_literal(message)},
  }));
}

}  // namespace

// Collects one expression for each variant that is not skipped and places them after the optional
// tagged attempt. Order matters: when the input fits two variants, the earlier one is chosen, and
// a tagged match comes before both.
Fragment deserialize_untagged_enum_after(const Parameters& params, Variants variants,
                                         const internals::attr::Container& cattrs,
                                         Optional<TokenStream> tagged_attempt) {
  const TokenStream deserializer = deserializer_ident();
  const bool explain = cattrs.explain_untagged().has_value();
  Vec<TokenStream> candidates;
  Vec<TokenStream> names;  // the variants' identifiers, when explaining
  for (const internals::Variant& variant : variants) {
    if (variant.attrs.skip_deserializing()) continue;
    candidates.push_back(
        as_expr(deserialize_untagged_variant(params, variant, cattrs, deserializer)));
    // The name is added after the skip test, so it lines up with its candidate: for A, a skipped
    // B, and C, both lists hold two entries, for A and C.
    if (explain) names.push_back(string_literal(variant.ident.name));
  }

  const std::string message =
      expecting_text(cattrs, params, "data did not match any variant of untagged enum");

  // With nothing to try there is nothing to explain: the plain form below.
  if (explain && (tagged_attempt || !candidates.empty())) {
    return deserialize_explained_untagged_enum(std::move(candidates), std::move(names), message,
                                               std::move(tagged_attempt));
  }

  // The tagged code runs in a closure called at once: its `?` and `return`
  // end only the closure, so a failure falls through to the untagged variants.
  static const syntax::Template kFirst{R"(
    if let _quarm::__private::Result::<_, __D::Error>::Ok(__ok) = (|| #tagged)() {
        return _quarm::__private::Ok(__ok);
    }
  )"};
  TokenStream first =
      tagged_attempt ? kFirst.expand({{"tagged", std::move(*tagged_attempt)}}) : TokenStream{};

  // The input can be consumed once, so it is first copied into `__content`, and a failure there
  // ends the function. The attempts read through a reference to that buffer and thus start from
  // the same data. They take `__deserializer` by value, so its type has to be copyable. Errors of
  // single attempts are dropped, and the final message is the one reported.
  static const syntax::Template kEnum{R"(
    let __content = <_quarm::__private::de::Content as _quarm::Deserialize>::deserialize(__deserializer)?;
    let __deserializer = _quarm::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);

    #first

    #(
        if let _quarm::__private::Ok(__ok) = #candidates {
            return _quarm::__private::Ok(__ok);
        }
    )*

    _quarm::__private::Err(_quarm::de::Error::custom(#message))
  )"};
  return block_fragment(kEnum.expand({
      {"first", std::move(first)},
      {"candidates", std::move(candidates)},
      {"message", string_literal(message)},
  }));
}

// Produces an expression of type `Result` that the caller tests. It is used by the untagged enum
// and, for variants with their own function, by the internally tagged one, so it reads from the
// `deserializer` tokens it is given.
Fragment deserialize_untagged_variant(const Parameters& params, const internals::Variant& variant,
                                      const internals::attr::Container& cattrs,
                                      const TokenStream& deserializer) {
  if (const auto& path = variant.attrs.deserialize_with()) {
    // The user's function can be called directly because a deserializer is at hand, so no wrapper
    // type is needed. The closure is requested with `false`, as the function returns the field
    // values themselves.
    static const syntax::Template kWith{"_quarm::__private::Result::map(#call, #unwrap_closure)"};
    return block_fragment(kWith.expand({
        {"call", user_call(*path, deserializer)},
        {"unwrap_closure", unwrap_to_variant_closure(params, variant, false)},
    }));
  }
  switch (effective_style(variant)) {
    case Style::Unit: {
      // The result is matched instead of using `?`. A `?` here would return from the whole
      // generated function on the first mismatch, and the variants after this one would not be
      // tried.
      static const syntax::Template kUnit{R"(
        match _quarm::Deserializer::deserialize_any(
            #deserializer,
            _quarm::__private::de::UntaggedUnitVisitor::new(#type_name, #variant_name)
        ) {
            _quarm::__private::Ok(()) => _quarm::__private::Ok(#variant_path #default_value),
            _quarm::__private::Err(__err) => _quarm::__private::Err(__err),
        }
      )"};
      return expr_fragment(kUnit.expand({
          {"deserializer", deserializer},
          {"type_name", string_literal(params.type_name())},
          {"variant_name", string_literal(variant.ident.name)},
          {"variant_path", variant_path(params, variant.ident)},
          {"default_value", skipped_newtype_default(variant, cattrs)},
      }));
    }
    case Style::Newtype:
      return deserialize_untagged_newtype_variant(variant.ident, params, variant.fields[0],
                                                  deserializer);
    case Style::Tuple:
      return deserialize_tuple(params, variant.fields, cattrs,
                               TupleKind::untagged_variant(variant.ident, deserializer));
    case Style::Struct:
      break;
  }
  return deserialize_struct(params, variant.fields, cattrs,
                            StructKind::untagged_variant(variant.ident, deserializer));
}

// Shared by untagged and internally tagged enums. It does not look for a skipped field, because
// both callers use `effective_style`, which turns such a variant into a unit variant beforehand.
Fragment deserialize_untagged_newtype_variant(const syntax::Ident& variant_ident,
                                              const Parameters& params,
                                              const internals::Field& field,
                                              const TokenStream& deserializer) {
  const TokenStream field_ty = syntax::to_tokens(*field.ty);
  const TokenStream path = variant_path(params, variant_ident);
  if (const auto& with = field.attrs.deserialize_with()) {
    // The annotation fixes the success type to the field's type, which also settles it for a
    // user's function with a generic result. The error type is left to inference.
    static const syntax::Template kWith{R"(
      let __value: _quarm::__private::Result<#field_ty, _> = #call;
      _quarm::__private::Result::map(__value, #variant_path)
    )"};
    return block_fragment(kWith.expand({
        {"field_ty", field_ty},
        {"call", user_call(*with, deserializer)},
        {"variant_path", path},
    }));
  }
  // Kept as a template of its own so that the path can carry the field's span, which places a
  // missing `Deserialize` implementation at the field in the compiler's message.
  static const syntax::Template kDeserializePath{"<#field_ty as _quarm::Deserialize>::deserialize"};
  static const syntax::Template kNewtype{
      "_quarm::__private::Result::map(#deserialize(#deserializer), #variant_path)"};
  return expr_fragment(kNewtype.expand({
      {"deserialize", kDeserializePath.expand({{"field_ty", field_ty}}, field_span(field))},
      {"deserializer", deserializer},
      {"variant_path", path},
  }));
}

}  // namespace quarm::de
