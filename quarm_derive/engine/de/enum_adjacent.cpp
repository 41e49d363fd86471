// Adjacently tagged enums: a struct of two entries, the tag naming the
// variant and the content holding its payload, in either order (or a
// sequence of the two). The payload is read as an untagged variant would be.
#include "de/enum.h"

#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

using internals::Style;

namespace {

// The result when the tag has been read and no content follows: unit
// variants succeed, newtype variants get the runtime's missing-field value,
// all others fail.
TokenStream no_content_result(const Parameters& params, Variants variants,
                              const TokenStream& content,
                              const TokenStream& missing_content_error) {
  Vec<TokenStream> arms;
  bool has_rest = false;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const internals::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    const TokenStream ident = field_i_tokens(i);
    const TokenStream path = variant_path(params, variant.ident);
    if (variant.style == Style::Unit) {
      static const syntax::Template kUnitArm{
          "__Field::#ident => _quarm::__private::Ok(#variant_path),"};
      arms.push_back(kUnitArm.expand({{"ident", ident}, {"variant_path", path}}));
    } else if (variant.style == Style::Newtype && !variant.attrs.deserialize_with()) {
      // The call is spanned by the field's type: a type without Deserialize
      // is reported there, where the content's other reads report it.
      static const syntax::Template kMissingField{"_quarm::__private::de::missing_field(#content)"};
      static const syntax::Template kNewtypeArm{
          "__Field::#ident => #missing_field.map(#variant_path),"};
      arms.push_back(kNewtypeArm.expand({
          {"ident", ident},
          {"missing_field", internals::spanned_by_field_type(
                                kMissingField.expand({{"content", content}}), variant.fields[0])},
          {"variant_path", path},
      }));
    } else {
      has_rest = true;
    }
  }
  if (arms.empty()) return missing_content_error;
  static const syntax::Template kRest{"_ => #missing_content_error"};
  const TokenStream rest =
      has_rest ? kRest.expand({{"missing_content_error", missing_content_error}}) : TokenStream{};
  static const syntax::Template kNoContent{R"(
    match __field {
        #(#arms)*
        #rest
    }
  )"};
  return kNoContent.expand({{"arms", std::move(arms)}, {"rest", std::move(rest)}});
}

}  // namespace

Fragment deserialize_adjacently_tagged_enum(const Parameters& params, Variants variants,
                                            const internals::attr::Container& cattrs,
                                            const std::string& tag_name,
                                            const std::string& content_name) {
  const SplitGenerics& split = params.split;
  const TokenStream tag = string_literal(tag_name);
  const TokenStream content = string_literal(content_name);
  const TokenStream& de_lifetime = params.de_lifetime_tokens;
  const std::string expecting = expecting_text(cattrs, params, "adjacently tagged enum");

  VariantEnum variant_enum = prepare_enum_variant_enum(variants, cattrs);

  const TokenStream deserializer = deserializer_ident();
  Vec<TokenStream> arms = variant_arms(variants, [&](const internals::Variant& variant) {
    return deserialize_untagged_variant(params, variant, cattrs, deserializer);
  });

  static const syntax::Template kTagOrContentVisitor{
      "_quarm::__private::de::TagOrContentFieldVisitor"};
  static const syntax::Template kTagContentOtherVisitor{
      "_quarm::__private::de::TagContentOtherFieldVisitor"};
  const TokenStream key_visitor = cattrs.deny_unknown_fields() ? kTagOrContentVisitor.expand({})
                                                               : kTagContentOtherVisitor.expand({});

  static const syntax::Template kKeySeed{"#key_visitor { tag: #tag, content: #content, }"};
  const TokenStream key_seed =
      kKeySeed.expand({{"key_visitor", key_visitor}, {"tag", tag}, {"content", content}});

  static const syntax::Template kTagSeed{R"(
    _quarm::__private::de::AdjacentlyTaggedEnumVariantSeed::<__Field> {
        enum_name: #own_name,
        variants: VARIANTS,
        fields_enum: _quarm::__private::PhantomData
    }
  )"};
  const TokenStream tag_seed = kTagSeed.expand({{"own_name", string_literal(params.type_name())}});

  static const syntax::Template kMissingContentError{
      "_quarm::__private::Err(<__A::Error as _quarm::de::Error>::missing_field(#content))"};
  const TokenStream missing_content_error = kMissingContentError.expand({{"content", content}});

  TokenStream no_content = no_content_result(params, variants, content, missing_content_error);

  static const syntax::Template kReadKey{
      "_quarm::de::MapAccess::next_key_seed(&mut __map, #key_seed)?"};
  const TokenStream read_key = kReadKey.expand({{"key_seed", key_seed}});

  static const syntax::Template kReadTag{
      "_quarm::de::MapAccess::next_value_seed(&mut __map, #tag_seed)?"};
  TokenStream read_tag = kReadTag.expand({{"tag_seed", tag_seed}});

  // Unless unknown keys are denied, other keys are read and dropped until the
  // tag or the content key.
  static const syntax::Template kSkipOtherKeys{R"({
    let mut __rk : _quarm::__private::Option<_quarm::__private::de::TagOrContentField> = _quarm::__private::None;
    while let _quarm::__private::Some(__k) = #read_key {
        match __k {
            _quarm::__private::de::TagContentOtherField::Other => {
                let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(&mut __map)?;
                continue;
            },
            _quarm::__private::de::TagContentOtherField::Tag => {
                __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag);
                break;
            }
            _quarm::__private::de::TagContentOtherField::Content => {
                __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content);
                break;
            }
        }
    }
    __rk
  })"};
  TokenStream next_known_key =
      cattrs.deny_unknown_fields() ? read_key : kSkipOtherKeys.expand({{"read_key", read_key}});

  static const syntax::Template kFinishKeys{R"(
    match #next_known_key {
        _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag) => {
            _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field(#tag))
        }
        _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content) => {
            _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field(#content))
        }
        _quarm::__private::None => _quarm::__private::Ok(__ret),
    }
  )"};
  TokenStream finish_keys =
      kFinishKeys.expand({{"next_known_key", next_known_key}, {"tag", tag}, {"content", content}});

  static const syntax::Template kNoArms{"match #read_tag {}"};
  static const syntax::Template kContentThenTag{R"(
    let __ret = match #read_tag {
        #(#arms)*
    }?;
    #finish_keys
  )"};
  TokenStream content_then_tag =
      arms.empty() ? kNoArms.expand({{"read_tag", read_tag}})
                   : kContentThenTag.expand(
                         {{"read_tag", read_tag}, {"arms", arms}, {"finish_keys", finish_keys}});

  static const syntax::Template kSeedValue{R"(
    __Seed {
        field: __field,
        marker: _quarm::__private::PhantomData,
        lifetime: _quarm::__private::PhantomData,
    }
  )"};
  TokenStream seed_value = kSeedValue.expand({});

  static const syntax::Template kVisitMap{R"(
    fn visit_map<__A>(self, mut __map: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
    where
        __A: _quarm::de::MapAccess<#de_lifetime>,
    {
        match #next_known_key {
            _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag) => {
                let __field = #read_tag;
                match #next_known_key {
                    _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag) => {
                        _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field(#tag))
                    }
                    _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content) => {
                        let __ret = _quarm::de::MapAccess::next_value_seed(&mut __map, #seed_value)?;
                        #finish_keys
                    }
                    _quarm::__private::None => #no_content
                }
            }
            _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content) => {
                let __content = _quarm::de::MapAccess::next_value::<_quarm::__private::de::Content>(&mut __map)?;
                match #next_known_key {
                    _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag) => {
                        let __deserializer = _quarm::__private::de::ContentDeserializer::<__A::Error>::new(__content);
                        #content_then_tag
                    }
                    _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content) => {
                        _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field(#content))
                    }
                    _quarm::__private::None => {
                        _quarm::__private::Err(<__A::Error as _quarm::de::Error>::missing_field(#tag))
                    }
                }
            }
            _quarm::__private::None => {
                _quarm::__private::Err(<__A::Error as _quarm::de::Error>::missing_field(#tag))
            }
        }
    }

    fn visit_seq<__A>(self, mut __seq: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
    where
        __A: _quarm::de::SeqAccess<#de_lifetime>,
    {
        match _quarm::de::SeqAccess::next_element(&mut __seq)? {
            _quarm::__private::Some(__field) => {
                match _quarm::de::SeqAccess::next_element_seed(&mut __seq, #seed_value,)? {
                    _quarm::__private::Some(__ret) => _quarm::__private::Ok(__ret),
                    _quarm::__private::None => {
                        _quarm::__private::Err(_quarm::de::Error::invalid_length(1, &self))
                    }
                }
            }
            _quarm::__private::None => {
                _quarm::__private::Err(_quarm::de::Error::invalid_length(0, &self))
            }
        }
    }
  )"};
  TokenStream methods = kVisitMap.expand({
      {"de_lifetime", de_lifetime},
      {"next_known_key", std::move(next_known_key)},
      {"read_tag", std::move(read_tag)},
      {"tag", tag},
      {"content", content},
      {"seed_value", std::move(seed_value)},
      {"finish_keys", std::move(finish_keys)},
      {"no_content", std::move(no_content)},
      {"content_then_tag", std::move(content_then_tag)},
  });

  static const syntax::Template kEnum{R"(
    #variant_identifier

    #variants_const

    #[doc(hidden)]
    struct __Seed #de_impl_generics #where_clause {
        field: __Field,
        marker: _quarm::__private::PhantomData<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData<&#de_lifetime ()>,
    }

    impl #de_impl_generics _quarm::de::DeserializeSeed<#de_lifetime> for __Seed #de_ty_generics #where_clause {
        type Value = #this_type #ty_generics;

        fn deserialize<__D>(self, __deserializer: __D) -> _quarm::__private::Result<Self::Value, __D::Error>
        where
            __D: _quarm::Deserializer<#de_lifetime>,
        {
            match self.field {
                #(#arms)*
            }
        }
    }

    #visitor_struct
    #visitor_impl

    #[doc(hidden)]
    const FIELDS: &'static [&'static str] = &[#tag, #content];

    _quarm::Deserializer::deserialize_struct(
        __deserializer,
        #type_name,
        FIELDS,
        #visitor,
    )
  )"};
  return block_fragment(kEnum.expand({
      {"variant_identifier", std::move(variant_enum.variant_identifier)},
      {"variants_const", std::move(variant_enum.variants_const)},
      {"de_impl_generics", split.de_impl_generics},
      {"where_clause", split.where_clause},
      {"this_type", params.this_type_tokens},
      {"ty_generics", split.ty_generics},
      {"de_lifetime", de_lifetime},
      {"de_ty_generics", split.de_ty_generics},
      {"arms", std::move(arms)},
      {"visitor_struct", visitor_struct(params, split)},
      {"visitor_impl", visitor_impl(params, split, expecting, std::move(methods))},
      {"tag", tag},
      {"content", content},
      {"type_name", string_literal(cattrs.name().deserialize_name())},
      {"visitor", visitor_expr(params, split)},
  }));
}

}  // namespace quarm::de
