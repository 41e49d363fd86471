// Small token builders shared by the Deserialize generators.
#include <cstdio>

#include "de/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::de {

// Builds the small token pieces that the Deserialize generators splice into their templates:
// literals, the path that constructs a value, and the statement that declares a container default.
// construct_path and convert_from_local belong together: both test params.has_getter, so a value
// built through the local path is converted to the real type before it is returned. Templates are
// function-local statics, parsed once on first use.
TokenStream lifetime_tokens(const syntax::Lifetime& lifetime) {
  return syntax::to_tokens(lifetime);
}

// The first token of the printed definition, found without printing it all.
syntax::Span field_span(const internals::Field& field) {
  const syntax::Field& original = *field.original;
  // Checked in source order, so the first part present holds the first token. A tuple field has no
  // name; without attributes or visibility its type has to be printed to find the span.
  if (!original.attrs.empty()) return original.attrs.front().pound.span;
  if (!original.vis.tokens.empty()) return syntax::first_span(original.vis.tokens);
  if (original.ident) return original.ident->span;
  return syntax::first_span(syntax::to_tokens(original.ty));
}

TokenStream string_literal(const std::string& value) {
  return {syntax::make_string_literal(value)};
}

// A byte-string literal of the UTF-8 bytes of `value`: printable ASCII as
// is, the usual escapes for quote, backslash, tab, newline, carriage return
// and NUL, `\xNN` for every other byte.
TokenStream byte_string_literal(const std::string& value) {
  std::string text = "b\"";
  // The unsigned type matters: a negative char would be sign-extended in the `%02x` call and print
  // more than two digits.
  for (unsigned char c : value) {
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\0':
        text += "\\0";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          text += static_cast<char>(c);
        } else {
          // Room for the backslash, `x`, two digits and the closing NUL. The letter é is c3 a9 in
          // UTF-8 and becomes \xc3\xa9.
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02x", c);
          text += escape;
        }
    }
  }
  text += '"';
  return {syntax::make_literal(std::move(text))};
}

std::string expecting_text(const internals::attr::Container& cattrs, const Parameters& params,
                           const char* description, const syntax::Ident* variant) {
  // A text given on the container replaces the whole message. Otherwise "tuple variant" with type
  // name E and variant V gives "tuple variant E::V".
  if (const auto& expecting = cattrs.expecting()) return *expecting;
  std::string text = description;
  text += ' ';
  text += params.type_name();
  if (variant != nullptr) {
    text += "::";
    text += variant->name;
  }
  return text;
}

TokenStream suffixed(std::size_t value, const char* suffix) {
  return {syntax::make_suffixed_int(value, suffix)};
}

TokenStream construct_path(const Parameters& params, const syntax::Ident* variant) {
  TokenStream construct =
      params.has_getter ? syntax::to_tokens(params.local) : params.this_value_tokens;
  if (variant == nullptr) return construct;
  static const syntax::Template kVariantPath{"#construct::#variant"};
  return kVariantPath.expand({{"construct", construct}, {"variant", syntax::to_tokens(*variant)}});
}

TokenStream convert_from_local(const Parameters& params, TokenStream result) {
  if (!params.has_getter) return result;
  static const syntax::Template kInto{
      "_quarm::__private::Into::<#this_type #ty_generics>::into(#result)"};
  return kInto.expand({{"this_type", params.this_type_tokens},
                       {"ty_generics", params.split.ty_generics},
                       {"result", std::move(result)}});
}

TokenStream let_default(const internals::attr::Container& cattrs) {
  const auto& rule = cattrs.default_();
  switch (rule.kind) {
    case internals::Default::Default_: {
      static const syntax::Template kLetDefault{
          "let __default: Self::Value = _quarm::__private::Default::default();"};
      return kLetDefault.expand({});
    }
    case internals::Default::Path: {
      // The call points at the attribute: a function of the wrong type is
      // reported there.
      static const syntax::Template kLetDefaultPath{"let __default: Self::Value = #call;"};
      static const syntax::Template kCall{"#path()"};
      return kLetDefaultPath.expand(
          {{"call", kCall.expand({{"path", syntax::to_tokens(*rule.path)}},
                                 internals::user_path_span(*rule.path))}});
    }
    case internals::Default::None:
      break;
  }
  return {};
}

}  // namespace quarm::de
