// Bodies of enums: one match arm per variant, written in the enum's
// representation (externally, internally or adjacently tagged, untagged).
#include <cstdint>
#include <limits>
#include <utility>

#include "base/internal_error.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

namespace {

// Writes an enum as one match on the value, with serialize_enum building an arm for each variant.
// For each one serialize_variant either emits an error arm or picks a representation, then joins
// the resulting body to a pattern. The bodies refer to fields by the names that variant_pattern
// binds, so the two must agree. Inside a representation, a variant's serialize_with is tested
// first and treats the variant as one value; otherwise the effective style decides. Patterns use
// the declared style instead, because they must match the real type.
TokenStream variant_index_literal(std::uint32_t index) {
  return {syntax::make_suffixed_int(index, "u32")};
}

// This is the name after renaming, the one that goes into the output. Messages use the Rust
// identifier instead.
TokenStream variant_name_of(const internals::Variant& variant) {
  return string_literal(variant.attrs.name().serialize_name());
}

// The field's expression in an arm for a newtype variant: its binding, or
// the serialize_with wrapper around it.
TokenStream newtype_field_expr(const Parameters& params, const internals::Field& field) {
  if (const auto& with = field.attrs.serialize_with()) {
    return wrap_serialize_field_with(params, *field.ty, *with, field_binding(0));
  }
  return internals::spanned_by_field(field_binding(0), field);
}

// The arm of a variant that cannot be serialized: an error at run time.
TokenStream skipped_variant_arm(const Parameters& params, const internals::Variant& variant) {
  // Keeps the match exhaustive although the variant has no body. The error goes through the
  // serializer's own error type, so the caller sees an ordinary failure rather than a panic.
  static const syntax::Template kArm{
      "#this_value::#variant_ident #fields_pat => "
      "_quarm::__private::Err(_quarm::ser::Error::custom(#skipped_msg)),"};
  static const syntax::Template kTuplePat{"(..)"};
  static const syntax::Template kStructPat{"{ .. }"};
  // The rest patterns match any number of fields and bind none, so no unused bindings arise. A
  // unit variant takes no pattern after its path.
  TokenStream fields_pat = variant.style == internals::Style::Unit     ? TokenStream{}
                           : variant.style == internals::Style::Struct ? kStructPat.expand({})
                                                                       : kTuplePat.expand({});
  // For variant `B` of type `E` this reads "the enum variant E::B cannot be serialized".
  std::string message = "the enum variant ";
  message += params.type_name();
  message += "::";
  message += variant.ident.name;
  message += " cannot be serialized";
  return kArm.expand({
      {"this_value", params.this_value_tokens},
      {"variant_ident", syntax::to_tokens(variant.ident)},
      {"fields_pat", std::move(fields_pat)},
      {"skipped_msg", string_literal(message)},
  });
}

// The arm's pattern, by the declared style: fields bound by reference.
TokenStream variant_pattern(const Parameters& params, const internals::Variant& variant) {
  // For two fields these give `E::A`, `E::A(ref __field0, ref __field1)` and `E::A { ref x, ref y
  // }`. The `ref` is required because the match is on the dereferenced value, and binding without
  // it would try to move fields out of a borrow.
  static const syntax::Template kUnit{"#this_value::#variant_ident"};
  static const syntax::Template kTuple{"#this_value::#variant_ident(#(ref #bindings),*)"};
  static const syntax::Template kStruct{"#this_value::#variant_ident { #(ref #members),* }"};
  syntax::Binding::List bindings;
  for (std::size_t i = 0; i < variant.fields.size(); ++i) {
    // A skipped field is bound as well, since the pattern has to cover the declared fields.
    // adjacent.cpp derives the same names for its tuple of references.
    bindings.push_back(variant.style == internals::Style::Struct
                           ? syntax::to_tokens(variant.fields[i].member)
                           : field_binding(i));
  }
  const TokenStream& this_value = params.this_value_tokens;
  TokenStream variant_ident = syntax::to_tokens(variant.ident);
  switch (variant.style) {
    case internals::Style::Unit:
      break;
    case internals::Style::Newtype:
    case internals::Style::Tuple:
      return kTuple.expand({{"this_value", this_value},
                            {"variant_ident", std::move(variant_ident)},
                            {"bindings", std::move(bindings)}});
    case internals::Style::Struct:
      return kStruct.expand({{"this_value", this_value},
                             {"variant_ident", std::move(variant_ident)},
                             {"members", std::move(bindings)}});
  }
  return kUnit.expand({{"this_value", this_value}, {"variant_ident", std::move(variant_ident)}});
}

}  // namespace

Fragment serialize_enum(const Parameters& params, Variants variants,
                        const internals::attr::Container& cattrs) {
  // Indices are emitted as `u32`, so this check is what makes the narrowing cast in the loop
  // lossless.
  if (variants.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw InternalError("too many variants in an enum");
  }
  static const syntax::Template kNonExhaustive{
      "ref unrecognized => _quarm::__private::Err(_quarm::ser::Error::custom("
      "_quarm::__private::ser::CannotSerializeVariant(unrecognized))),"};
  static const syntax::Template kMatch{"match *#self_var { #(#arms)* }"};
  syntax::Binding::List arms;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    // The index is the position in the declaration, and skipped variants use one up: with `A`, a
    // skipped `B` and `C`, the index of `C` is 2.
    arms.push_back(serialize_variant(params, variants[i], static_cast<std::uint32_t>(i), cattrs));
  }
  // Outside its own crate, a non-exhaustive enum cannot be matched without a catch-all arm, and
  // only a remote derive is in that position. The arm goes last because Rust tries arms in order,
  // and it would otherwise hide those after it.
  if (params.is_remote && cattrs.non_exhaustive()) arms.push_back(kNonExhaustive.expand({}));
  return expr_fragment(
      kMatch.expand({{"self_var", params.self_var_tokens}, {"arms", std::move(arms)}}));
}

TokenStream serialize_variant(const Parameters& params, const internals::Variant& variant,
                              std::uint32_t variant_index,
                              const internals::attr::Container& cattrs) {
  // Skipping comes before the representation, so neither serialize_with nor a tag has any effect
  // on a skipped variant.
  if (variant.attrs.skip_serializing()) return skipped_variant_arm(params, variant);

  Fragment body = [&] {
    const auto& tag = cattrs.tag();
    // An untagged mark on the variant overrides the container's tagging, so one enum can mix
    // tagged and untagged variants.
    if (variant.attrs.untagged()) return serialize_untagged_variant(params, variant, cattrs);
    switch (tag.kind) {
      case internals::TagType::External:
        return serialize_externally_tagged_variant(params, variant, variant_index, cattrs);
      case internals::TagType::Internal:
        return serialize_internally_tagged_variant(params, variant, cattrs, tag.tag);
      case internals::TagType::Adjacent:
        return serialize_adjacently_tagged_variant(params, variant, cattrs, variant_index, tag.tag,
                                                   tag.content);
      case internals::TagType::None:
        break;
    }
    // Reached when the container itself has no tag; the result is the same as for a variant marked
    // untagged.
    return serialize_untagged_variant(params, variant, cattrs);
  }();

  // The template puts no comma after `#body`, so whatever has to end the arm must come from
  // as_match.
  static const syntax::Template kArm{"#case => #body"};
  return kArm.expand(
      {{"case", variant_pattern(params, variant)}, {"body", as_match(std::move(body))}});
}

// Unit, tuple and struct variants return from inside the switch. A newtype variant and a variant
// with serialize_with both fall through to the shared newtype call, because each supplies a single
// value.
Fragment serialize_externally_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             std::uint32_t variant_index,
                                             const internals::attr::Container& cattrs) {
  static const syntax::Template kNewtypeFunc{"_quarm::Serializer::serialize_newtype_variant"};
  static const syntax::Template kNewtype{
      "#func(__serializer, #type_name, #variant_index, #variant_name, #field_expr,)"};
  static const syntax::Template kUnit{
      "_quarm::Serializer::serialize_unit_variant(__serializer, #type_name, #variant_index, "
      "#variant_name,)"};
  TokenStream type_name = string_literal(cattrs.name().serialize_name());
  TokenStream index = variant_index_literal(variant_index);
  TokenStream variant_name = variant_name_of(variant);

  // A newtype variant, or any variant with serialize_with: one value.
  TokenStream field_expr;
  // The call-site span stays for serialize_with, where the value stands for the whole variant. A
  // plain newtype replaces it with the span of its field, so type errors are reported there.
  syntax::Span func_span = syntax::kCallSite;
  if (const auto& with = variant.attrs.serialize_with()) {
    field_expr = wrap_serialize_variant_with(params, *with, variant);
  } else {
    switch (effective_style(variant)) {
      // A newtype variant with a skipped field lands here and is written like a unit variant, by
      // name alone.
      case internals::Style::Unit:
        return expr_fragment(kUnit.expand({{"type_name", std::move(type_name)},
                                           {"variant_index", std::move(index)},
                                           {"variant_name", std::move(variant_name)}}));
      case internals::Style::Newtype:
        func_span = field_span(variant.fields[0]);
        field_expr = newtype_field_expr(params, variant.fields[0]);
        break;
      case internals::Style::Tuple:
        return serialize_tuple_variant({TupleVariant::ExternallyTagged, std::move(type_name),
                                        std::move(index), std::move(variant_name)},
                                       params, variant.fields);
      case internals::Style::Struct:
        // StructVariant has no slot for the enum's name, so it travels as the separate name
        // argument; the tuple context carries it inside.
        return serialize_struct_variant(
            {StructVariant::ExternallyTagged, std::move(index), std::move(variant_name), {}},
            params, variant.fields, type_name);
    }
  }
  return expr_fragment(kNewtype.expand({
      {"func", kNewtypeFunc.expand({}, func_span)},
      {"type_name", std::move(type_name)},
      {"variant_index", std::move(index)},
      {"variant_name", std::move(variant_name)},
      {"field_expr", std::move(field_expr)},
  }));
}

// The tag has to sit among the variant's own entries. A struct variant can add it as one more
// field, and a unit variant becomes a struct with only the tag. A single value has no place of its
// own for it, so the runtime function receives the tag and the variant name along with the value.
Fragment serialize_internally_tagged_variant(const Parameters& params,
                                             const internals::Variant& variant,
                                             const internals::attr::Container& cattrs,
                                             const std::string& tag) {
  static const syntax::Template kTaggedFunc{"_quarm::__private::ser::serialize_tagged_newtype"};
  static const syntax::Template kTaggedNewtype{
      "#func(__serializer, #enum_ident_str, #variant_ident_str, #tag, #variant_name, "
      "#field_expr,)"};
  // The declared length is 1 because the tag is the only entry, with the variant's name as its
  // value.
  static const syntax::Template kUnit{R"(
    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, #type_name, 1)?;
    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, #tag, #variant_name)?;
    _quarm::ser::SerializeStruct::end(__struct)
  )"};
  TokenStream type_name = string_literal(cattrs.name().serialize_name());
  TokenStream tag_literal = string_literal(tag);
  TokenStream variant_name = variant_name_of(variant);
  // Captures by reference and copies the tag and variant name, so it must not run after they are
  // moved. That holds because each path either calls it or moves them, and then returns. It passes
  // both the Rust identifiers and the serialized name, which differ when the variant is renamed.
  auto tagged_newtype = [&](TokenStream func, TokenStream field_expr) {
    return expr_fragment(kTaggedNewtype.expand({
        {"func", std::move(func)},
        {"enum_ident_str", string_literal(params.type_name())},
        {"variant_ident_str", string_literal(variant.ident.name)},
        {"tag", tag_literal},
        {"variant_name", variant_name},
        {"field_expr", std::move(field_expr)},
    }));
  };

  // Because this comes before the switch, a tuple variant with serialize_with is accepted; only
  // one without it reaches the throw at the end.
  if (const auto& with = variant.attrs.serialize_with()) {
    return tagged_newtype(kTaggedFunc.expand({}),
                          wrap_serialize_variant_with(params, *with, variant));
  }
  switch (effective_style(variant)) {
    case internals::Style::Unit:
      return block_fragment(kUnit.expand({{"type_name", std::move(type_name)},
                                          {"tag", std::move(tag_literal)},
                                          {"variant_name", std::move(variant_name)}}));
    case internals::Style::Newtype: {
      const internals::Field& field = variant.fields[0];
      return tagged_newtype(kTaggedFunc.expand({}, field_span(field)),
                            newtype_field_expr(params, field));
    }
    case internals::Style::Struct:
      return serialize_struct_variant(
          {StructVariant::InternallyTagged, {}, std::move(variant_name), std::move(tag_literal)},
          params, variant.fields, type_name);
    // Positional elements have no keys for the tag to join, so this form has no generator and
    // counts as an internal error.
    case internals::Style::Tuple:
      break;
  }
  throw InternalError("internally tagged tuple variant reached code generation");
}

// Takes no index and writes no variant name, so the output shows only the content. Two variants
// with equal content therefore look the same to a reader.
Fragment serialize_untagged_variant(const Parameters& params, const internals::Variant& variant,
                                    const internals::attr::Container& cattrs) {
  static const syntax::Template kWith{"_quarm::Serialize::serialize(#ser, __serializer)"};
  static const syntax::Template kUnit{"_quarm::Serializer::serialize_unit(__serializer)"};
  static const syntax::Template kSerializeFunc{"_quarm::Serialize::serialize"};
  static const syntax::Template kNewtype{"#func(#field_expr, __serializer)"};
  if (const auto& with = variant.attrs.serialize_with()) {
    return expr_fragment(
        kWith.expand({{"ser", wrap_serialize_variant_with(params, *with, variant)}}));
  }
  switch (effective_style(variant)) {
    case internals::Style::Unit:
      // With nothing to identify the variant, a unit variant and a newtype with a skipped field
      // both come out as a plain unit value.
      return expr_fragment(kUnit.expand({}));
    case internals::Style::Newtype: {
      const internals::Field& field = variant.fields[0];
      // The field is serialized straight into `__serializer`, with no newtype layer around it, so
      // the output is exactly that of the field.
      return expr_fragment(kNewtype.expand({{"func", kSerializeFunc.expand({}, field_span(field))},
                                            {"field_expr", newtype_field_expr(params, field)}}));
    }
    case internals::Style::Tuple:
      return serialize_tuple_variant({}, params, variant.fields);
    case internals::Style::Struct:
      break;
  }
  // The struct is named after the enum, not the variant, in contrast to the content struct of
  // adjacent tagging. The empty context selects the Untagged kind.
  return serialize_struct_variant({}, params, variant.fields,
                                  string_literal(cattrs.name().serialize_name()));
}

}  // namespace quarm::ser
