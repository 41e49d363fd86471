// A structured input for the attribute readers: fuzz bytes pick, one byte
// per choice, a definition (struct or enum, generics, fields, variants) and
// `#[quarm(...)]` attributes on it from tables of every keyword and of value
// forms that are valid, of the wrong kind or unparsable. Random source text
// rarely gets this far; the grammar reaches the combinations of attributes.
// Exhausted bytes read as zeros, so every input yields a definition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quarm::fuzz {

namespace grammar {

// The table's size and order are part of how bytes map to source: choose takes the byte modulo 23,
// so byte 25 gives entry 2, rename_all_fields. Adding, removing or moving an entry changes what a
// stored input produces.
inline constexpr std::array<std::string_view, 23> kContainerKeys = {"rename",
                                                                    "rename_all",
                                                                    "rename_all_fields",
                                                                    "transparent",
                                                                    "deny_unknown_fields",
                                                                    "default",
                                                                    "bound",
                                                                    "untagged",
                                                                    "tag",
                                                                    "content",
                                                                    "from",
                                                                    "try_from",
                                                                    "into",
                                                                    "remote",
                                                                    "field_identifier",
                                                                    "crate",
                                                                    "expecting",
                                                                    "explain_untagged",
                                                                    "variant_identifier",
                                                                    "non_exhaustive",
                                                                    "borrow",
                                                                    "unknown",
                                                                    "serialize"};

// Tables overlap on purpose of coverage: rename, bound and borrow, for example, occur at
// container, variant and field level, so one keyword meets the reader of each level.
inline constexpr std::array<std::string_view, 18> kVariantKeys = {"rename",
                                                                  "alias",
                                                                  "rename_all",
                                                                  "skip",
                                                                  "skip_serializing",
                                                                  "skip_deserializing",
                                                                  "other",
                                                                  "bound",
                                                                  "with",
                                                                  "serialize_with",
                                                                  "deserialize_with",
                                                                  "borrow",
                                                                  "untagged",
                                                                  "default",
                                                                  "flatten",
                                                                  "getter",
                                                                  "deny_unknown_fields",
                                                                  "unknown"};

// Keys are drawn independently, so one field can carry the same key twice or keys that exclude
// each other.
inline constexpr std::array<std::string_view, 18> kFieldKeys = {"rename",
                                                                "alias",
                                                                "default",
                                                                "flatten",
                                                                "skip",
                                                                "skip_serializing",
                                                                "skip_deserializing",
                                                                "skip_serializing_if",
                                                                "serialize_with",
                                                                "deserialize_with",
                                                                "with",
                                                                "borrow",
                                                                "bound",
                                                                "getter",
                                                                "untagged",
                                                                "other",
                                                                "transparent",
                                                                "unknown"};

// String contents: names, rename rules, types, paths, predicates, lifetimes,
// and text that none of the sub-parsers accepts.
inline constexpr std::array<std::string_view, 40> kStrings = {
    "",
    "a",
    "camelCase",
    "snake_case",
    "SCREAMING-KEBAB-CASE",
    "lowercase",
    "PascalCase",
    "Camelcase",
    "T: Default",
    "T: quarm::Serialize + 'a, U: Clone",
    "'a: 'b",
    "'a",
    "'a + 'b",
    "'static",
    "a",
    "Self",
    "crate::module::function",
    "::core::option::Option<T>",
    "Vec<&'a [u8]>",
    "<T as Trait>::Assoc",
    "fn(&'a u8) -> u8",
    "dyn Fn(&'a T) -> T + 'a",
    "[T; N]",
    "m!(x)",
    "r#type",
    "type",
    "1 + ",
    "a::",
    "(",
    "\\\"",
    "\\u{0}",
    "\\u{10FFFF}",
    "\\n\\t",
    "\u00e9t\u00e9",
    "T: ",
    "where T: Default",
    "Option<T>,",
    "for<'x> fn(&'x u8)",
    "((((((((((((((((((((((((((((((((((((((((((((((((((T)))))))))))))))))))))))))))))))))))))))))))"
    ")))))))",
    "a.b"};

// These entries are complete Rust tokens with their own quotes and prefixes, and meta writes them
// as they stand. Entries of kStrings, in contrast, are only the inside of a string and get their
// quotes from meta.
inline constexpr std::array<std::string_view, 10> kOtherLiterals = {
    "1",          "1.5",    "true",  "b\"bytes\"", "'c'",
    "r#\"raw\"#", "c\"c\"", "0x_u8", "b'x'",       "\"a\"suffix"};

// A where clause must be introduced by exactly " where ", spaces included, because definition
// searches for that text to split the entry. Only entry 8 has one.
inline constexpr std::array<std::string_view, 10> kGenerics = {
    "",          "<T>",      "<'a, T: 'a>", "<'a, 'b: 'a, T, U>",  "<const N: usize>",
    "<T = i32>", "<'de, T>", "<T: ?Sized>", "<'a, T> where T: 'a", "<T, const N: usize>"};

// Types are picked without regard to the generics, so a field may use T, N or 'a that the
// definition never declares. The derive sees only tokens, where such names are still well formed.
inline constexpr std::array<std::string_view, 20> kTypes = {"i32",
                                                            "T",
                                                            "&'a str",
                                                            "Option<T>",
                                                            "Vec<&'a [u8]>",
                                                            "PhantomData<T>",
                                                            "Box<dyn Fn(&'a T) -> T + 'a>",
                                                            "[T; N]",
                                                            "m!(T)",
                                                            "(T, U)",
                                                            "<T as Trait>::Assoc",
                                                            "fn(&'a u8)",
                                                            "impl Trait",
                                                            "!",
                                                            "_",
                                                            "Cow<'a, str>",
                                                            "Option<&'a [u8]>",
                                                            "&'static str",
                                                            "Self",
                                                            "()"};

// Each field picks its name anew, so duplicates within one definition are possible. Self is a
// keyword and no valid field name, while r#type is a valid raw identifier.
inline constexpr std::array<std::string_view, 8> kNames = {"a", "b",        "r#type", "x",
                                                           "y", "__field0", "Self",   "A"};

}  // namespace grammar

// Walks the bytes once from left to right and appends source text as it goes. All methods share
// pos_, and every choice goes through pick, so the order of the calls decides what each byte
// means; an extra or moved pick shifts the meaning of all bytes after it.
class AttributeGrammar {
 public:
  // The span is only a view, so the bytes must outlive this object.
  explicit AttributeGrammar(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Call it once per object, since a second call goes on reading where the first stopped. Empty
  // input gives "struct S;". The bytes 0, 1, 1, 1, 0, 2, 0 mean no attributes, enum, generics <T>,
  // one variant, no attributes on it, name V2 and unit shape, which gives "enum E<T> {V2,}".
  std::string definition() {
    std::string out;
    attributes(out, grammar::kContainerKeys);
    const bool is_enum = pick(2) == 1;
    out += is_enum ? "enum E" : "struct S";
    const std::string_view generics = choose(grammar::kGenerics);
    // A where clause written in the generics goes after the fields.
    const std::size_t where = generics.find(" where ");
    // Without a where clause the position is npos, and substr then returns the whole entry.
    out += generics.substr(0, where);
    // The clause keeps its leading space, so it can be appended directly after a generic list or a
    // closing parenthesis. Both views point into string literals and stay valid.
    const std::string_view where_clause =
        where == std::string_view::npos ? std::string_view{} : generics.substr(where);
    if (is_enum) {
      out += where_clause;
      out += " {";
      // Zero to three variants; zero gives an enum with an empty body.
      for (std::size_t n = pick(4); n > 0; --n) {
        attributes(out, grammar::kVariantKeys);
        // Only V0, V1 and V2 exist and nothing prevents a repeat, so duplicate variant names
        // occur.
        out += "V" + std::to_string(pick(3));
        fields(out, where_clause, /*in_variant=*/true);
        out += ",";
      }
      out += "}";
    } else {
      fields(out, where_clause, /*in_variant=*/false);
    }
    return out;
  }

 private:
  // Returns a value from 0 to n - 1 and uses up one byte. The caller must pass a nonzero n, and
  // one of at most 256 if every value is to be reachable.
  std::size_t pick(std::size_t n) {
    const std::uint8_t byte = pos_ < bytes_.size() ? bytes_[pos_] : 0;
    // The position advances even past the end, where it is only compared with the size and never
    // used as an index.
    ++pos_;
    return byte % n;
  }

  // The table length comes from the array type, so the modulus follows the table when entries
  // change.
  template <std::size_t N>
  std::string_view choose(const std::array<std::string_view, N>& table) {
    return table[pick(N)];
  }

  // Unit, tuple or named fields, with the where clause where Rust puts it.
  void fields(std::string& out, std::string_view where_clause, bool in_variant) {
    // 0 is unit, 1 is tuple and 2 is named. A unit variant adds nothing here, as the caller writes
    // the comma.
    const std::size_t shape = pick(3);
    if (shape == 0) {
      // A unit struct ends as in "struct S<'a, T> where T: 'a;". The view is turned into a string
      // first because string_view has no operator+ with a literal.
      if (!in_variant) out += std::string(where_clause) + ";";
      return;
    }
    const bool named = shape == 2;
    // A struct with named fields takes its where clause before the brace, a tuple struct after the
    // parenthesis. An enum has already written its clause, so variants skip both places.
    if (named && !in_variant) out += where_clause;
    out += named ? " {" : "(";
    for (std::size_t n = pick(4); n > 0; --n) {
      attributes(out, grammar::kFieldKeys);
      if (named) out += std::string(choose(grammar::kNames)) + ": ";
      out += choose(grammar::kTypes);
      out += ",";
    }
    out += named ? "}" : ")";
    // Gives, for example, "struct S<'a, T>(i32,) where T: 'a;". Rust requires the semicolon here
    // but not after a braced body.
    if (!named && !in_variant) out += std::string(where_clause) + ";";
  }

  template <std::size_t N>
  void attributes(std::string& out, const std::array<std::string_view, N>& keys) {
    // Writes zero to two attributes with one to three items each. Byte 1 followed by nothing gives
    // one attribute with one item: key rename, flag form, and then the separator for zero, so the
    // source is "#[quarm(rename;)] struct S;".
    for (std::size_t n = pick(3); n > 0; --n) {
      out += "#[quarm(";
      for (std::size_t m = pick(3) + 1; m > 0; --m) {
        meta(out, keys, /*depth=*/0);
        // One choice in eight puts a semicolon where the list needs a comma, to reach the error
        // path for separators. Zero selects it, so items written after the bytes run out end this
        // way.
        out += pick(8) == 0 ? ";" : ",";
      }
      out += ")] ";
    }
  }

  // One meta item: a flag, `key = value`, or `key(...)`.
  template <std::size_t N>
  void meta(std::string& out, const std::array<std::string_view, N>& keys, int depth) {
    out += choose(keys);
    // Three of the eight outcomes are strings and two (6 and 7) are nested lists. Zero is the
    // plain flag, which also ends the nesting once the bytes are used up.
    switch (pick(8)) {
      case 0:
        break;  // flag
      case 1:
      case 2:
      case 3:
        // The text is pasted between the quotes unescaped, so the table holds escapes as Rust
        // source spells them: the C++ literal "\\n" arrives as a backslash and an n.
        out += " = \"" + std::string(choose(grammar::kStrings)) + "\"";
        break;
      case 4:
        out += " = ";
        out += choose(grammar::kOtherLiterals);
        break;
      case 5:
        // The second form leaves the value out altogether, so the separator follows the equals
        // sign.
        out += pick(2) == 0 ? " = path::to" : " =";
        break;
      default: {
        // Nested list: serialize/deserialize pairs, or anything.
        static constexpr std::array<std::string_view, 4> kInner = {"serialize", "deserialize",
                                                                   "serialize", "other"};
        out += "(";
        // Zero to two inner items; zero gives an empty list such as "bound()".
        for (std::size_t m = pick(3); m > 0; --m) {
          // The depth limits only the reuse of the caller's key table, not the nesting itself.
          // From depth 2 on the test stops before pick, so no byte is used for it. Each further
          // level costs at least three nonexhausted choices, so the input's length bounds the
          // recursion.
          if (depth < 2 && pick(4) == 0) {
            meta(out, keys, depth + 1);
          } else {
            // Only three distinct words are drawn here, so a list often repeats serialize or pairs
            // it with deserialize.
            meta(out, kInner, depth + 1);
          }
          out += ",";
        }
        out += ")";
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  // Number of choices made so far; it may exceed the size of the input.
  std::size_t pos_ = 0;
};

// The result owns its text, so the bytes are needed only during the call. Equal bytes give equal
// source, which lets a stored input be replayed.
inline std::string attribute_case_source(std::span<const std::uint8_t> bytes) {
  return AttributeGrammar(bytes).definition();
}

}  // namespace quarm::fuzz
