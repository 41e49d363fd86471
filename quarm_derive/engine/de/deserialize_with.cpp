// The `__DeserializeWith` wrapper: reads a value through a user's
// `deserialize_with` function behind the ordinary Deserialize interface.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

DeserializeWithWrapper wrap_deserialize_with(const Parameters& params, const TokenStream& value_ty,
                                             const syntax::ExprPath& deserialize_with) {
  const SplitGenerics& split = params.split;
  static const syntax::Template kWrapper{R"(
    #[doc(hidden)]
    struct __DeserializeWith #de_impl_generics #where_clause {
        value: #value_ty,
        phantom: _quarm::__private::PhantomData<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData<&#de_lifetime ()>,
    }

    impl #de_impl_generics _quarm::Deserialize<#de_lifetime> for __DeserializeWith #de_ty_generics #where_clause {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<#de_lifetime>,
        {
            _quarm::__private::Ok(__DeserializeWith {
                value: #call,
                phantom: _quarm::__private::PhantomData,
                lifetime: _quarm::__private::PhantomData,
            })
        }
    }
  )"};
  // The call of the user's function carries the span of the attribute's
  // literal, so that a function of the wrong type is reported there.
  static const syntax::Template kCall{"#deserialize_with(__deserializer)?"};
  TokenStream call = kCall.expand({{"deserialize_with", syntax::to_tokens(deserialize_with)}},
                                  internals::user_path_span(deserialize_with));
  static const syntax::Template kWrapperTy{"__DeserializeWith #de_ty_generics"};
  return {
      kWrapper.expand({
          {"de_impl_generics", split.de_impl_generics},
          {"where_clause", split.where_clause},
          {"value_ty", value_ty},
          {"this_type", params.this_type_tokens},
          {"ty_generics", split.ty_generics},
          {"de_lifetime", params.de_lifetime_tokens},
          {"de_ty_generics", split.de_ty_generics},
          {"call", std::move(call)},
      }),
      kWrapperTy.expand({{"de_ty_generics", split.de_ty_generics}}),
  };
}

// The wrapped value has exactly the field's type, so callers can pass the value field on without
// unpacking a tuple.
DeserializeWithWrapper wrap_deserialize_field_with(const Parameters& params,
                                                   const syntax::Type& field_ty,
                                                   const syntax::ExprPath& deserialize_with) {
  return wrap_deserialize_with(params, syntax::to_tokens(field_ty), deserialize_with);
}

}  // namespace quarm::de
