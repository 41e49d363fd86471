// Struct variants with a flattened field: written as a map that the
// flattened values extend (through a local type for external tagging).
#include <utility>

#include "bound.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

// `fields` must already be bound by reference under their member names where this code lands,
// since the templates use those bare names. The same map-writing statements serve each of the
// three taggings; what differs is what surrounds them.
Fragment serialize_struct_variant_with_flatten(const StructVariant& context,
                                               const Parameters& params, Fields fields,
                                               const TokenStream& name) {
  // `serialize_newtype_variant` takes one serializable value, so the map is written by the impl of
  // a local struct that borrows the fields. For fields `a: A, b: B` its data is `(&'__a A, &'__a
  // B,)`; the trailing comma keeps a single field a tuple. `phantom` mentions the enum type so
  // that generic parameters absent from this variant's fields still count as used, which Rust
  // requires of a struct.
  static const syntax::Template kExternallyTagged{R"(
    #[doc(hidden)]
    struct __EnumFlatten #wrapper_generics #where_clause {
        data: (#(&'__a #fields_ty,)*),
        phantom: _quarm::__private::PhantomData<#this_type #ty_generics>,
    }

    impl #wrapper_impl_generics _quarm::Serialize for __EnumFlatten #wrapper_ty_generics #where_clause {
        fn serialize<__S>(&self, __serializer: __S) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            let (#(#members,)*) = self.data;
            let #let_mut __quarm_state = _quarm::Serializer::serialize_map(
                __serializer,
                _quarm::__private::None)?;
            #(#serialize_fields)*
            _quarm::ser::SerializeMap::end(__quarm_state)
        }
    }

    _quarm::Serializer::serialize_newtype_variant(
        __serializer,
        #name,
        #variant_index,
        #variant_name,
        &__EnumFlatten {
            data: (#(#members,)*),
            phantom: _quarm::__private::PhantomData::<#this_type #ty_generics>,
        })
  )"};
  // `mut` is unconditional here because the tag entry is written through the state even when every
  // field is skipped.
  static const syntax::Template kInternallyTagged{R"(
    let mut __quarm_state = _quarm::Serializer::serialize_map(__serializer, _quarm::__private::None)?;
    _quarm::ser::SerializeMap::serialize_entry(&mut __quarm_state, #tag, #variant_name,)?;
    #(#serialize_fields)*
    _quarm::ser::SerializeMap::end(__quarm_state)
  )"};
  static const syntax::Template kUntagged{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_map(__serializer, _quarm::__private::None)?;
    #(#serialize_fields)*
    _quarm::ser::SerializeMap::end(__quarm_state)
  )"};

  // Built once ahead of the switch and moved into whichever template is expanded.
  Statements serialize_fields =
      serialize_struct_visitor(fields, params, true, StructTrait::SerializeMap);
  // If every field is skipped nothing borrows the state mutably, and a `mut` would draw an
  // unused-mut warning in the user's crate.
  TokenStream let_mut = mut_if(any_serialized(fields));
  switch (context.kind) {
    case StructVariant::ExternallyTagged: {
      syntax::Binding::List fields_ty;
      syntax::Binding::List members;
      // Skipped fields are included too. Types and names are pushed in step, so position i of the
      // tuple type matches position i of both the construction and the destructuring inside the
      // generated `serialize`.
      for (const auto& field : fields) {
        fields_ty.push_back(syntax::to_tokens(*field.ty));
        members.push_back(syntax::to_tokens(field.member));
      }
      // The wrapper needs `'__a` for its borrows, so its declaration and impl use these extended
      // generics, while `phantom` keeps the enum's own type arguments.
      const syntax::Generics wrapper_generics = bound::with_lifetime_bound(params.generics, "'__a");
      return block_fragment(kExternallyTagged.expand({
          {"wrapper_generics", syntax::to_tokens(wrapper_generics)},
          {"where_clause", params.split.where_clause},
          {"fields_ty", std::move(fields_ty)},
          {"this_type", params.this_type_tokens},
          {"ty_generics", params.split.ty_generics},
          {"wrapper_impl_generics", syntax::impl_generics_tokens(wrapper_generics)},
          {"wrapper_ty_generics", syntax::type_generics_tokens(wrapper_generics)},
          {"members", std::move(members)},
          {"let_mut", std::move(let_mut)},
          {"serialize_fields", std::move(serialize_fields)},
          {"name", name},
          {"variant_index", context.variant_index},
          {"variant_name", context.variant_name},
      }));
    }
    case StructVariant::InternallyTagged:
      return block_fragment(kInternallyTagged.expand({
          {"tag", context.tag},
          {"variant_name", context.variant_name},
          {"serialize_fields", std::move(serialize_fields)},
      }));
    // Leaves the switch for the final return, which writes the fields with no tag at all.
    case StructVariant::Untagged:
      break;
  }
  return block_fragment(kUntagged.expand(
      {{"let_mut", std::move(let_mut)}, {"serialize_fields", std::move(serialize_fields)}}));
}

}  // namespace quarm::ser
