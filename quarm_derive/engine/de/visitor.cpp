// The visitor skeleton that every visitor-based generator emits.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

// Emits the three parts of a generated visitor: the `__Visitor` struct, its Visitor impl, and the
// expression that creates one. The parts refer to each other by that fixed name and by the
// generics in split, so a generator must pass the same params and split to all three and place
// them in one scope. The two PhantomData fields use the type's parameters and the deserializer
// lifetime, because Rust rejects a struct with unused ones.
TokenStream visitor_struct(const Parameters& params, const SplitGenerics& split) {
  static const syntax::Template kVisitorStruct{R"(
    #[doc(hidden)]
    struct __Visitor #de_impl_generics #where_clause {
        marker: _quarm::__private::PhantomData<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData<&#de_lifetime ()>,
    }
  )"};
  return kVisitorStruct.expand({
      {"de_impl_generics", split.de_impl_generics},
      {"where_clause", split.where_clause},
      {"this_type", params.this_type_tokens},
      {"ty_generics", split.ty_generics},
      {"de_lifetime", params.de_lifetime_tokens},
  });
}

TokenStream visitor_impl(const Parameters& params, const SplitGenerics& split,
                         const std::string& expecting, TokenStream&& methods) {
  static const syntax::Template kVisitorImpl{R"(
    impl #de_impl_generics _quarm::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
        type Value = #this_type #ty_generics;

        fn expecting(&self, __formatter: &mut _quarm::__private::Formatter) -> _quarm::__private::fmt::Result {
            _quarm::__private::Formatter::write_str(__formatter, #expecting)
        }

        #methods
    }
  )"};
  return kVisitorImpl.expand({
      {"de_impl_generics", split.de_impl_generics},
      {"de_lifetime", params.de_lifetime_tokens},
      {"de_ty_generics", split.de_ty_generics},
      {"where_clause", split.where_clause},
      {"this_type", params.this_type_tokens},
      {"ty_generics", split.ty_generics},
      {"expecting", string_literal(expecting)},
      {"methods", std::move(methods)},
  });
}

// The marker spells out its type, which fixes the visitor's type arguments; the lifetime field is
// left to inference.
TokenStream visitor_expr(const Parameters& params, const SplitGenerics& split) {
  static const syntax::Template kVisitor{R"(
    __Visitor {
        marker: _quarm::__private::PhantomData::<#this_type #ty_generics>,
        lifetime: _quarm::__private::PhantomData,
    }
  )"};
  return kVisitor.expand({
      {"this_type", params.this_type_tokens},
      {"ty_generics", split.ty_generics},
  });
}

}  // namespace quarm::de
