// Enums: the entry point, the choice of representation, the pieces shared
// by the tagged representations, and the externally tagged representation,
// where the data format carries the variant.
#include "de/enum.h"

#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

using internals::Style;

// Splits the enum at its first untagged variant. Without one, the whole enum goes to the
// representation chosen by the container's tag; otherwise the tagged run becomes one expression
// that the untagged code tries first. For variants A, B and C where just C is untagged, the scan
// stops at 2: A and B are generated together and C is tried after them. An empty variant list
// stops at 0, which equals the size, and takes the homogeneous path.
Fragment deserialize_enum(const Parameters& params, Variants variants,
                          const internals::attr::Container& cattrs) {
  std::size_t first_untagged = 0;
  while (first_untagged < variants.size() && !variants[first_untagged].attrs.untagged()) {
    ++first_untagged;
  }
  if (first_untagged == variants.size()) {
    return deserialize_homogeneous_enum(params, variants, cattrs);
  }
  // An empty tagged run never matches; an enum that explains its errors
  // leaves it out rather than name an attempt that could not succeed.
  if (first_untagged == 0 && cattrs.explain_untagged()) {
    return deserialize_untagged_enum(params, variants, cattrs);
  }
  // Validation guarantees that untagged variants come last, so the tagged
  // run starts at the first variant and keeps its positions.
  TokenStream tagged_attempt =
      as_expr(deserialize_homogeneous_enum(params, variants.first(first_untagged), cattrs));
  // The untagged generator does not number its variants, so it does no harm that the subspan
  // restarts at position 0. With `first_untagged` at 0 and no explained errors, an attempt for the
  // empty run is still passed along.
  return deserialize_untagged_enum_after(params, variants.subspan(first_untagged), cattrs,
                                         std::move(tagged_attempt));
}

// `variants` may be the whole enum, the tagged prefix of a mixed one, or empty, so the generators
// called here must cope with a list that is shorter than the declared enum.
Fragment deserialize_homogeneous_enum(const Parameters& params, Variants variants,
                                      const internals::attr::Container& cattrs) {
  const internals::TagType& tag = cattrs.tag();
  switch (tag.kind) {
    case internals::TagType::External:
      return deserialize_externally_tagged_enum(params, variants, cattrs);
    case internals::TagType::Internal:
      return deserialize_internally_tagged_enum(params, variants, cattrs, tag.tag);
    case internals::TagType::Adjacent:
      return deserialize_adjacently_tagged_enum(params, variants, cattrs, tag.tag, tag.content);
    // Leaves the switch so that the function ends in a return. The switch has no default, which
    // lets the compiler warn when a new tag kind is left unhandled.
    case internals::TagType::None:
      break;
  }
  return deserialize_untagged_enum(params, variants, cattrs);
}

// Produces the `__Field` identifier code and the `VARIANTS` list. Identifiers are numbered by
// position in `variants`, not by the count of kept ones: if the second of three variants is
// skipped, the entries use positions 0 and 2. Code that builds match arms must apply the same skip
// test and numbering, or the generated match names an unknown identifier or misses one.
VariantEnum prepare_enum_variant_enum(Variants variants, const internals::attr::Container& cattrs) {
  Vec<IdentifierEntry> entries;
  Vec<TokenStream> names;
  Optional<TokenStream> other_arm;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const internals::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    // The entry points at the alias list inside the variant's attributes instead of copying it, so
    // `variants` must stay alive until the identifier code has been generated.
    entries.push_back({field_i(i), &variant.attrs.aliases()});
    // `VARIANTS` gets the deserialization name alone; aliases travel through the entry above and
    // are not added to this list.
    names.push_back(string_literal(variant.attrs.name().deserialize_name()));
    // The first variant marked as `other` supplies the fallback arm; a later one does not replace
    // it. The variant still has its normal entry, so the identifier used by the arm exists.
    if (variant.attrs.other() && !other_arm) {
      static const syntax::Template kOtherArm{"_quarm::__private::Ok(__Field::#ident)"};
      other_arm = kOtherArm.expand({{"ident", field_i_tokens(i)}});
    }
  }

  static const syntax::Template kVariantsConst{R"(
    #[doc(hidden)]
    const VARIANTS: &'static [&'static str] = &[ #(#names),* ];
  )"};
  return {
      kVariantsConst.expand({{"names", std::move(names)}}),
      as_stmts(deserialize_generated_identifier(entries, cattrs, true, kNone, other_arm)),
  };
}

// Generates a visitor whose `visit_enum` reads the variant key as a `__Field` and hands the
// remaining access object, `__variant`, to the arm of the variant found. The arm then decides how
// the content is read.
Fragment deserialize_externally_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs) {
  const SplitGenerics& split = params.split;
  const std::string expecting = expecting_text(cattrs, params, "enum");
  VariantEnum variant_enum = prepare_enum_variant_enum(variants, cattrs);

  Vec<TokenStream> arms;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const internals::Variant& variant = variants[i];
    // Repeats the skip test of `prepare_enum_variant_enum`, and `i` still counts skipped variants.
    // With A, a skipped B, and C, the arms use positions 0 and 2, the same two identifiers that
    // were declared, so the generated match stays exhaustive.
    if (variant.attrs.skip_deserializing()) continue;
    static const syntax::Template kArm{"(__Field::#ident, __variant) => #body"};
    arms.push_back(kArm.expand({
        {"ident", field_i_tokens(i)},
        {"body", as_match(deserialize_externally_tagged_variant(params, variant, cattrs))},
    }));
  }

  // Without arms `__Field` has no variants: the empty match is exhaustive
  // and only the error of `variant` can come back.
  static const syntax::Template kImpossible{R"(
    _quarm::__private::Result::map(
        _quarm::de::EnumAccess::variant::<__Field>(__data),
        |(__impossible, _)| match __impossible {})
  )"};
  // The type of the key is inferred here from the `__Field` patterns in the arms. The empty form
  // above has no such pattern and therefore has to name `__Field` in the call.
  static const syntax::Template kMatchVariant{R"(
    match _quarm::de::EnumAccess::variant(__data)? {
        #(#arms)*
    }
  )"};
  // The test is on the arms, not on `variants`, so an enum whose variants are all skipped takes
  // the empty form too. The condition is evaluated before `arms` is moved.
  TokenStream visit_body =
      arms.empty() ? kImpossible.expand({}) : kMatchVariant.expand({{"arms", std::move(arms)}});

  static const syntax::Template kVisitEnum{R"(
    fn visit_enum<__A>(self, __data: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
    where
        __A: _quarm::de::EnumAccess<#de_lifetime>,
    {
        #visit_body
    }
  )"};
  TokenStream visit_enum = kVisitEnum.expand({
      {"de_lifetime", params.de_lifetime_tokens},
      {"visit_body", std::move(visit_body)},
  });

  // The final call has no semicolon, so its result is the value of the block and must stay last.
  // It refers to `VARIANTS` and the visitor by name, which is why both are placed in the same
  // block.
  static const syntax::Template kEnum{R"(
    #variant_identifier

    #visitor_struct
    #visitor_impl

    #variants_const

    _quarm::Deserializer::deserialize_enum(
        __deserializer,
        #type_name,
        VARIANTS,
        #visitor,
    )
  )"};
  return block_fragment(kEnum.expand({
      {"variant_identifier", std::move(variant_enum.variant_identifier)},
      {"visitor_struct", visitor_struct(params, split)},
      {"visitor_impl", visitor_impl(params, split, expecting, std::move(visit_enum))},
      {"variants_const", std::move(variant_enum.variants_const)},
      {"type_name", string_literal(cattrs.name().deserialize_name())},
      {"visitor", visitor_expr(params, split)},
  }));
}

// Yields the right-hand side of one match arm, which has `__variant` in scope. A function given
// for the whole variant takes precedence over the style; otherwise the style selects which access
// method consumes `__variant`.
Fragment deserialize_externally_tagged_variant(const Parameters& params,
                                               const internals::Variant& variant,
                                               const internals::attr::Container& cattrs) {
  if (const auto& path = variant.attrs.deserialize_with()) {
    // The content is read as one newtype value whatever the variant's style. For a variant holding
    // `(u8, String)`, the wrapper is read with that tuple as its value, and the closure spreads
    // the tuple over the variant's fields.
    VariantWithWrapper wrapper = wrap_deserialize_variant_with(params, variant, *path);
    static const syntax::Template kWithVariant{R"(
      #wrapper
      _quarm::__private::Result::map(
          _quarm::de::VariantAccess::newtype_variant::<#wrapper_ty>(__variant),
          #unwrap_closure)
    )"};
    return block_fragment(kWithVariant.expand({
        {"wrapper", std::move(wrapper.wrapper)},
        {"wrapper_ty", std::move(wrapper.wrapper_ty)},
        {"unwrap_closure", std::move(wrapper.unwrap_closure)},
    }));
  }

  switch (variant.style) {
    case Style::Unit: {
      // The variant itself carries no data, but `unit_variant` must still be called: it lets the
      // format report an error when the content is not that of a unit variant.
      static const syntax::Template kUnit{R"(
        _quarm::de::VariantAccess::unit_variant(__variant)?;
        _quarm::__private::Ok(#variant_path)
      )"};
      return block_fragment(kUnit.expand({{"variant_path", variant_path(params, variant.ident)}}));
    }
    case Style::Newtype:
      return deserialize_externally_tagged_newtype_variant(variant.ident, params, variant.fields[0],
                                                           cattrs);
    case Style::Tuple:
      return deserialize_tuple(params, variant.fields, cattrs,
                               TupleKind::external_variant(variant.ident));
    case Style::Struct:
      break;
  }
  return deserialize_struct(params, variant.fields, cattrs,
                            StructKind::external_variant(variant.ident));
}

// Handles the single field in three ways: a skipped field is filled in without being read, a field
// with its own function goes through a wrapper type, and a plain field is read by its type. The
// skip test comes first, so a function on a skipped field is not used.
Fragment deserialize_externally_tagged_newtype_variant(const syntax::Ident& variant_ident,
                                                       const Parameters& params,
                                                       const internals::Field& field,
                                                       const internals::attr::Container& cattrs) {
  const TokenStream path = variant_path(params, variant_ident);
  if (field.attrs.skip_deserializing()) {
    // The field is absent from the data, so the variant is read like a unit variant and its value
    // comes from `expr_is_missing`.
    static const syntax::Template kSkipped{R"(
      _quarm::de::VariantAccess::unit_variant(__variant)?;
      _quarm::__private::Ok(#variant_path(#default_value))
    )"};
    return block_fragment(kSkipped.expand({
        {"variant_path", path},
        {"default_value", as_expr(expr_is_missing(field, cattrs))},
    }));
  }
  if (const auto& with = field.attrs.deserialize_with()) {
    DeserializeWithWrapper wrapper = wrap_deserialize_field_with(params, *field.ty, *with);
    // `newtype_variant` selects what to read by type and has no place for a function, hence the
    // wrapper type. The closure takes the value out of it before building the variant.
    static const syntax::Template kWithField{R"(
      #wrapper
      _quarm::__private::Result::map(
          _quarm::de::VariantAccess::newtype_variant::<#wrapper_ty>(__variant),
          |__wrapper| #variant_path(__wrapper.value))
    )"};
    return block_fragment(kWithField.expand({
        {"wrapper", std::move(wrapper.wrapper)},
        {"wrapper_ty", std::move(wrapper.wrapper_ty)},
        {"variant_path", path},
    }));
  }
  static const syntax::Template kNewtypeVariantCall{
      "_quarm::de::VariantAccess::newtype_variant::<#field_ty>"};
  static const syntax::Template kNewtype{
      "_quarm::__private::Result::map(#newtype_variant(__variant), #variant_path)"};
  // The inner call is expanded separately so that it can carry the field's span: a field type that
  // cannot be deserialized is then reported at the field. The variant path can be passed straight
  // to `map` because a Rust tuple variant is also a constructor function.
  return expr_fragment(kNewtype.expand({
      {"newtype_variant",
       kNewtypeVariantCall.expand({{"field_ty", syntax::to_tokens(*field.ty)}}, field_span(field))},
      {"variant_path", path},
  }));
}

// Treats the variant's fields as one value whose type comes from `variant_field_types`. The
// closure is requested with `true`, since the value arrives inside the wrapper's `value` member.
VariantWithWrapper wrap_deserialize_variant_with(const Parameters& params,
                                                 const internals::Variant& variant,
                                                 const syntax::ExprPath& path) {
  DeserializeWithWrapper wrapper =
      wrap_deserialize_with(params, variant_field_types(variant), path);
  return {std::move(wrapper.wrapper), std::move(wrapper.wrapper_ty),
          unwrap_to_variant_closure(params, variant, true)};
}

// Builds the closure that turns the value of a user's function into the variant. For a variant V
// with fields `x: u8` and `y: String`, the wrapped form is `|__wrap| V { x: __wrap.value.0, y:
// __wrap.value.1 }` with V's full path; the bare form is `|__wrap: (u8, String)| V { x: __wrap.0,
// y: __wrap.1 }`.
TokenStream unwrap_to_variant_closure(const Parameters& params, const internals::Variant& variant,
                                      bool wrapped) {
  static const syntax::Template kWrappedParam{"__wrap"};
  static const syntax::Template kWrappedValue{"__wrap.value"};
  // The bare parameter states its type, which ties the result of the user's function to the
  // variant's field types. The wrapped parameter gets its type from the wrapper.
  static const syntax::Template kBareParam{"__wrap: #field_tys"};
  static const syntax::Template kBareValue{"__wrap"};
  const TokenStream wrap_param =
      wrapped ? kWrappedParam.expand({})
              : kBareParam.expand({{"field_tys", variant_field_types(variant)}});
  const TokenStream wrap_value = wrapped ? kWrappedValue.expand({}) : kBareValue.expand({});
  const TokenStream path = variant_path(params, variant.ident);

  Vec<TokenStream> positions;
  Vec<TokenStream> members;
  for (std::size_t i = 0; i < variant.fields.size(); ++i) {
    // A tuple index in Rust must be a plain integer such as `.0`; a literal with a type suffix
    // would not compile there.
    positions.push_back({syntax::make_unsuffixed_int(i)});
    members.push_back(syntax::to_tokens(variant.fields[i].member));
  }

  switch (variant.style) {
    case Style::Struct:
      // One field type in parentheses is just that type in Rust, not a one-element tuple, so the
      // value is used whole and `.0` would be wrong. Zero fields take the other branch, where the
      // repetition expands to nothing and leaves empty braces.
      if (variant.fields.size() == 1) {
        static const syntax::Template kOneField{
            "|#wrap_param| #variant_path { #member: #wrap_value }"};
        return kOneField.expand({{"wrap_param", wrap_param},
                                 {"variant_path", path},
                                 {"member", syntax::to_tokens(variant.fields[0].member)},
                                 {"wrap_value", wrap_value}});
      } else {
        static const syntax::Template kFields{
            "|#wrap_param| #variant_path { #(#members: #wrap_value.#positions),* }"};
        return kFields.expand({{"wrap_param", wrap_param},
                               {"variant_path", path},
                               {"members", std::move(members)},
                               {"wrap_value", wrap_value},
                               {"positions", std::move(positions)}});
      }
    case Style::Tuple: {
      static const syntax::Template kTuple{
          "|#wrap_param| #variant_path(#(#wrap_value.#positions),*)"};
      return kTuple.expand({{"wrap_param", wrap_param},
                            {"variant_path", path},
                            {"wrap_value", wrap_value},
                            {"positions", std::move(positions)}});
    }
    case Style::Newtype: {
      static const syntax::Template kNewtype{"|#wrap_param| #variant_path(#wrap_value)"};
      return kNewtype.expand(
          {{"wrap_param", wrap_param}, {"variant_path", path}, {"wrap_value", wrap_value}});
    }
    case Style::Unit:
      break;
  }
  // The closure keeps its parameter although the value is unused, because `map` passes it one
  // argument.
  static const syntax::Template kUnit{"|#wrap_param| #variant_path"};
  return kUnit.expand({{"wrap_param", wrap_param}, {"variant_path", path}});
}

// Builds the arms for a match on `__Field`, with the position numbering and skip test of
// `prepare_enum_variant_enum`. `body` is called during the loop, once for each kept variant, and
// is not stored, so a lambda that captures locals by reference is fine.
Vec<TokenStream> variant_arms(Variants variants,
                              const FunctionRef<Fragment(const internals::Variant&)>& body) {
  Vec<TokenStream> arms;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const internals::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    static const syntax::Template kArm{"__Field::#ident => #body"};
    arms.push_back(kArm.expand({
        {"ident", field_i_tokens(i)},
        {"body", as_match(body(variant))},
    }));
  }
  return arms;
}

// The generated code rebinds this name with `let` once the input is buffered, so the same tokens
// mean the original deserializer before that statement and the buffered one after it.
TokenStream deserializer_ident() {
  static const syntax::Template kDeserializer{"__deserializer"};
  return kDeserializer.expand({});
}

// Uses the variant's Rust identifier, not its deserialization name, because the result must
// compile as a path.
TokenStream variant_path(const Parameters& params, const syntax::Ident& variant_ident) {
  static const syntax::Template kVariantPath{"#this_value::#variant_ident"};
  return kVariantPath.expand({{"this_value", params.this_value_tokens},
                              {"variant_ident", syntax::to_tokens(variant_ident)}});
}

// Gives `()` for no fields, `(T)` for one, which Rust reads as plain `T`, and `(T, U)` for two.
// `unwrap_to_variant_closure` depends on this when it decides whether to index into the value.
TokenStream variant_field_types(const internals::Variant& variant) {
  Vec<TokenStream> types;
  for (const auto& field : variant.fields) types.push_back(syntax::to_tokens(*field.ty));
  static const syntax::Template kFieldTypes{"(#(#types),*)"};
  return kFieldTypes.expand({{"types", std::move(types)}});
}

// The result is placed right after the variant's path in the unit templates. A true unit variant
// adds nothing and stays `V`; a newtype with a skipped field becomes `V(default)`. Callers reach
// this through `effective_style`, so a field found here is a skipped one.
TokenStream skipped_newtype_default(const internals::Variant& variant,
                                    const internals::attr::Container& cattrs) {
  if (variant.fields.empty()) return {};
  static const syntax::Template kDefault{"(#missing)"};
  return kDefault.expand({{"missing", as_expr(expr_is_missing(variant.fields[0], cattrs))}});
}

}  // namespace quarm::de
