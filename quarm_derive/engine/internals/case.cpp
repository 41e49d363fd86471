// Rename rules: parsing their attribute text and the two transformations.
#include "internals/case.h"

#include <array>
#include <utility>

#include "internals/unicode_uppercase.h"
#include "syntax/lex/literal.h"

namespace quarm::internals {

namespace {

// Both from_str and parse_error_message read this table, so a new entry is accepted and listed in
// the error at once, in this order. RenameRule::None has no entry, as no attribute text selects
// it.
constexpr std::array<std::pair<std::string_view, RenameRule::Kind>, 8> kRules{{
    {"lowercase", RenameRule::LowerCase},
    {"UPPERCASE", RenameRule::UpperCase},
    {"PascalCase", RenameRule::PascalCase},
    {"camelCase", RenameRule::CamelCase},
    {"snake_case", RenameRule::SnakeCase},
    {"SCREAMING_SNAKE_CASE", RenameRule::ScreamingSnakeCase},
    {"kebab-case", RenameRule::KebabCase},
    {"SCREAMING-KEBAB-CASE", RenameRule::ScreamingKebabCase},
}};

char ascii_lower(char c) {
  // Works on ASCII letters alone and ignores the locale. Bytes of multi-byte UTF-8 characters fall
  // outside the range and pass through unchanged, so it can run over a string byte by byte.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string ascii_uppercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::string replace_underscores(std::string s) {
  for (char& c : s) {
    // Replacing single bytes is sound in UTF-8, where an underscore byte never occurs inside a
    // longer character.
    if (c == '_') c = '-';
  }
  return s;
}

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a
// stray continuation byte, so every byte is visited once).
std::size_t utf8_length(unsigned char lead) {
  // The largest lead values are tested first, because each lower bound also admits all the higher
  // ones.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t decode_utf8(std::string_view s, std::size_t pos, std::size_t len) {
  // The caller must ensure that `len` bytes are available from `pos`, as nothing is checked here.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  switch (len) {
    case 2:
      // Each byte gives up its marker bits and the rest are joined, six per continuation byte. For
      // C3 89 this is (3 << 6) | 9 = 201, which is U+00C9.
      return static_cast<char32_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    case 3:
      return static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                   (byte(2) & 0x3F));
    case 4:
      return static_cast<char32_t>(((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                   ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F));
    default:
      return byte(0);
  }
}

// PascalCase to snake_case: `_` before every uppercase character but the
// first, ASCII letters lowered.
std::string variant_snake_case(std::string_view variant) {
  std::string out;
  for (std::size_t pos = 0; pos < variant.size();) {
    std::size_t len = utf8_length(static_cast<unsigned char>(variant[pos]));
    // A sequence cut off by the end of the string is taken one byte at a time, which keeps the
    // reads in bounds.
    if (pos + len > variant.size()) len = 1;
    // Every uppercase character starts a word, so runs of capitals are split: `HTTPServer` becomes
    // `h_t_t_p_server`.
    if (pos > 0 && is_unicode_uppercase(decode_utf8(variant, pos, len))) out += '_';
    // Non-ASCII capitals get the underscore but keep their case, so `AÉb` becomes `a_Éb`.
    for (std::size_t i = 0; i < len; ++i) out += ascii_lower(variant[pos + i]);
    pos += len;
  }
  return out;
}

std::string field_pascal_case(std::string_view field) {
  std::string out;
  // Starts out true so that the first letter is raised too. Underscores are dropped and only set
  // the flag, so several in a row act as one: `__foo_bar` becomes `FooBar`.
  bool capitalize = true;
  for (char c : field) {
    if (c == '_') {
      capitalize = true;
    } else if (capitalize) {
      out += ascii_upper(c);
      capitalize = false;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Optional<RenameRule> RenameRule::from_str(std::string_view text) {
  for (const auto& [name, kind] : kRules) {
    // The comparison is exact, including case, so `Lowercase` is not accepted for `lowercase`.
    if (name == text) return RenameRule(kind);
  }
  return kNone;
}

std::string RenameRule::parse_error_message(std::string_view text) {
  std::string message =
      "unknown rename rule `rename_all = " + syntax::debug_quoted(text) + "`, expected one of ";
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    if (i > 0) message += ", ";
    message += syntax::debug_quoted(kRules[i].first);
  }
  return message;
}

std::string RenameRule::apply_to_variant(std::string_view variant) const {
  // Variant names are taken to be in PascalCase already, which is why that rule changes nothing
  // here.
  switch (kind_) {
    case None:
    case PascalCase:
      return std::string(variant);
    case LowerCase:
      return ascii_lowercase(variant);
    case UpperCase:
      return ascii_uppercase(variant);
    case CamelCase: {
      std::string out(variant);
      // Only the first byte is lowered, so `HTTPServer` becomes `hTTPServer`.
      if (!out.empty()) out[0] = ascii_lower(out[0]);
      return out;
    }
    case SnakeCase:
      return variant_snake_case(variant);
    case ScreamingSnakeCase:
      // The underscores must go in before the letters are raised. In the other order every letter
      // would look like the start of a word.
      return ascii_uppercase(variant_snake_case(variant));
    case KebabCase:
      return replace_underscores(variant_snake_case(variant));
    case ScreamingKebabCase:
      return replace_underscores(ascii_uppercase(variant_snake_case(variant)));
  }
  return std::string(variant);
}

std::string RenameRule::apply_to_field(std::string_view field) const {
  // Field names are taken to be in snake_case already, so the lowercase and snake_case rules
  // return them untouched. For the same reason the two uppercase rules share one result, with
  // underscores kept.
  switch (kind_) {
    case None:
    case LowerCase:
    case SnakeCase:
      return std::string(field);
    case UpperCase:
    case ScreamingSnakeCase:
      return ascii_uppercase(field);
    case PascalCase:
      return field_pascal_case(field);
    case CamelCase: {
      // Goes through PascalCase and lowers the first letter: `first_name` becomes `FirstName`,
      // then `firstName`.
      std::string out = field_pascal_case(field);
      if (!out.empty()) out[0] = ascii_lower(out[0]);
      return out;
    }
    case KebabCase:
      return replace_underscores(std::string(field));
    case ScreamingKebabCase:
      return replace_underscores(ascii_uppercase(field));
  }
  return std::string(field);
}

}  // namespace quarm::internals
