// Bodies that need no visitor of their own (transparent, `from`,
// `try_from`) and the unit-struct visitor.
#include "base/internal_error.h"
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

namespace {

// The value of a non-transparent field of a transparent struct.
TokenStream transparent_default(const internals::Field& field) {
  // Only the field's own default rule is consulted. Default_ and Path both give a call expression,
  // so the value is computed when the generated reader runs, not while deriving.
  const auto& rule = field.attrs.default_();
  switch (rule.kind) {
    case internals::Default::Default_: {
      static const syntax::Template kDefault{"_quarm::__private::Default::default()"};
      return kDefault.expand({});
    }
    case internals::Default::Path: {
      static const syntax::Template kCall{"#path()"};
      return kCall.expand({{"path", syntax::to_tokens(*rule.path)}});
    }
    case internals::Default::None:
      break;
  }
  // A field with no default rule becomes PhantomData, so the generated struct literal type-checks
  // only if that field really is a PhantomData.
  static const syntax::Template kPhantom{"_quarm::__private::PhantomData"};
  return kPhantom.expand({});
}

}  // namespace

Fragment deserialize_transparent(const internals::Container& cont, const Parameters& params) {
  const auto& fields = cont.data.fields;
  const internals::Field* transparent = fields.begin();
  while (transparent != fields.end() && !transparent->attrs.transparent()) ++transparent;
  if (cont.data.is_enum() || transparent == fields.end()) {
    throw InternalError("transparent container without a transparent field");
  }

  static const syntax::Template kDeserialize{"_quarm::Deserialize::deserialize"};
  static const syntax::Template kCall{"#path(__deserializer)"};
  const auto& with = transparent->attrs.deserialize_with();
  // A call of the user's function points at the attribute.
  TokenStream call =
      with ? syntax::respan(kCall.expand({{"path", syntax::to_tokens(*with)}}),
                            internals::user_path_span(*with))
           : kCall.expand({{"path", kDeserialize.expand({}, field_span(*transparent))}});

  // With the user's function, a value of the wrong type is reported at the
  // attribute too.
  const syntax::Span value_span = with ? internals::user_path_span(*with) : syntax::kCallSite;
  Vec<TokenStream> assigns;
  for (const auto& field : fields) {
    static const syntax::Template kTransparentAssign{"#member: __transparent"};
    static const syntax::Template kDefaultAssign{"#member: #value"};
    const auto member = syntax::to_tokens(field.member);
    assigns.push_back(
        &field == &*transparent
            ? kTransparentAssign.expand({{"member", member}}, value_span)
            : kDefaultAssign.expand({{"member", member}, {"value", transparent_default(field)}}));
  }

  static const syntax::Template kTransparent{R"(
    _quarm::__private::Result::map(#call, |__transparent| #this_value { #(#assigns),* })
  )"};
  return block_fragment(kTransparent.expand({
      {"call", std::move(call)},
      {"this_value", params.this_value_tokens},
      {"assigns", std::move(assigns)},
  }));
}

// A plain map is enough here: From cannot fail, so an error can come only from reading the source
// type.
Fragment deserialize_from(const syntax::Type& type_from) {
  static const syntax::Template kFrom{R"(
    _quarm::__private::Result::map(
        <#type_from as _quarm::Deserialize>::deserialize(__deserializer),
        _quarm::__private::From::from)
  )"};
  return block_fragment(kFrom.expand({{"type_from", syntax::to_tokens(type_from)}}));
}

// The conversion returns a Result of its own, hence and_then instead of map. Error::custom turns
// its failure into the deserializer's error type, so both steps fail with the same type.
Fragment deserialize_try_from(const syntax::Type& type_try_from) {
  static const syntax::Template kTryFrom{R"(
    _quarm::__private::Result::and_then(
        <#type_try_from as _quarm::Deserialize>::deserialize(__deserializer),
        |v| _quarm::__private::TryFrom::try_from(v).map_err(_quarm::de::Error::custom))
  )"};
  return block_fragment(kTryFrom.expand({{"type_try_from", syntax::to_tokens(type_try_from)}}));
}

Fragment deserialize_unit_struct(const Parameters& params,
                                 const internals::attr::Container& cattrs) {
  const std::string expecting = expecting_text(cattrs, params, "unit struct");
  const SplitGenerics& split = params.split;

  static const syntax::Template kVisitUnit{R"(
    #[inline]
    fn visit_unit<__E>(self) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        _quarm::__private::Ok(#this_value)
    }
  )"};
  TokenStream methods = kVisitUnit.expand({{"this_value", params.this_value_tokens}});

  static const syntax::Template kUnitStruct{R"(
    #visitor_struct
    #visitor_impl
    _quarm::Deserializer::deserialize_unit_struct(__deserializer, #type_name, #visitor,)
  )"};
  return block_fragment(kUnitStruct.expand({
      {"visitor_struct", visitor_struct(params, split)},
      {"visitor_impl", visitor_impl(params, split, expecting, std::move(methods))},
      {"type_name", string_literal(cattrs.name().deserialize_name())},
      {"visitor", visitor_expr(params, split)},
  }));
}

}  // namespace quarm::de
