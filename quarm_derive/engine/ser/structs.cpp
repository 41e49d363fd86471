// Bodies of structs with fields: newtype, tuple, and named fields written as
// a struct or, when a field is flattened, as a map.
#include <cstdint>
#include <limits>
#include <utility>

#include "base/internal_error.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

namespace {

// Uses the serialize-side name from the attributes, which can differ from the Rust identifier.
TokenStream type_name_of(const internals::attr::Container& cattrs) {
  return string_literal(cattrs.name().serialize_name());
}

// The number of entries is passed to the serializer up front, so the length expression has to
// agree with the tag and field statements that follow it.
Fragment serialize_struct_as_struct(const Parameters& params, Fields fields,
                                    const internals::attr::Container& cattrs) {
  static const syntax::Template kStruct{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_struct(__serializer, #type_name, #len)?;
    #tag_field
    #(#serialize_fields)*
    _quarm::ser::SerializeStruct::end(__quarm_state)
  )"};
  Statements serialize_fields =
      serialize_struct_visitor(fields, params, false, StructTrait::SerializeStruct);
  TokenStream tag_field = serialize_struct_tag_field(cattrs, StructTrait::SerializeStruct);
  // Recorded while `tag_field` is still intact, since it is moved into the template below.
  const bool tag_field_exists = !tag_field.empty();
  // The tag counts as one entry: the sum starts from `true as usize`, which is 1, or from `false
  // as usize`, which is 0 without a tag.
  TokenStream start = {syntax::make_ident(tag_field_exists ? "true" : "false"),
                       syntax::make_ident("as"), syntax::make_ident("usize")};
  TokenStream len =
      length_expr(std::move(start), fields, [&](const internals::Field& field, std::size_t) {
        return get_member(params, field, field.member);
      });
  // Both the tag and the fields are written through `&mut __quarm_state`, so either one alone
  // makes `mut` necessary.
  return block_fragment(kStruct.expand({
      {"let_mut", mut_if(any_serialized(fields) || tag_field_exists)},
      {"type_name", type_name_of(cattrs)},
      {"len", std::move(len)},
      {"tag_field", std::move(tag_field)},
      {"serialize_fields", std::move(serialize_fields)},
  }));
}

// Passes `None` as the map length because the number of entries a flattened value adds is not
// known when the map is opened. Hence no length expression is built here, unlike the struct form.
Fragment serialize_struct_as_map(const Parameters& params, Fields fields,
                                 const internals::attr::Container& cattrs) {
  static const syntax::Template kMap{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_map(__serializer, _quarm::__private::None)?;
    #tag_field
    #(#serialize_fields)*
    _quarm::ser::SerializeMap::end(__quarm_state)
  )"};
  Statements serialize_fields =
      serialize_struct_visitor(fields, params, false, StructTrait::SerializeMap);
  TokenStream tag_field = serialize_struct_tag_field(cattrs, StructTrait::SerializeMap);
  // Has to be evaluated before `tag_field` is moved from.
  const bool let_mut = any_serialized(fields) || !tag_field.empty();
  return block_fragment(kMap.expand({
      {"let_mut", mut_if(let_mut)},
      {"tag_field", std::move(tag_field)},
      {"serialize_fields", std::move(serialize_fields)},
  }));
}

}  // namespace

Fragment serialize_newtype_struct(const Parameters& params, const internals::Field& field,
                                  const internals::attr::Container& cattrs) {
  static const syntax::Template kFunc{"_quarm::Serializer::serialize_newtype_struct"};
  static const syntax::Template kNewtype{"#func(__serializer, #type_name, #field_expr)"};
  TokenStream field_expr = get_member(params, field, positional_member(0));
  if (const auto& with = field.attrs.serialize_with()) {
    field_expr = wrap_serialize_field_with(params, *field.ty, *with, std::move(field_expr));
  } else {
    field_expr = internals::spanned_by_field(std::move(field_expr), field);
  }
  return expr_fragment(kNewtype.expand({
      {"func", kFunc.expand({}, field_span(field))},
      {"type_name", type_name_of(cattrs)},
      {"field_expr", std::move(field_expr)},
  }));
}

// Writes no tag, so the length starts from a plain 0 and `mut` depends on the fields alone.
Fragment serialize_tuple_struct(const Parameters& params, Fields fields,
                                const internals::attr::Container& cattrs) {
  static const syntax::Template kTupleStruct{R"(
    let #let_mut __quarm_state = _quarm::Serializer::serialize_tuple_struct(__serializer, #type_name, #len)?;
    #(#serialize_stmts)*
    _quarm::ser::SerializeTupleStruct::end(__quarm_state)
  )"};
  Statements serialize_stmts =
      serialize_tuple_struct_visitor(fields, params, false, TupleTrait::SerializeTupleStruct);
  // The index handed to the callback becomes the member itself, so it must be the field's position
  // in the declaration. With the first of two fields skipped, the second is still `self.1`.
  TokenStream len = length_expr({syntax::make_unsuffixed_int(0)}, fields,
                                [&](const internals::Field& field, std::size_t i) {
                                  return get_member(params, field, positional_member(i));
                                });
  return block_fragment(kTupleStruct.expand({
      {"let_mut", mut_if(any_serialized(fields))},
      {"type_name", type_name_of(cattrs)},
      {"len", std::move(len)},
      {"serialize_stmts", std::move(serialize_stmts)},
  }));
}

// Up to 4294967295 fields pass, the largest 32-bit count; one more throws. A single flattened
// field switches the whole struct to the map form, so its plain fields become map entries too.
Fragment serialize_struct(const Parameters& params, Fields fields,
                          const internals::attr::Container& cattrs) {
  if (fields.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw InternalError("too many fields in a struct");
  }
  if (cattrs.has_flatten()) return serialize_struct_as_map(params, fields, cattrs);
  return serialize_struct_as_struct(params, fields, cattrs);
}

// An empty result means there is no tag, and both struct forms rely on that when they work out
// `mut` or the length. `trait` must match how `__quarm_state` was opened, because it selects the
// function that writes the entry. For a struct named `S` with tag `t`, the statement passes `"t"`
// as the key and `"S"` as the value.
TokenStream serialize_struct_tag_field(const internals::attr::Container& cattrs,
                                       StructTrait trait) {
  static const syntax::Template kTagField{"#func(&mut __quarm_state, #tag, #type_name)?;"};
  const auto& tag = cattrs.tag();
  // Any other kind of tagging adds nothing inside the struct itself.
  if (tag.kind != internals::TagType::Internal) return {};
  return kTagField.expand({
      {"func", serialize_field(trait, syntax::kCallSite)},
      {"tag", string_literal(tag.tag)},
      {"type_name", type_name_of(cattrs)},
  });
}

}  // namespace quarm::ser
