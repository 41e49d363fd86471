// Identifier visitors: keys and tags (strings, byte strings, indexes) turned
// into a choice among the known fields or variants.
#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

namespace {

// Generates Rust code that turns a key or tag into one of a known set of enum variants. Match arms
// are built once for strings, byte strings and positions, and the visitor methods are assembled
// around them, ending in a tail for unknown names: an error, or tokens from the caller, which may
// receive the key saved as content. Field identifiers pick that tail from the container's
// attributes and wrap the visitor in a `__Field` enum with its Deserialize impl. Variants, arms
// and tail must agree, since they meet only in the generated code.
struct Arms {
  Vec<TokenStream> string_arms;
  Vec<TokenStream> byte_arms;
  Vec<TokenStream> index_arms;
};

// rustc needs memory quadratic in the length of a byte-string pattern (4.4
// GB for one of 16 KiB), so a name longer than this is matched by a guard
// that compares the bytes instead. String patterns cost rustc no more than
// the comparison and stay patterns at any length.
constexpr std::size_t kMaxBytePatternLength = 256;

// Each entry gives one string arm, one index arm, one byte arm for its short names and one more
// per long name. With `__Field` and an entry `__field0` that accepts "a" and "b", the string arm
// is `"a" | "b" => _quarm::__private::Ok(__Field::__field0)`. An entry needs at least one alias,
// or that arm would have no pattern.
Arms identifier_arms(const TokenStream& this_value, const Vec<IdentifierEntry>& entries) {
  static const syntax::Template kNameArm{
      "#(#names)|* => _quarm::__private::Ok(#this_value::#ident)"};
  static const syntax::Template kLongBytesArm{
      "_ if __value == #name => _quarm::__private::Ok(#this_value::#ident)"};
  static const syntax::Template kIndexArm{"#index => _quarm::__private::Ok(#this_value::#ident)"};
  Arms arms;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    Vec<TokenStream> names;
    Vec<TokenStream> byte_names;
    Vec<TokenStream> long_byte_names;
    for (const auto& alias : *entry.aliases) {
      names.push_back(string_literal(alias));
      (alias.size() > kMaxBytePatternLength ? long_byte_names : byte_names)
          .push_back(byte_string_literal(alias));
    }
    const TokenStream ident = syntax::to_tokens(entry.ident);
    arms.string_arms.push_back(kNameArm.expand(
        {{"names", std::move(names)}, {"this_value", this_value}, {"ident", ident}}));
    // The guards follow the entry's patterns, before the next entry's arms,
    // so the first entry that accepts a name still wins.
    if (!byte_names.empty()) {
      // An entry with nothing but long names has no pattern to join, and expanding here would give
      // an arm that starts at `=>`.
      arms.byte_arms.push_back(kNameArm.expand(
          {{"names", std::move(byte_names)}, {"this_value", this_value}, {"ident", ident}}));
    }
    for (TokenStream& name : long_byte_names) {
      arms.byte_arms.push_back(kLongBytesArm.expand(
          {{"name", std::move(name)}, {"this_value", this_value}, {"ident", ident}}));
    }
    // The index is the position in `entries`, not the number inside the identifier: entries
    // `__field0` and `__field2` get the arms `0u64` and `1u64`.
    arms.index_arms.push_back(kIndexArm.expand(
        {{"index", suffixed(i, "u64")}, {"this_value", this_value}, {"ident", ident}}));
  }
  return arms;
}

// The thirteen scalar methods that keep an unknown key as content.
TokenStream collecting_methods() {
  struct Scalar {
    const char* method;
    const char* ty;
    const char* variant;
  };
  static const Scalar kScalars[] = {
      {"visit_bool", "bool", "Bool"}, {"visit_i8", "i8", "I8"},    {"visit_i16", "i16", "I16"},
      {"visit_i32", "i32", "I32"},    {"visit_i64", "i64", "I64"}, {"visit_u8", "u8", "U8"},
      {"visit_u16", "u16", "U16"},    {"visit_u32", "u32", "U32"}, {"visit_u64", "u64", "U64"},
      {"visit_f32", "f32", "F32"},    {"visit_f64", "f64", "F64"}, {"visit_char", "char", "Char"},
  };
  // `__Field::__other` is written out here, not built from a `this_value`, so these methods fit
  // only an identifier enum of that name that declares that variant.
  static const syntax::Template kCollectScalar{R"(
    fn #method<__E>(self, __value: #ty) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::#variant(__value)))
    }
  )"};
  static const syntax::Template kCollectUnit{R"(
    fn visit_unit<__E>(self) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::Unit))
    }
  )"};
  TokenStream out;
  for (const auto& scalar : kScalars) {
    syntax::append(out, kCollectScalar.expand({{"method", syntax::make_ident(scalar.method)},
                                               {"ty", syntax::make_ident(scalar.ty)},
                                               {"variant", syntax::make_ident(scalar.variant)}}));
  }
  syntax::append(out, kCollectUnit.expand({}));
  return out;
}

// "field index 0 <= i < N" or "variant index 0 <= i < N".
std::string index_range(bool is_variant, std::size_t count) {
  std::string text = is_variant ? "variant" : "field";
  text += " index 0 <= i < ";
  text += std::to_string(count);
  return text;
}

// Lets an input that sends a position in place of a name pick an entry. Without a fallthrough, a
// position past the last entry is an error: with three fields, 3 gives invalid_value with `field
// index 0 <= i < 3`.
TokenStream index_method(const Vec<TokenStream>& index_arms, bool is_variant, std::size_t count,
                         const Optional<TokenStream>& fallthrough) {
  static const syntax::Template kInvalidIndex{R"(
    _quarm::__private::Err(_quarm::de::Error::invalid_value(
        _quarm::de::Unexpected::Unsigned(__value),
        &#index_message,
    ))
  )"};
  const TokenStream invalid_index =
      fallthrough ? TokenStream{}
                  : kInvalidIndex.expand(
                        {{"index_message", string_literal(index_range(is_variant, count))}});
  const TokenStream& u64_fallthrough = fallthrough ? *fallthrough : invalid_index;
  static const syntax::Template kVisitU64{R"(
    fn visit_u64<__E>(self, __value: u64) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        match __value {
            #(#index_arms,)*
            _ => #u64_fallthrough,
        }
    }
  )"};
  return kVisitU64.expand({{"index_arms", index_arms}, {"u64_fallthrough", u64_fallthrough}});
}

}  // namespace

// Returns the visitor methods without the impl around them. The string and byte methods try the
// known arms first; their last arm converts `__value` if needed and then runs the fallthrough. A
// caller that sets collect_other_fields must pass a fallthrough too, because `__value` is Content
// by then and the error calls below take text.
Fragment deserialize_identifier(const TokenStream& this_value, const Vec<IdentifierEntry>& entries,
                                bool is_variant, const Optional<TokenStream>& fallthrough,
                                const Optional<TokenStream>& fallthrough_borrowed,
                                bool collect_other_fields, const Optional<std::string>& expecting) {
  const Arms arms = identifier_arms(this_value, entries);
  const std::string expecting_text =
      expecting.value_or(is_variant ? "variant identifier" : "field identifier");

  static const syntax::Template kBytesToStr{
      "let __value = &_quarm::__private::from_utf8_lossy(__value);"};
  // The error calls name the key as text, so visit_bytes first shadows `__value` with its lossy
  // UTF-8 form. A caller's fallthrough gets the raw bytes instead, or content when collecting.
  const TokenStream bytes_to_str =
      !fallthrough && !collect_other_fields ? kBytesToStr.expand({}) : TokenStream{};

  // Unknown names kept as content, when other fields are collected.
  static const syntax::Template kStrContent{
      "let __value = _quarm::__private::de::Content::String("
      "_quarm::__private::ToString::to_string(__value));"};
  static const syntax::Template kBorrowedStrContent{
      "let __value = _quarm::__private::de::Content::Str(__value);"};
  static const syntax::Template kBytesContent{
      "let __value = _quarm::__private::de::Content::ByteBuf(__value.to_vec());"};
  static const syntax::Template kBorrowedBytesContent{
      "let __value = _quarm::__private::de::Content::Bytes(__value);"};
  // Each conversion shadows `__value`, so one fallthrough such as `Ok(__Field::__other(__value))`
  // serves all four methods. The plain visitors copy into String or ByteBuf, as their input may
  // not outlive the call, while the borrowed ones keep the `'de` reference.
  const TokenStream as_str_content = collect_other_fields ? kStrContent.expand({}) : TokenStream{};
  const TokenStream as_borrowed_str_content =
      collect_other_fields ? kBorrowedStrContent.expand({}) : TokenStream{};
  const TokenStream as_bytes_content =
      collect_other_fields ? kBytesContent.expand({}) : TokenStream{};
  const TokenStream as_borrowed_bytes_content =
      collect_other_fields ? kBorrowedBytesContent.expand({}) : TokenStream{};

  // The arm for an unknown name: the caller's fallthrough, else an error.
  static const syntax::Template kUnknownVariant{
      "_quarm::__private::Err(_quarm::de::Error::unknown_variant(__value, VARIANTS))"};
  static const syntax::Template kUnknownField{
      "_quarm::__private::Err(_quarm::de::Error::unknown_field(__value, FIELDS))"};
  // These errors refer to `VARIANTS` or `FIELDS` by name, so that constant must be in scope where
  // the generated code lands.
  const TokenStream unknown_arm = fallthrough  ? TokenStream{}
                                  : is_variant ? kUnknownVariant.expand({})
                                               : kUnknownField.expand({});
  const TokenStream& fallthrough_arm = fallthrough ? *fallthrough : unknown_arm;

  // When collecting, a number is a key like any other: a u64 key 0 becomes `Content::U64(0)` and
  // does not select the first field. Both choices define visit_u64, so they cannot be emitted
  // together.
  TokenStream visit_other =
      collect_other_fields ? collecting_methods()
                           : index_method(arms.index_arms, is_variant, entries.size(), fallthrough);

  TokenStream visit_borrowed;
  if (fallthrough_borrowed || collect_other_fields) {
    static const syntax::Template kVisitBorrowed{R"(
      fn visit_borrowed_str<__E>(self, __value: &'de str) -> _quarm::__private::Result<Self::Value, __E>
      where
          __E: _quarm::de::Error,
      {
          match __value {
              #(#string_arms,)*
              _ => {
                  #as_borrowed_str_content
                  #borrowed_arm
              }
          }
      }

      fn visit_borrowed_bytes<__E>(self, __value: &'de [u8]) -> _quarm::__private::Result<Self::Value, __E>
      where
          __E: _quarm::de::Error,
      {
          match __value {
              #(#byte_arms,)*
              _ => {
                  #bytes_to_str
                  #as_borrowed_bytes_content
                  #borrowed_arm
              }
          }
      }
    )"};
    // Without a separate borrowed fallthrough the common one is used. The arms are needed again by
    // the template below, so they must not be moved from here.
    visit_borrowed = kVisitBorrowed.expand({
        {"string_arms", arms.string_arms},
        {"as_borrowed_str_content", as_borrowed_str_content},
        {"borrowed_arm", fallthrough_borrowed ? *fallthrough_borrowed : fallthrough_arm},
        {"byte_arms", arms.byte_arms},
        {"bytes_to_str", bytes_to_str},
        {"as_borrowed_bytes_content", as_borrowed_bytes_content},
    });
  }

  // Parts that do not apply arrive as empty streams and leave nothing in the output. At most one
  // of bytes_to_str and as_bytes_content has tokens, since one needs collecting off and the other
  // needs it on.
  static const syntax::Template kIdentifierMethods{R"(
    fn expecting(&self, __formatter: &mut _quarm::__private::Formatter) -> _quarm::__private::fmt::Result {
        _quarm::__private::Formatter::write_str(__formatter, #expecting)
    }

    #visit_other

    fn visit_str<__E>(self, __value: &str) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        match __value {
            #(#string_arms,)*
            _ => {
                #as_str_content
                #fallthrough_arm
            }
        }
    }

    fn visit_bytes<__E>(self, __value: &[u8]) -> _quarm::__private::Result<Self::Value, __E>
    where
        __E: _quarm::de::Error,
    {
        match __value {
            #(#byte_arms,)*
            _ => {
                #bytes_to_str
                #as_bytes_content
                #fallthrough_arm
            }
        }
    }

    #visit_borrowed
  )"};
  return block_fragment(kIdentifierMethods.expand({
      {"expecting", string_literal(expecting_text)},
      {"visit_other", std::move(visit_other)},
      {"string_arms", arms.string_arms},
      {"as_str_content", as_str_content},
      {"fallthrough_arm", fallthrough_arm},
      {"byte_arms", arms.byte_arms},
      {"bytes_to_str", bytes_to_str},
      {"as_bytes_content", as_bytes_content},
      {"visit_borrowed", visit_borrowed},
  }));
}

// `extra_variant` and `fallthrough` belong together: the first declares the variant that the
// second builds. For fields of a container with flatten they must be the `__other` pair, because
// the collecting methods name that variant directly.
Fragment deserialize_generated_identifier(const Vec<IdentifierEntry>& entries,
                                          const internals::attr::Container& cattrs, bool is_variant,
                                          const Optional<TokenStream>& extra_variant,
                                          const Optional<TokenStream>& fallthrough) {
  static const syntax::Template kFieldPath{"__Field"};
  const bool collect = !is_variant && cattrs.has_flatten();
  static const syntax::Template kDeLifetime{"<'de>"};
  // The lifetime is there for the borrowed content in `__other`. Rust rejects an enum with an
  // unused lifetime parameter, so it is left out when nothing is collected.
  const TokenStream lifetime = collect ? kDeLifetime.expand({}) : TokenStream{};

  Vec<TokenStream> idents;
  for (const auto& entry : entries) idents.push_back(syntax::to_tokens(entry.ident));

  TokenStream visitor_impl = as_stmts(deserialize_identifier(
      kFieldPath.expand({}), entries, is_variant, fallthrough, kNone, collect, kNone));

  static const syntax::Template kGeneratedIdentifier{R"(
    #[allow(non_camel_case_types)]
    #[doc(hidden)]
    enum __Field #lifetime {
        #(#idents,)*
        #extra_variant
    }

    #[doc(hidden)]
    struct __FieldVisitor;

    impl<'de> _quarm::de::Visitor<'de> for __FieldVisitor {
        type Value = __Field #lifetime;

        #visitor_impl
    }

    impl<'de> _quarm::Deserialize<'de> for __Field #lifetime {
        #[inline]
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            _quarm::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
        }
    }
  )"};
  return block_fragment(kGeneratedIdentifier.expand({
      {"lifetime", lifetime},
      {"idents", std::move(idents)},
      {"extra_variant", extra_variant.value_or(TokenStream{})},
      {"visitor_impl", std::move(visitor_impl)},
  }));
}

// Chooses what happens to an unknown key. Flatten is tested before deny_unknown_fields: the key is
// kept in `__other`, and with both set it is the map body that rejects leftovers. With neither,
// the key becomes `__ignore`; with denial alone there is no extra variant and the visitor returns
// unknown_field. ignored_arm in the map body tests the attributes in the same order and must stay
// in step.
TokenStream deserialize_field_identifier(const Vec<IdentifierEntry>& entries,
                                         const internals::attr::Container& cattrs) {
  Optional<TokenStream> extra_variant;
  Optional<TokenStream> fallthrough;
  if (cattrs.has_flatten()) {
    static const syntax::Template kOtherVariant{"__other(_quarm::__private::de::Content<'de>),"};
    static const syntax::Template kOtherFallthrough{
        "_quarm::__private::Ok(__Field::__other(__value))"};
    extra_variant = kOtherVariant.expand({});
    fallthrough = kOtherFallthrough.expand({});
  } else if (!cattrs.deny_unknown_fields()) {
    static const syntax::Template kIgnoreVariant{"__ignore,"};
    static const syntax::Template kIgnoreFallthrough{"_quarm::__private::Ok(__Field::__ignore)"};
    extra_variant = kIgnoreVariant.expand({});
    fallthrough = kIgnoreFallthrough.expand({});
  }
  return as_stmts(
      deserialize_generated_identifier(entries, cattrs, false, extra_variant, fallthrough));
}

}  // namespace quarm::de
