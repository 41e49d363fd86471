// serialize_with wrappers: a local type that borrows the values and whose
// Serialize implementation calls the user's function.
#include <utility>

#include "bound.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

// The one-value case of wrap_serialize_with. The comma after each item in the template makes
// `values` a one-element tuple, so `self.values.0` works here as well.
TokenStream wrap_serialize_field_with(const Parameters& params, const syntax::Type& field_ty,
                                      const syntax::ExprPath& with, TokenStream field_expr) {
  Vec<TokenStream> exprs;
  exprs.push_back(std::move(field_expr));
  return wrap_serialize_with(params, with, {&field_ty}, std::move(exprs));
}

// field_tys and field_exprs are parallel: entry i of one is the type of entry i of the other, and
// both must have the same length. The result is a block expression that evaluates to a reference
// to the wrapper.
TokenStream wrap_serialize_with(const Parameters& params, const syntax::ExprPath& with,
                                const Vec<const syntax::Type*>& field_tys,
                                Vec<TokenStream> field_exprs) {
  // The `phantom` member names the user's type with all its generics. rustc rejects a struct with
  // an unused type or lifetime parameter, and the field types alone may not mention every one.
  static const syntax::Template kWrapper{R"(
    {
        #[doc(hidden)]
        struct __SerializeWith #wrapper_impl_generics #where_clause {
            values: (#(&'__a #field_tys, )*),
            phantom: _quarm::__private::PhantomData<#this_type #ty_generics>,
        }

        impl #wrapper_impl_generics _quarm::Serialize for __SerializeWith #wrapper_ty_generics #where_clause {
            fn serialize<__S>(&self, __s: __S) -> _quarm::__private::Result<__S::Ok, __S::Error>
            where
                __S: _quarm::Serializer,
            {
                #call
            }
        }

        &__SerializeWith {
            values: (#(#field_exprs, )*),
            phantom: _quarm::__private::PhantomData::<#this_type #ty_generics>,
        }
    }
  )"};
  // Without values no member would use `'__a`, and rustc would reject the unused lifetime, so the
  // wrapper then keeps the type's own generics.
  const syntax::Generics wrapper_generics =
      field_exprs.empty() ? params.generics : bound::with_lifetime_bound(params.generics, "'__a");
  syntax::Binding::List tys;
  for (const syntax::Type* ty : field_tys) tys.push_back(syntax::to_tokens(*ty));
  // The call of the user's function carries the span of the attribute's
  // literal, so that a function of the wrong type is reported there.
  static const syntax::Template kCall{"#with(#(self.values.#field_access, )* __s)"};
  const syntax::Span span = internals::user_path_span(with);
  syntax::Binding::List field_access;
  for (std::size_t i = 0; i < field_exprs.size(); ++i) {
    // Tuple indices must be literals without a suffix. Two values give the call
    // `with(self.values.0, self.values.1, __s)`.
    field_access.push_back({syntax::make_unsuffixed_int(i, span)});
  }
  TokenStream call = kCall.expand(
      {{"with", syntax::to_tokens(with)}, {"field_access", std::move(field_access)}}, span);
  // Only the wrapper is given the extended generics; `ty_generics` belongs to the user's type,
  // which has no `'__a`. field_exprs can be moved here because its size was read above.
  return kWrapper.expand({
      {"wrapper_impl_generics", syntax::impl_generics_tokens(wrapper_generics)},
      {"wrapper_ty_generics", syntax::type_generics_tokens(wrapper_generics)},
      {"where_clause", params.split.where_clause},
      {"field_tys", std::move(tys)},
      {"this_type", params.this_type_tokens},
      {"ty_generics", params.split.ty_generics},
      {"call", std::move(call)},
      {"field_exprs", std::move(field_exprs)},
  });
}

// Hands the whole variant to one user function, with a reference for each field in definition
// order and the serializer last. No field is filtered out, not even one with skip_serializing. A
// variant without fields gives `with(__s)`.
TokenStream wrap_serialize_variant_with(const Parameters& params, const syntax::ExprPath& with,
                                        const internals::Variant& variant) {
  Vec<const syntax::Type*> tys;
  Vec<TokenStream> exprs;
  for (std::size_t i = 0; i < variant.fields.size(); ++i) {
    const internals::Field& field = variant.fields[i];
    tys.push_back(field.ty);
    // Named fields are bound under their own names, unnamed ones under the binding for their
    // position.
    exprs.push_back(field.member.is_named() ? syntax::to_tokens(field.member) : field_binding(i));
  }
  return wrap_serialize_with(params, with, tys, std::move(exprs));
}

}  // namespace quarm::ser
