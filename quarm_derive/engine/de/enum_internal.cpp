// Internally tagged enums: the variant's name is an entry of the map that
// also holds the variant's fields. The runtime splits off the tag and
// buffers the rest, from which the selected variant is read.
#include "de/enum.h"

#include "base/internal_error.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

using internals::Style;

// The generated code reads the whole input first and then matches on the tag. The arms are built
// with the name `__deserializer`, which by then is bound to the buffered content because the
// second `let` stands before the match. Moving that `let` below the match would make the arms use
// the original deserializer, already consumed by `deserialize_any`.
Fragment deserialize_internally_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs,
                                            const std::string& tag) {
  VariantEnum variant_enum = prepare_enum_variant_enum(variants, cattrs);

  const TokenStream deserializer = deserializer_ident();
  Vec<TokenStream> arms = variant_arms(variants, [&](const internals::Variant& variant) {
    return deserialize_internally_tagged_variant(params, variant, cattrs, deserializer);
  });

  const std::string expecting = expecting_text(cattrs, params, "internally tagged enum");

  static const syntax::Template kEnum{R"(
    #variant_identifier

    #variants_const

    let (__tag, __content) = _quarm::Deserializer::deserialize_any(
        __deserializer,
        _quarm::__private::de::TaggedContentVisitor::<__Field>::new(#tag, #expecting))?;
    let __deserializer = _quarm::__private::de::ContentDeserializer::<__D::Error>::new(__content);

    match __tag {
        #(#arms)*
    }
  )"};
  return block_fragment(kEnum.expand({
      {"variant_identifier", std::move(variant_enum.variant_identifier)},
      {"variants_const", std::move(variant_enum.variants_const)},
      {"tag", string_literal(tag)},
      {"expecting", string_literal(expecting)},
      {"arms", std::move(arms)},
  }));
}

// Once the tag is removed, a newtype or a variant with its own function just needs a deserializer,
// so both reuse the untagged generators. Unit and struct variants have forms of their own here.
Fragment deserialize_internally_tagged_variant(const Parameters& params,
                                               const internals::Variant& variant,
                                               const internals::attr::Container& cattrs,
                                               const TokenStream& deserializer) {
  if (variant.attrs.deserialize_with()) {
    return deserialize_untagged_variant(params, variant, cattrs, deserializer);
  }
  // The effective style sends a newtype with a skipped field to the unit case, where its value is
  // filled in.
  switch (effective_style(variant)) {
    case Style::Unit: {
      // The remaining content is still passed to a visitor, so unsuitable content can be rejected.
      // The `?` may leave the function at once, since the tag has already settled the variant and
      // no other is tried.
      static const syntax::Template kUnit{R"(
        _quarm::Deserializer::deserialize_any(
            #deserializer,
            _quarm::__private::de::InternallyTaggedUnitVisitor::new(#type_name, #variant_name))?;
        _quarm::__private::Ok(#variant_path #default_value)
      )"};
      return block_fragment(kUnit.expand({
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
    case Style::Struct:
      return deserialize_struct(params, variant.fields, cattrs,
                                StructKind::internal_variant(variant.ident, deserializer));
    // A tuple has no keys that could share a map with the tag, so such a variant should have been
    // rejected earlier and ends in the internal error. A tuple variant with its own function has
    // already returned above.
    case Style::Tuple:
      break;
  }
  throw InternalError("checked in quarm_derive_internals");
}

}  // namespace quarm::de
