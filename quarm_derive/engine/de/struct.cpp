// Structs with named fields and struct variants: read as a map (or, when
// nothing prevents it, as a sequence in field order).
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

namespace {

// The fields the identifier recognises: neither skipped nor flattened.
Vec<IdentifierEntry> field_entries(Fields fields) {
  Vec<IdentifierEntry> entries;
  // The index counts skipped and flattened fields as well, so that the identifier's variants match
  // the names from field_i_tokens in the map and sequence bodies. If the second of three fields is
  // skipped, the entries are `__field0` and `__field2`.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& attrs = fields[i].attrs;
    if (attrs.skip_deserializing() || attrs.flatten()) continue;
    // Stores a pointer to the alias list inside the field, so the entries must not outlive
    // `fields`.
    entries.push_back({field_i(i), &attrs.aliases()});
  }
  return entries;
}

// Lists the accepted names from the entries for the generated FIELDS constant. A field with
// several aliases adds several strings, so the list can be longer than the number of fields.
TokenStream fields_const(const Vec<IdentifierEntry>& entries) {
  Vec<TokenStream> accepted;
  for (const auto& entry : entries) {
    for (const auto& alias : *entry.aliases) accepted.push_back(string_literal(alias));
  }
  static const syntax::Template kFieldsConst{R"(
    #[doc(hidden)]
    const FIELDS: &'static [&'static str] = &[ #(#accepted),* ];
  )"};
  return kFieldsConst.expand({{"accepted", std::move(accepted)}});
}

// Makes the visitor usable as its own seed. newtype_variant_seed passes the variant's content to a
// seed, and this impl forwards that content to deserialize_map with the same visitor.
TokenStream visitor_seed(const Parameters& params, const SplitGenerics& split) {
  static const syntax::Template kVisitorSeed{R"(
    impl #de_impl_generics _quarm::de::DeserializeSeed<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
        type Value = #this_type #ty_generics;

        fn deserialize<__D>(self, __deserializer: __D) -> _quarm::__private::Result<Self::Value, __D::Error>
        where
            __D: _quarm::Deserializer<#de_lifetime>,
        {
            _quarm::Deserializer::deserialize_map(__deserializer, self)
        }
    }
  )"};
  return kVisitorSeed.expand({
      {"de_impl_generics", split.de_impl_generics},
      {"de_lifetime", params.de_lifetime_tokens},
      {"de_ty_generics", split.de_ty_generics},
      {"where_clause", split.where_clause},
      {"this_type", params.this_type_tokens},
      {"ty_generics", split.ty_generics},
  });
}

// Picks the call that starts deserialization. It must stay in step with deserialize_struct: FIELDS
// exists only without flattening, and the visitor is a seed only for an external variant with
// flattening.
TokenStream dispatch(const StructKind& kind, bool has_flatten, const TokenStream& type_name,
                     const TokenStream& visitor) {
  switch (kind.kind) {
    case StructKind::Plain:
      // With flattening, the full set of keys is not known from this struct alone, so a plain map
      // is requested and no field list is given.
      if (has_flatten) {
        static const syntax::Template kMapDispatch{
            "_quarm::Deserializer::deserialize_map(__deserializer, #visitor)"};
        return kMapDispatch.expand({{"visitor", visitor}});
      } else {
        static const syntax::Template kStructDispatch{
            "_quarm::Deserializer::deserialize_struct(__deserializer, #type_name, FIELDS, "
            "#visitor)"};
        return kStructDispatch.expand({{"type_name", type_name}, {"visitor", visitor}});
      }
    case StructKind::ExternalVariant:
      // struct_variant would need a field list, so a flattened variant is read as a newtype
      // variant whose content is a map.
      if (has_flatten) {
        static const syntax::Template kSeedDispatch{
            "_quarm::de::VariantAccess::newtype_variant_seed(__variant, #visitor)"};
        return kSeedDispatch.expand({{"visitor", visitor}});
      } else {
        static const syntax::Template kStructVariantDispatch{
            "_quarm::de::VariantAccess::struct_variant(__variant, FIELDS, #visitor)"};
        return kStructVariantDispatch.expand({{"visitor", visitor}});
      }
    // These two kinds bring their own deserializer expression, and the form of the content is left
    // to deserialize_any.
    case StructKind::InternalVariant:
    case StructKind::UntaggedVariant:
      break;
  }
  static const syntax::Template kAnyDispatch{
      "_quarm::Deserializer::deserialize_any(#deserializer, #visitor)"};
  return kAnyDispatch.expand({{"deserializer", kind.deserializer}, {"visitor", visitor}});
}

}  // namespace

Fragment deserialize_struct(const Parameters& params, Fields fields,
                            const internals::attr::Container& cattrs, const StructKind& kind) {
  const bool is_plain = kind.kind == StructKind::Plain;
  const bool has_flatten = cattrs.has_flatten();
  const syntax::Ident* variant = is_plain ? nullptr : &*kind.variant;
  const std::string expecting =
      expecting_text(cattrs, params, is_plain ? "struct" : "struct variant", variant);
  const TokenStream type_path = construct_path(params, variant);
  const SplitGenerics& split = params.split;
  const auto entries = field_entries(fields);
  const TokenStream& de_lifetime = params.de_lifetime_tokens;

  TokenStream methods;
  if (kind.kind != StructKind::UntaggedVariant && !has_flatten) {
    static const syntax::Template kVisitSeq{R"(
      #[inline]
      fn visit_seq<__A>(self, #seq_var: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
      where
          __A: _quarm::de::SeqAccess<#de_lifetime>,
      {
          #seq_body
      }
    )"};
    static const syntax::Template kIgnoredVar{"_"};
    static const syntax::Template kSeqVar{"mut __seq"};
    syntax::append(
        methods, kVisitSeq.expand({
                     {"seq_var", entries.empty() ? kIgnoredVar.expand({}) : kSeqVar.expand({})},
                     {"de_lifetime", de_lifetime},
                     {"seq_body", as_stmts(deserialize_seq(type_path, params, fields, true, cattrs,
                                                           expecting))},
                 }));
  }
  static const syntax::Template kVisitMap{R"(
    #[inline]
    fn visit_map<__A>(self, mut __map: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
    where
        __A: _quarm::de::MapAccess<#de_lifetime>,
    {
        #visit_map
    }
  )"};
  syntax::append(methods,
                 kVisitMap.expand({
                     {"de_lifetime", de_lifetime},
                     {"visit_map", as_stmts(deserialize_map(type_path, params, fields, cattrs))},
                 }));

  const bool seed = kind.kind == StructKind::ExternalVariant && has_flatten;
  static const syntax::Template kStruct{R"(
    #field_visitor
    #visitor_struct
    #visitor_impl
    #visitor_seed
    #fields_const
    #dispatch
  )"};
  return block_fragment(kStruct.expand({
      {"field_visitor", deserialize_field_identifier(entries, cattrs)},
      {"visitor_struct", visitor_struct(params, split)},
      {"visitor_impl", visitor_impl(params, split, expecting, std::move(methods))},
      {"visitor_seed", seed ? visitor_seed(params, split) : TokenStream{}},
      {"fields_const", has_flatten ? TokenStream{} : fields_const(entries)},
      {"dispatch", dispatch(kind, has_flatten, string_literal(cattrs.name().deserialize_name()),
                            visitor_expr(params, split))},
  }));
}

}  // namespace quarm::de
