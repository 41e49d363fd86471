// Contents of tuple and struct variants, read from the match arm's bindings.
#include <utility>

#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

namespace {

// A field marked both flatten and skip_serializing still counts here, because only the flatten
// flag is read. With no fields the answer is false.
bool has_flatten(Fields fields) {
  for (const auto& field : fields) {
    if (field.attrs.flatten()) return true;
  }
  return false;
}

}  // namespace

// Opens the serializer state, writes the fields in order through serialize_tuple_struct_visitor,
// then ends the state. Any kind other than ExternallyTagged takes the untagged form, where the
// type name, variant name and index do not reach the generated code.
Fragment serialize_tuple_variant(const TupleVariant& context, const Parameters& params,
                                 Fields fields) {
  static const syntax::Template kExternallyTagged{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_tuple_variant(
        __serializer, #type_name, #variant_index, #variant_name, #len)?;
    #(#serialize_stmts)*
    _quarm::ser::SerializeTupleVariant::end(__quarm_state)
  )"};
  static const syntax::Template kUntagged{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_tuple(__serializer, #len)?;
    #(#serialize_stmts)*
    _quarm::ser::SerializeTuple::end(__quarm_state)
  )"};
  const bool external = context.kind == TupleVariant::ExternallyTagged;
  // The trait has to be the one the chosen template opens and ends. The visitor's statements name
  // it in their path, and a state of one kind would not type-check against the methods of the
  // other.
  const TupleTrait trait =
      external ? TupleTrait::SerializeTupleVariant : TupleTrait::SerializeTuple;
  Statements serialize_stmts = serialize_tuple_struct_visitor(fields, params, true, trait);
  // The sum starts from a literal 0 and gains one term for each field that is not skipped. Three
  // fields, the second with skip_serializing and the third with a skip test, give `0 + 1 + if
  // path(binding) { 0 } else { 1 }`, where the binding is number 2, since skipped fields keep
  // their index.
  TokenStream len =
      length_expr({syntax::make_unsuffixed_int(0)}, fields,
                  [](const internals::Field&, std::size_t i) { return field_binding(i); });
  // Field statements borrow `&mut __quarm_state`, so the state needs `mut` only when at least one
  // is emitted. Without any, a `mut` would draw rustc's unused_mut warning.
  TokenStream let_mut = mut_if(any_serialized(fields));
  if (!external) {
    return block_fragment(kUntagged.expand({{"let_mut", std::move(let_mut)},
                                            {"len", std::move(len)},
                                            {"serialize_stmts", std::move(serialize_stmts)}}));
  }
  return block_fragment(kExternallyTagged.expand({
      {"let_mut", std::move(let_mut)},
      {"type_name", context.type_name},
      {"variant_index", context.variant_index},
      {"variant_name", context.variant_name},
      {"len", std::move(len)},
      {"serialize_stmts", std::move(serialize_stmts)},
  }));
}

Fragment serialize_struct_variant(const StructVariant& context, const Parameters& params,
                                  Fields fields, const TokenStream& name) {
  // This has to come first: the templates below announce a field count up front, and length_expr
  // would count a flattened field as a single one, however many entries it writes.
  if (has_flatten(fields))
    return serialize_struct_variant_with_flatten(context, params, fields, name);

  static const syntax::Template kExternallyTagged{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_struct_variant(
        __serializer, #name, #variant_index, #variant_name, #len,)?;
    #(#serialize_fields)*
    _quarm::ser::SerializeStructVariant::end(__quarm_state)
  )"};
  // `let mut` is fixed here because the tag is written through the state even when no field is.
  // The tag goes before the fields and is counted by the `+ 1`, so two plain fields announce `0 +
  // 1 + 1 + 1`, which is 3.
  static const syntax::Template kInternallyTagged{R"(
    let mut __quarm_state = _quarm::Serializer::serialize_struct(__serializer, #name, #len + 1,)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __quarm_state, #tag, #variant_name,)?;
    #(#serialize_fields)*
    _quarm::ser::SerializeStruct::end(__quarm_state)
  )"};
  static const syntax::Template kUntagged{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_struct(__serializer, #name, #len,)?;
    #(#serialize_fields)*
    _quarm::ser::SerializeStruct::end(__quarm_state)
  )"};
  // Internally tagged and untagged variants both open their state with serialize_struct, so they
  // share one trait.
  const StructTrait trait = context.kind == StructVariant::ExternallyTagged
                                ? StructTrait::SerializeStructVariant
                                : StructTrait::SerializeStruct;
  Statements serialize_fields = serialize_struct_visitor(fields, params, true, trait);
  // The skip tests refer to named fields by the field's own name, as the visitor does when is_enum
  // is true, so the index is ignored.
  TokenStream len = length_expr(
      {syntax::make_unsuffixed_int(0)}, fields,
      [](const internals::Field& field, std::size_t) { return syntax::to_tokens(field.member); });
  TokenStream let_mut = mut_if(any_serialized(fields));
  switch (context.kind) {
    case StructVariant::ExternallyTagged:
      return block_fragment(kExternallyTagged.expand({
          {"let_mut", std::move(let_mut)},
          {"name", name},
          {"variant_index", context.variant_index},
          {"variant_name", context.variant_name},
          {"len", std::move(len)},
          {"serialize_fields", std::move(serialize_fields)},
      }));
    case StructVariant::InternallyTagged:
      return block_fragment(kInternallyTagged.expand({
          {"name", name},
          {"len", std::move(len)},
          {"tag", context.tag},
          {"variant_name", context.variant_name},
          {"serialize_fields", std::move(serialize_fields)},
      }));
    // Leaves the switch for the return below, so that the function ends in a return.
    case StructVariant::Untagged:
      break;
  }
  return block_fragment(kUntagged.expand({
      {"let_mut", std::move(let_mut)},
      {"name", name},
      {"len", std::move(len)},
      {"serialize_fields", std::move(serialize_fields)},
  }));
}

}  // namespace quarm::ser
