// The body of `serialize`: dispatch on the container's shape and attributes,
// and the container-level forms (transparent, `into`, unit struct).
#include <utility>

#include "base/internal_error.h"
#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

// Chooses the one generator that writes a container's `serialize` body. The order of the tests is
// a precedence: transparent wins over `into`, and both win over the shape, so the field generators
// are not reached for such types. A unit struct leaves the switch and takes the final return.
// Apart from the forms defined here, the work is handed to the struct and enum generators, with
// the parameters passed through unchanged.
Fragment serialize_body(const internals::Container& cont, const Parameters& params) {
  const auto& cattrs = cont.attrs;
  if (cattrs.transparent()) return serialize_transparent(cont, params);
  if (const auto& into_type = cattrs.type_into()) return serialize_into(params, *into_type);
  if (cont.data.is_enum()) return serialize_enum(params, cont.data.variants, cattrs);
  switch (cont.data.style) {
    case internals::Style::Struct:
      return serialize_struct(params, cont.data.fields, cattrs);
    case internals::Style::Tuple:
      return serialize_tuple_struct(params, cont.data.fields, cattrs);
    case internals::Style::Newtype:
      return serialize_newtype_struct(params, cont.data.fields[0], cattrs);
    case internals::Style::Unit:
      break;
  }
  return serialize_unit_struct(cattrs);
}

// Forwards to the one field that validation marked transparent, read
// directly (no getter, no packed copy).
Fragment serialize_transparent(const internals::Container& cont, const Parameters& params) {
  if (cont.data.is_enum()) throw InternalError("transparent enum reached code generation");
  const internals::Field* transparent = nullptr;
  for (const auto& field : cont.data.fields) {
    if (field.attrs.transparent()) {
      transparent = &field;
      break;
    }
  }
  if (transparent == nullptr) {
    throw InternalError("transparent struct without a field marked transparent");
  }

  static const syntax::Template kSerialize{"_quarm::Serialize::serialize"};
  static const syntax::Template kValue{"&#self_var.#member"};
  static const syntax::Template kTransparent{"#path(#value, __serializer)"};
  TokenStream value = kValue.expand(
      {{"self_var", params.self_var_tokens}, {"member", syntax::to_tokens(transparent->member)}});
  if (const auto& with = transparent->attrs.serialize_with()) {
    // The whole call of the user's function points at the attribute.
    return block_fragment(syntax::respan(
        kTransparent.expand({{"path", syntax::to_tokens(*with)}, {"value", std::move(value)}}),
        internals::user_path_span(*with)));
  }
  return block_fragment(kTransparent.expand({
      {"path", kSerialize.expand({}, field_span(*transparent))},
      {"value", internals::spanned_by_field(std::move(value), *transparent)},
  }));
}

Fragment serialize_into(const Parameters& params, const syntax::Type& into_type) {
  // `into` consumes its argument but `serialize` holds only a reference, hence the clone; the
  // source type must therefore implement Clone as well as the conversion.
  static const syntax::Template kInto{R"(
    _quarm::Serialize::serialize(
        &_quarm::__private::Into::<#into_type>::into(_quarm::__private::Clone::clone(#self_var)),
        __serializer)
  )"};
  return block_fragment(kInto.expand(
      {{"into_type", syntax::to_tokens(into_type)}, {"self_var", params.self_var_tokens}}));
}

Fragment serialize_unit_struct(const internals::attr::Container& cattrs) {
  static const syntax::Template kUnit{
      "_quarm::Serializer::serialize_unit_struct(__serializer, #type_name)"};
  return expr_fragment(
      kUnit.expand({{"type_name", string_literal(cattrs.name().serialize_name())}}));
}

}  // namespace quarm::ser
