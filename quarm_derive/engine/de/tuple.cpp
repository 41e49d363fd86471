// Tuple structs, newtype structs and tuple variants: fields without names.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

// Generates the Deserialize body for types whose fields have no names. deserialize_tuple collects
// the visitor's methods, wraps them in the visitor struct and impl, and ends with the call that
// hands the visitor to the deserializer. A plain struct with one field also gets
// visit_newtype_struct from deserialize_newtype_struct, next to the visit_seq that all forms have.
// TupleKind decides the wording of the error text, the constructed path and the final call.
TokenStream deserialize_newtype_struct(const TokenStream& type_path, const Parameters& params,
                                       const internals::Field& field) {
  const TokenStream field_ty = syntax::to_tokens(*field.ty);
  static const syntax::Template kCall{"#path(__e)?"};
  static const syntax::Template kDeserializePath{"<#field_ty as _quarm::Deserialize>::deserialize"};
  const auto& with = field.attrs.deserialize_with();
  // A custom function path replaces the trait call, and both are called the same way with `__e`.
  // Only the trait path is expanded with the field's span, which ties those tokens to the field in
  // the user's source.
  TokenStream value = kCall.expand(
      {{"path", with ? syntax::to_tokens(*with)
                     : kDeserializePath.expand({{"field_ty", field_ty}}, field_span(field))}});

  static const syntax::Template kNewtypeResult{"#type_path(__field0)"};
  // The conversion has to wrap the constructed value before the template puts it in `Ok`, because
  // `Self::Value` is the real type and not the local one.
  TokenStream result =
      convert_from_local(params, kNewtypeResult.expand({{"type_path", type_path}}));

  static const syntax::Template kVisitNewtype{R"(
    #[inline]
    fn visit_newtype_struct<__E>(self, __e: __E) -> _quarm::__private::Result<Self::Value, __E::Error>
    where
        __E: _quarm::Deserializer<#de_lifetime>,
    {
        let __field0: #field_ty = #value;
        _quarm::__private::Ok(#result)
    }
  )"};
  return kVisitNewtype.expand({
      {"de_lifetime", params.de_lifetime_tokens},
      {"field_ty", field_ty},
      {"value", std::move(value)},
      {"result", std::move(result)},
  });
}

Fragment deserialize_tuple(const Parameters& params, Fields fields,
                           const internals::attr::Container& cattrs, const TupleKind& kind) {
  std::size_t field_count = 0;
  for (const auto& field : fields) {
    if (!field.attrs.skip_deserializing()) ++field_count;
  }
  const bool is_plain = kind.kind == TupleKind::Plain;
  const bool is_newtype = is_plain && fields.size() == 1;
  const syntax::Ident* variant = is_plain ? nullptr : &*kind.variant;

  const std::string expecting =
      expecting_text(cattrs, params, is_plain ? "tuple struct" : "tuple variant", variant);
  const TokenStream type_path = construct_path(params, variant);
  const SplitGenerics& split = params.split;

  TokenStream methods;
  if (is_newtype) syntax::append(methods, deserialize_newtype_struct(type_path, params, fields[0]));
  static const syntax::Template kVisitSeq{R"(
    #[inline]
    fn visit_seq<__A>(self, #visitor_var: __A) -> _quarm::__private::Result<Self::Value, __A::Error>
    where
        __A: _quarm::de::SeqAccess<#de_lifetime>,
    {
        #visit_seq
    }
  )"};
  static const syntax::Template kIgnoredVar{"_"};
  static const syntax::Template kSeqVar{"mut __seq"};
  syntax::append(
      methods, kVisitSeq.expand({
                   {"visitor_var", field_count == 0 ? kIgnoredVar.expand({}) : kSeqVar.expand({})},
                   {"de_lifetime", params.de_lifetime_tokens},
                   {"visit_seq",
                    as_stmts(deserialize_seq(type_path, params, fields, false, cattrs, expecting))},
               }));

  const TokenStream visitor = visitor_expr(params, split);
  const TokenStream type_name = string_literal(cattrs.name().deserialize_name());
  const TokenStream count = suffixed(field_count, "usize");
  TokenStream dispatch;
  switch (kind.kind) {
    case TupleKind::Plain:
      if (is_newtype) {
        static const syntax::Template kNewtypeDispatch{
            "_quarm::Deserializer::deserialize_newtype_struct(__deserializer, #type_name, "
            "#visitor)"};
        dispatch = kNewtypeDispatch.expand({{"type_name", type_name}, {"visitor", visitor}});
      } else {
        static const syntax::Template kTupleStructDispatch{
            "_quarm::Deserializer::deserialize_tuple_struct(__deserializer, #type_name, "
            "#field_count, #visitor)"};
        dispatch = kTupleStructDispatch.expand(
            {{"type_name", type_name}, {"field_count", count}, {"visitor", visitor}});
      }
      break;
    case TupleKind::ExternalVariant: {
      static const syntax::Template kTupleVariantDispatch{
          "_quarm::de::VariantAccess::tuple_variant(__variant, #field_count, #visitor)"};
      dispatch = kTupleVariantDispatch.expand({{"field_count", count}, {"visitor", visitor}});
      break;
    }
    case TupleKind::UntaggedVariant: {
      static const syntax::Template kUntaggedDispatch{
          "_quarm::Deserializer::deserialize_tuple(#deserializer, #field_count, #visitor)"};
      dispatch = kUntaggedDispatch.expand(
          {{"deserializer", kind.deserializer}, {"field_count", count}, {"visitor", visitor}});
      break;
    }
  }

  static const syntax::Template kTuple{R"(
    #visitor_struct
    #visitor_impl
    #dispatch
  )"};
  return block_fragment(kTuple.expand({
      {"visitor_struct", visitor_struct(params, split)},
      {"visitor_impl", visitor_impl(params, split, expecting, std::move(methods))},
      {"dispatch", std::move(dispatch)},
  }));
}

}  // namespace quarm::de
