// The body of `visit_map`: keys matched by the field identifier, values held
// in optional locals, unknown keys ignored, rejected or collected for
// flattened fields, and every missing field filled in at the end.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

namespace {

// Sorts fields into three groups that shape the generated map body. A read field gets an optional
// local, an arm in the key loop and a step that fills in a missing value. A flattened field takes
// no key of its own: it is deserialized after the loop from the entries saved in `__collect`. A
// skipped field has neither, and its missing-value expression goes straight into the struct
// literal. Numbering covers all three groups, so a local keeps its field's position.
bool is_read(const internals::Field& field) {
  return !field.attrs.skip_deserializing() && !field.attrs.flatten();
}

bool is_collected(const internals::Field& field) {
  return !field.attrs.skip_deserializing() && field.attrs.flatten();
}

// The value of a key: `next_value::<T>` or the `__DeserializeWith` wrapper.
TokenStream next_value(const Parameters& params, const internals::Field& field) {
  // The outer braces turn the wrapper's declaration and the match into one expression, since
  // match_keys places the result inside `Some(...)`.
  if (const auto& with = field.attrs.deserialize_with()) {
    auto [wrapper, wrapper_ty] = wrap_deserialize_field_with(params, *field.ty, *with);
    static const syntax::Template kNextWrapped{R"(
      {
          #wrapper
          match _quarm::de::MapAccess::next_value::<#wrapper_ty>(&mut __map) {
              _quarm::__private::Ok(__wrapper) => __wrapper.value,
              _quarm::__private::Err(__err) => {
                  return _quarm::__private::Err(__err);
              }
          }
      }
    )"};
    return kNextWrapped.expand(
        {{"wrapper", std::move(wrapper)}, {"wrapper_ty", std::move(wrapper_ty)}});
  }
  // The path is expanded apart from the call so that it alone carries the field's span; an error
  // about the field's type then points at the field.
  static const syntax::Template kNextValuePath{"_quarm::de::MapAccess::next_value::<#field_ty>"};
  static const syntax::Template kNextValue{"#path(&mut __map)?"};
  return kNextValue.expand(
      {{"path",
        kNextValuePath.expand({{"field_ty", syntax::to_tokens(*field.ty)}}, field_span(field))}});
}

// The arm must fit the extra variant chosen by deserialize_field_identifier: `__other` is saved
// with its value, and `_` catches `__ignore`, whose value is read and dropped to move past it.
// When unknown fields are denied there is no extra variant, so the field arms already make the
// match exhaustive.
TokenStream ignored_arm(const internals::attr::Container& cattrs) {
  if (cattrs.has_flatten()) {
    static const syntax::Template kCollectArm{R"(
      __Field::__other(__name) => {
          __collect.push(_quarm::__private::Some((
              __name,
              _quarm::de::MapAccess::next_value(&mut __map)?)));
      }
    )"};
    return kCollectArm.expand({});
  }
  if (cattrs.deny_unknown_fields()) return {};
  static const syntax::Template kIgnoreArm{R"(
    _ => {
        let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(&mut __map)?;
    }
  )"};
  return kIgnoreArm.expand({});
}

TokenStream match_keys(const Parameters& params, Fields fields,
                       const internals::attr::Container& cattrs) {
  bool all_skipped = true;
  for (const auto& field : fields) all_skipped = all_skipped && field.attrs.skip_deserializing();
  // No field can take a key here, and an empty field list counts too. One next_key call is enough:
  // an empty map gives None, and an unknown key fails inside the call. The empty match compiles
  // only while `__Field` has no variants.
  if (cattrs.deny_unknown_fields() && all_skipped) {
    static const syntax::Template kNoKeys{R"(
      _quarm::__private::Option::map(
          _quarm::de::MapAccess::next_key::<__Field>(&mut __map)?,
          |__impossible| match __impossible {});
    )"};
    return kNoKeys.expand({});
  }

  TokenStream value_arms;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& field = fields[i];
    // Skipping must not renumber: if the second of three fields is not read, the arms are
    // `__field0` and `__field2`, which have to match the identifier's variants.
    if (!is_read(field)) continue;
    // The check runs before the value is read. Aliases share a variant, so a field "a" with alias
    // "b" reports duplicate_field("a") when the input holds both.
    static const syntax::Template kValueArm{R"(
      __Field::#name => {
          if _quarm::__private::Option::is_some(&#name) {
              return _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field(#deser_name));
          }
          #name = _quarm::__private::Some(#visit);
      }
    )"};
    syntax::append(value_arms,
                   kValueArm.expand({
                       {"name", field_i_tokens(i)},
                       {"deser_name", string_literal(field.attrs.name().deserialize_name())},
                       {"visit", next_value(params, field)},
                   }));
  }
  static const syntax::Template kKeyLoop{R"(
    while let _quarm::__private::Some(__key) = _quarm::de::MapAccess::next_key::<__Field>(&mut __map)? {
        match __key {
            #value_arms
            #ignored_arm
        }
    }
  )"};
  return kKeyLoop.expand(
      {{"value_arms", std::move(value_arms)}, {"ignored_arm", ignored_arm(cattrs)}});
}

// Reports the first entry that is still Some once the flattened fields have run. With `[None,
// Some(("x", 1))]` the error is "unknown field `x`"; a key that is not a string gets the general
// message. It consumes `__collect`, so nothing after it can use the entries.
TokenStream collected_deny() {
  static const syntax::Template kCollectedDeny{R"(
    if let _quarm::__private::Some(_quarm::__private::Some((__key, _))) =
        __collect.into_iter().filter(_quarm::__private::Option::is_some).next()
    {
        if let _quarm::__private::Some(__key) = __key.as_str() {
            return _quarm::__private::Err(
                _quarm::de::Error::custom(format_args!("unknown field `{}`", &__key)));
        } else {
            return _quarm::__private::Err(
                _quarm::de::Error::custom(format_args!("unexpected map key")));
        }
    }
  )"};
  return kCollectedDeny.expand({});
}

}  // namespace

Fragment deserialize_map(const TokenStream& type_path, const Parameters& params, Fields fields,
                         const internals::attr::Container& cattrs) {
  TokenStream let_values;
  TokenStream extract_values;
  TokenStream extract_collected;
  Vec<TokenStream> members;
  Vec<TokenStream> values;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& field = fields[i];
    const TokenStream name = field_i_tokens(i);
    const TokenStream field_ty = syntax::to_tokens(*field.ty);
    members.push_back(syntax::to_tokens(field.member));
    // `members` and `values` are expanded in pairs, so each field must add exactly one item to
    // both.
    values.push_back(field.attrs.skip_deserializing() ? as_expr(expr_is_missing(field, cattrs))
                                                      : name);
    if (is_read(field)) {
      static const syntax::Template kLetValue{
          "let mut #name: _quarm::__private::Option<#field_ty> = _quarm::__private::None;"};
      syntax::append(let_values, kLetValue.expand({{"name", name}, {"field_ty", field_ty}}));
      static const syntax::Template kExtractValue{R"(
        let #name = match #name {
            _quarm::__private::Some(#name) => #name,
            _quarm::__private::None => #missing
        };
      )"};
      syntax::append(extract_values,
                     kExtractValue.expand(
                         {{"name", name}, {"missing", as_match(expr_is_missing(field, cattrs))}}));
    } else if (is_collected(field)) {
      // Flattened fields borrow the same `__collect` mutably, one after another in field order, so
      // a later one sees what the earlier ones left.
      static const syntax::Template kDeserialize{"_quarm::de::Deserialize::deserialize"};
      static const syntax::Template kCall{R"(
        #func(_quarm::__private::de::FlatMapDeserializer(&mut __collect, _quarm::__private::PhantomData))?
      )"};
      const auto& with = field.attrs.deserialize_with();
      // A call of the user's function points at the attribute.
      TokenStream call = with
                             ? syntax::respan(kCall.expand({{"func", syntax::to_tokens(*with)}}),
                                              internals::user_path_span(*with))
                             : kCall.expand({{"func", kDeserialize.expand({}, field_span(field))}});
      static const syntax::Template kExtractCollected{"let #name: #field_ty = #call;"};
      syntax::append(extract_collected,
                     kExtractCollected.expand(
                         {{"name", name}, {"field_ty", field_ty}, {"call", std::move(call)}}));
    }
  }

  static const syntax::Template kLetCollect{R"(
    let mut __collect = _quarm::__private::Vec::<_quarm::__private::Option<(
        _quarm::__private::de::Content,
        _quarm::__private::de::Content
    )>>::new();
  )"};
  TokenStream let_collect = cattrs.has_flatten() ? kLetCollect.expand({}) : TokenStream{};

  static const syntax::Template kResult{"#type_path { #(#members: #values),* }"};
  TokenStream result = convert_from_local(
      params, kResult.expand({{"type_path", type_path}, {"members", members}, {"values", values}}));

  // The order matters. The loop fills the locals and `__collect`; `__default` must exist before
  // missing values read its members; and leftovers can be judged only after the flattened fields
  // have taken theirs.
  static const syntax::Template kMapBody{R"(
    #let_values
    #let_collect
    #match_keys
    #let_default
    #extract_values
    #extract_collected
    #collected_deny
    _quarm::__private::Ok(#result)
  )"};
  return block_fragment(kMapBody.expand({
      {"let_values", std::move(let_values)},
      {"let_collect", std::move(let_collect)},
      {"match_keys", match_keys(params, fields, cattrs)},
      {"let_default", let_default(cattrs)},
      {"extract_values", std::move(extract_values)},
      {"extract_collected", std::move(extract_collected)},
      {"collected_deny",
       cattrs.has_flatten() && cattrs.deny_unknown_fields() ? collected_deny() : TokenStream{}},
      {"result", std::move(result)},
  }));
}

}  // namespace quarm::de
