// `field_identifier` and `variant_identifier` enums: the enum itself is the
// identifier, with an optional catch-all last variant.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

Fragment deserialize_custom_identifier(const Parameters& params, Variants variants,
                                       const internals::attr::Container& cattrs) {
  const bool is_variant = cattrs.identifier() == internals::Identifier::Variant;
  const TokenStream& this_type = params.this_type_tokens;
  const TokenStream& this_value = params.this_value_tokens;

  Variants ordinary = variants;
  Optional<TokenStream> fallthrough;
  Optional<TokenStream> fallthrough_borrowed;
  if (!variants.empty()) {
    const internals::Variant& last = variants.back();
    const TokenStream last_ident = syntax::to_tokens(last.ident);
    if (last.attrs.other()) {
      ordinary = variants.first(variants.size() - 1);
      static const syntax::Template kOther{"_quarm::__private::Ok(#this_value::#last)"};
      fallthrough = kOther.expand({{"this_value", this_value}, {"last", last_ident}});
    } else if (last.style == internals::Style::Newtype) {
      ordinary = variants.first(variants.size() - 1);
      static const syntax::Template kCatchAll{R"(
        _quarm::__private::Result::map(
            _quarm::Deserialize::deserialize(
                _quarm::__private::de::IdentifierDeserializer::from(#value)),
            #this_value::#last)
      )"};
      static const syntax::Template kValue{"__value"};
      static const syntax::Template kBorrowedValue{"_quarm::__private::de::Borrowed(__value)"};
      fallthrough = kCatchAll.expand(
          {{"value", kValue.expand({})}, {"this_value", this_value}, {"last", last_ident}});
      fallthrough_borrowed = kCatchAll.expand(
          {{"value", kBorrowedValue.expand({})}, {"this_value", this_value}, {"last", last_ident}});
    }
  }

  Vec<IdentifierEntry> entries;
  Vec<TokenStream> names;
  for (const auto& variant : ordinary) {
    entries.push_back({variant.ident, &variant.attrs.aliases()});
    for (const auto& alias : variant.attrs.aliases()) names.push_back(string_literal(alias));
  }

  TokenStream names_const;
  if (!fallthrough) {
    static const syntax::Template kVariantsConst{R"(
      #[doc(hidden)]
      const VARIANTS: &'static [&'static str] = &[ #(#names),* ];
    )"};
    static const syntax::Template kFieldsConst{R"(
      #[doc(hidden)]
      const FIELDS: &'static [&'static str] = &[ #(#names),* ];
    )"};
    names_const = (is_variant ? kVariantsConst : kFieldsConst).expand({{"names", names}});
  }

  TokenStream visitor_impl =
      as_stmts(deserialize_identifier(this_value, entries, is_variant, fallthrough,
                                      fallthrough_borrowed, false, cattrs.expecting()));
  const SplitGenerics& split = params.split;

  static const syntax::Template kCustomIdentifier{R"(
    #names_const

    #[doc(hidden)]
    struct __FieldVisitor #de_impl_generics #where_clause {
        marker: _quarm::__private::PhantomData<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData<&#de_lifetime ()>,
    }

    impl #de_impl_generics _quarm::de::Visitor<#de_lifetime> for __FieldVisitor #de_ty_generics #where_clause {
        type Value = #this_type #ty_generics;

        #visitor_impl
    }

    let __visitor = __FieldVisitor {
        marker: _quarm::__private::PhantomData::<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData,
    };
    _quarm::Deserializer::deserialize_identifier(__deserializer, __visitor)
  )"};
  return block_fragment(kCustomIdentifier.expand({
      {"names_const", std::move(names_const)},
      {"de_impl_generics", split.de_impl_generics},
      {"where_clause", split.where_clause},
      {"this_type", this_type},
      {"ty_generics", split.ty_generics},
      {"de_lifetime", params.de_lifetime_tokens},
      {"de_ty_generics", split.de_ty_generics},
      {"visitor_impl", std::move(visitor_impl)},
  }));
}

}  // namespace quarm::de
