// Adjacently tagged variants: a two-entry struct holding the tag record and
// the content, the content written through a local type that borrows the
// variant's fields.
#include <utility>

#include "bound.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

namespace {

// The bindings of the arm by the declared style: `__field0`... or the names.
syntax::Binding::List arm_bindings(const internals::Variant& variant) {
  syntax::Binding::List out;
  for (std::size_t i = 0; i < variant.fields.size(); ++i) {
    // These names must equal the ones that variant_pattern in enums.cpp binds, since the generated
    // code refers to them. The declared style decides, not the effective one, so a skipped field
    // keeps its place in the list.
    out.push_back(variant.style == internals::Style::Struct
                      ? syntax::to_tokens(variant.fields[i].member)
                      : field_binding(i));
  }
  return out;
}

}  // namespace

Fragment serialize_adjacently_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             const internals::attr::Container& cattrs,
                                             std::uint32_t variant_index, const std::string& tag,
                                             const std::string& content) {
  static const syntax::Template kSerializeVariant{R"(
    &_quarm::__private::ser::AdjacentlyTaggedEnumVariant {
        enum_name: #type_name,
        variant_index: #variant_index,
        variant_name: #variant_name,
    }
  )"};
  static const syntax::Template kWith{"_quarm::Serialize::serialize(#ser, __serializer)"};
  static const syntax::Template kUnit{R"(
    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, #type_name, 1)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, #tag, #serialize_variant)?;
    _quarm::ser::SerializeStruct::end(__struct)
  )"};
  static const syntax::Template kFieldFunc{"_quarm::ser::SerializeStruct::serialize_field"};
  static const syntax::Template kNewtype{R"(
    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, #type_name, 2)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, #tag, #serialize_variant)?;
    #func(&mut __struct, #content, #field_expr)?;
    _quarm::ser::SerializeStruct::end(__struct)
  )"};
  static const syntax::Template kAdjacentlyTagged{R"(
    #[doc(hidden)]
    struct __AdjacentlyTagged #wrapper_generics #where_clause {
        data: (#(&'__a #fields_ty,)*),
        phantom: _quarm::__private::PhantomData<#this_type #ty_generics>,
    }

    impl #wrapper_impl_generics _quarm::Serialize for __AdjacentlyTagged #wrapper_ty_generics #where_clause {
        fn serialize<__S>(&self, __serializer: __S) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            #[allow(unused_variables)]
            let (#(#fields_ident,)*) = self.data;
            #inner
        }
    }

    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, #type_name, 2)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, #tag, #serialize_variant)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, #content, &__AdjacentlyTagged {
        data: (#(#fields_ident,)*),
        phantom: _quarm::__private::PhantomData::<#this_type #ty_generics>,
    })?;
    _quarm::ser::SerializeStruct::end(__struct)
  )"};

  TokenStream type_name = string_literal(cattrs.name().serialize_name());
  TokenStream variant_name = string_literal(variant.attrs.name().serialize_name());
  TokenStream tag_literal = string_literal(tag);
  TokenStream content_literal = string_literal(content);
  TokenStream serialize_variant = kSerializeVariant.expand({
      {"type_name", type_name},
      {"variant_index", {syntax::make_suffixed_int(variant_index, "u32")}},
      {"variant_name", variant_name},
  });

  Fragment inner;
  if (const auto& with = variant.attrs.serialize_with()) {
    inner =
        expr_fragment(kWith.expand({{"ser", wrap_serialize_variant_with(params, *with, variant)}}));
  } else {
    switch (effective_style(variant)) {
      case internals::Style::Unit:
        return block_fragment(kUnit.expand({{"type_name", std::move(type_name)},
                                            {"tag", std::move(tag_literal)},
                                            {"serialize_variant", std::move(serialize_variant)}}));
      case internals::Style::Newtype: {
        const internals::Field& field = variant.fields[0];
        TokenStream field_expr = field_binding(0);
        if (const auto& field_with = field.attrs.serialize_with()) {
          field_expr =
              wrap_serialize_field_with(params, *field.ty, *field_with, std::move(field_expr));
        } else {
          field_expr = internals::spanned_by_field(std::move(field_expr), field);
        }
        return block_fragment(kNewtype.expand({
            {"type_name", std::move(type_name)},
            {"tag", std::move(tag_literal)},
            {"serialize_variant", std::move(serialize_variant)},
            {"func", kFieldFunc.expand({}, field_span(field))},
            {"content", std::move(content_literal)},
            {"field_expr", std::move(field_expr)},
        }));
      }
      case internals::Style::Tuple:
        inner = serialize_tuple_variant({}, params, variant.fields);
        break;
      case internals::Style::Struct:
        inner = serialize_struct_variant({}, params, variant.fields, variant_name);
        break;
    }
  }

  syntax::Binding::List fields_ident = arm_bindings(variant);
  syntax::Binding::List fields_ty;
  for (const auto& field : variant.fields) fields_ty.push_back(syntax::to_tokens(*field.ty));
  const syntax::Generics wrapper_generics =
      fields_ident.empty() ? params.generics : bound::with_lifetime_bound(params.generics, "'__a");
  return block_fragment(kAdjacentlyTagged.expand({
      {"wrapper_generics", syntax::to_tokens(wrapper_generics)},
      {"where_clause", params.split.where_clause},
      {"fields_ty", std::move(fields_ty)},
      {"this_type", params.this_type_tokens},
      {"ty_generics", params.split.ty_generics},
      {"wrapper_impl_generics", syntax::impl_generics_tokens(wrapper_generics)},
      {"wrapper_ty_generics", syntax::type_generics_tokens(wrapper_generics)},
      {"fields_ident", std::move(fields_ident)},
      {"inner", as_stmts(std::move(inner))},
      {"type_name", std::move(type_name)},
      {"tag", std::move(tag_literal)},
      {"serialize_variant", std::move(serialize_variant)},
      {"content", std::move(content_literal)},
  }));
}

}  // namespace quarm::ser
