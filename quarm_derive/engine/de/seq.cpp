// The body of `visit_seq`: fields read one by one in declaration order.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

namespace {

// Generates the Rust statements that build a struct or tuple from a sequence. Each field becomes
// one `let`, in declaration order, because position alone links an element to its field. Skipped
// fields get a local too but take no element, so the element index runs separately from the field
// index. The count of read fields feeds only the length text in the error for a sequence that ends
// early.
std::size_t count_read_fields(Fields fields) {
  std::size_t count = 0;
  for (const auto& field : fields) {
    if (!field.attrs.skip_deserializing()) ++count;
  }
  return count;
}

// `expecting` followed by the number of elements the sequence must hold.
std::string with_length(const std::string& expecting, std::size_t count) {
  std::string text = expecting;
  // `struct Point` with two read fields gives `struct Point with 2 elements`; zero also takes the
  // plural.
  if (count == 1) {
    text += " with 1 element";
  } else {
    text += " with ";
    text += std::to_string(count);
    text += " elements";
  }
  return text;
}

// `_quarm::de::SeqAccess::next_element::<T>(&mut __seq)?`, or the same
// through the field's `__DeserializeWith` wrapper.
TokenStream next_element(const Parameters& params, const internals::Field& field) {
  static const syntax::Template kNextElementPath{
      "_quarm::de::SeqAccess::next_element::<#field_ty>"};
  if (const auto& with = field.attrs.deserialize_with()) {
    auto [wrapper, wrapper_ty] = wrap_deserialize_field_with(params, *field.ty, *with);
    // The wrapper is removed inside the Option, so the caller's match sees the same shape as for a
    // plain field: Some with the value, or None at the end of the sequence.
    static const syntax::Template kNextWrapped{R"(
      {
          #wrapper
          _quarm::__private::Option::map(
              _quarm::de::SeqAccess::next_element::<#wrapper_ty>(&mut __seq)?,
              |__wrap| __wrap.value)
      }
    )"};
    return kNextWrapped.expand(
        {{"wrapper", std::move(wrapper)}, {"wrapper_ty", std::move(wrapper_ty)}});
  }
  static const syntax::Template kNextElement{"#path(&mut __seq)?"};
  return kNextElement.expand(
      {{"path",
        kNextElementPath.expand({{"field_ty", syntax::to_tokens(*field.ty)}}, field_span(field))}});
}

}  // namespace

Fragment deserialize_seq(const TokenStream& type_path, const Parameters& params, Fields fields,
                         bool is_struct, const internals::attr::Container& cattrs,
                         const std::string& expecting) {
  const std::size_t count = count_read_fields(fields);
  // A custom expecting text is used as it stands, with no element count added.
  const std::string length_text =
      cattrs.expecting() ? *cattrs.expecting() : with_length(expecting, count);

  TokenStream statements;
  Vec<TokenStream> vars;
  Vec<TokenStream> members;
  // Counts elements, not fields. With a, b (skipped) and c, the locals are `__field0` to
  // `__field2`, but c is element 1, so a sequence that stops after a reports length 1.
  std::size_t index = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& field = fields[i];
    const TokenStream var = field_i_tokens(i);
    vars.push_back(var);
    members.push_back(syntax::to_tokens(field.member));
    // No element is requested, so the input must not contain one for this field. The local is
    // still needed, as the result lists the locals of skipped fields too.
    if (field.attrs.skip_deserializing()) {
      static const syntax::Template kLetSkipped{"let #var = #default;"};
      syntax::append(
          statements,
          kLetSkipped.expand({{"var", var}, {"default", as_expr(expr_is_missing(field, cattrs))}}));
      continue;
    }
    // An early end is no error in itself: the None arm may supply a default, and the following
    // fields are then tried in turn.
    static const syntax::Template kLetElement{R"(
      let #var = match #visit {
          _quarm::__private::Some(__value) => __value,
          _quarm::__private::None => #value_if_none,
      };
    )"};
    syntax::append(
        statements,
        kLetElement.expand({
            {"var", var},
            {"visit", next_element(params, field)},
            {"value_if_none", expr_is_missing_seq(kNone, index, field, cattrs, length_text)},
        }));
    ++index;
  }

  static const syntax::Template kStructResult{"#type_path { #(#members: #vars),* }"};
  // The tuple form has no member names, so it depends on `vars` holding one entry per field in
  // declaration order.
  static const syntax::Template kTupleResult{"#type_path(#(#vars),*)"};
  TokenStream result =
      is_struct
          ? kStructResult.expand({{"type_path", type_path}, {"members", members}, {"vars", vars}})
          : kTupleResult.expand({{"type_path", type_path}, {"vars", vars}});

  // The container default comes first because the statements may read `__default`.
  static const syntax::Template kSeqBody{R"(
    #let_default
    #statements
    _quarm::__private::Ok(#result)
  )"};
  return block_fragment(kSeqBody.expand({
      {"let_default", let_default(cattrs)},
      {"statements", std::move(statements)},
      {"result", convert_from_local(params, std::move(result))},
  }));
}

}  // namespace quarm::de
