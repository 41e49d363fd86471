// Every diagnostic of the attribute language: message, order and the exact
// source range it points at ("message @ covered text", see
// model_test_support.h for the notation).
#include <gtest/gtest.h>

#include <string>

#include "base/vec.h"
#include "testing/model_test_support.h"

namespace quarm::internals {
namespace {

using testing::build_model;

// One input definition with the complete list of diagnostics it must produce. An empty list states
// that the definition is accepted, which the tables use to mark the permitted side of a rule next
// to its refused side.
struct DiagnosticCase {
  const char* source;
  // Entries have the form "message @ covered text". A suffix such as `#2` picks a later occurrence
  // of that text in the source, and occurrences inside longer words count too: in `untagged, tag =
  // "t"` the attribute is `tag#2`, because `untagged` already contains `tag`. Editing a source can
  // therefore shift these numbers.
  quarm::Vec<std::string> expected;
  // Kept last with a default so that cases can leave it out. It matters where a check depends on
  // the direction, as with a transparent struct whose sole field has a default: accepted for
  // Serialize, refused for Deserialize.
  Derive derive = Derive::Serialize;
};

// Compared character for character as the tail of the unknown-rule message, so the order and
// quoting of the names matter as much as the names themselves.
const char* const kRuleList =
    "expected one of \"lowercase\", \"UPPERCASE\", \"PascalCase\", \"camelCase\", "
    "\"snake_case\", \"SCREAMING_SNAKE_CASE\", \"kebab-case\", \"SCREAMING-KEBAB-CASE\"";

// The text says `rename_all` even for a bad value given to `rename_all_fields` or to one direction
// of `rename_all(...)`; the covered text is what tells those cases apart. The value is inserted
// without escaping, so it suits values free of quotes and backslashes.
std::string unknown_rule(const std::string& value) {
  return "unknown rename rule `rename_all = \"" + value + "\"`, " + kRuleList;
}

void run_cases(const quarm::Vec<DiagnosticCase>& cases) {
  for (const DiagnosticCase& c : cases) {
    // Names the failing definition in the test output, since all cases of a table share the one
    // expectation below.
    SCOPED_TRACE(c.source);
    // Whole lists are compared, so a missing, extra or reordered diagnostic fails the case. EXPECT
    // rather than ASSERT lets the remaining cases run after a mismatch.
    EXPECT_EQ(build_model(c.source, c.derive).diagnostics, c.expected);
  }
}

TEST(Diagnostics, InputTree) {
  // Unions are refused after their container attributes have been reported, hence two entries for
  // the first case. The untagged rule looks at what follows: in `A, B, C` with A and C untagged, A
  // is reported because the tagged B comes later, while C ends the enum and passes. With A and B
  // untagged before C and D, both are reported. An enum made up of untagged variants passes. The
  // range is the variant's name alone.
  run_cases({
      {R"(#[quarm(untagged)] union U { a: u8 })",
       {"#[quarm(untagged)] can only be used on enums @ untagged",
        "Quarm does not support derive for unions @ <item>"}},
      {R"(union U { a: u8 })", {"Quarm does not support derive for unions @ <item>"}},
      {R"(enum E { #[quarm(untagged)] A, B, #[quarm(untagged)] C })",
       {"all variants with the #[quarm(untagged)] attribute must be placed at the end of the "
        "enum @ A"}},
      {R"(enum E { #[quarm(untagged)] A, #[quarm(untagged)] B, C, D })",
       {"all variants with the #[quarm(untagged)] attribute must be placed at the end of the "
        "enum @ A",
        "all variants with the #[quarm(untagged)] attribute must be placed at the end of the "
        "enum @ B"}},
      {R"(enum E { A, #[quarm(untagged)] B, #[quarm(untagged)] C })", {}},
      {R"(enum E { #[quarm(untagged)] A, #[quarm(untagged)] B })", {}},
  });
}

// Covers the grammar inside `#[quarm(...)]`. When input runs out, the range is the enclosing
// parenthesized group, so `tag` without a value points at `(tag)` and `rename(serialize)` at the
// inner `(serialize)`. Unknown names do not end the reading: `x` in one attribute and `y` in the
// next are both reported.
TEST(Diagnostics, AttributeSyntax) {
  // A value of the wrong kind is covered whole, as with `concat!("a")`, and the message names the
  // key it belongs to: `serialize = ...` inside `rename(...)`, otherwise `rename = ...`. The plain
  // form `rename = "b"` stands for both directions, so repeating it gives the same report twice,
  // while repeating `serialize` inside one `rename(...)` gives one.
  run_cases({
      {R"(#[quarm(transparent)] #[quarm(transparent)] struct S { a: u8 })",
       {"duplicate quarm attribute `transparent` @ transparent#2"}},
      {R"(#[quarm(transparent = true)] struct S { a: u8 })", {"expected `,` @ ="}},
      {R"(#[quarm(tag "t")] enum E { A })", {"expected `=` @ \"t\""}},
      {R"(#[quarm(tag)] enum E { A })", {"unexpected end of input, expected `=` @ (tag)"}},
      {R"(#[quarm(rename)] struct S;)",
       {"unexpected end of input, expected `=` or parentheses @ (rename)"}},
      {R"(#[quarm(rename(serialize))] struct S;)",
       {"unexpected end of input, expected `=` @ (serialize)"}},
      {R"(#[quarm(,)] struct S;)", {"expected identifier @ ,"}},
      {R"(#[quarm] struct S;)",
       {"expected attribute arguments in parentheses: #[quarm(...)] @ quarm"}},
      {R"(#[quarm = "x"] struct S;)", {"expected parentheses: #[quarm(...)] @ ="}},
      {R"(#[quarm(a::b, transparent)] struct S;)",
       {"unknown quarm container attribute `a::b` @ a::b"}},
      {R"(#[quarm(x, deny_unknown_fields)] #[quarm(y)] struct S;)",
       {"unknown quarm container attribute `x` @ x",
        "unknown quarm container attribute `y` @ y#2"}},
      {R"(enum E { #[quarm(x)] A })", {"unknown quarm variant attribute `x` @ x"}},
      {R"(struct S { #[quarm(x, rename = "a")] f: u8 })",
       {"unknown quarm field attribute `x` @ x"}},
      {R"(struct S { #[quarm(rename = "a"x)] f: u8 })",
       {"unexpected suffix `x` on string literal @ \"a\"x"}},
      {R"(#[quarm(rename = 3)] struct S;)",
       {"expected quarm rename attribute to be a string: `rename = \"...\"` @ 3"}},
      {R"(#[quarm(rename(serialize = 1))] struct S;)",
       {"expected quarm rename attribute to be a string: `serialize = \"...\"` @ 1"}},
      {R"(#[quarm(rename = ("a"))] struct S;)",
       {"expected quarm rename attribute to be a string: `rename = \"...\"` @ (\"a\")"}},
      {R"(#[quarm(rename = concat!("a"))] struct S;)",
       {"expected quarm rename attribute to be a string: `rename = \"...\"` @ concat!(\"a\")"}},
      {R"(#[quarm(bound = 5)] struct S;)",
       {"expected quarm bound attribute to be a string: `bound = \"...\"` @ 5"}},
      {R"(#[quarm(rename(serialize = "a", x = "b"))] struct S;)",
       {"malformed rename attribute, expected `rename(serialize = ..., deserialize = ...)` @ x"}},
      {R"(#[quarm(bound(x = "T: A"), deny_unknown_fields)] struct S;)",
       {"malformed bound attribute, expected `bound(serialize = ..., deserialize = ...)` @ x"}},
      {R"(#[quarm(rename "x")] struct S;)", {"expected `=` or parentheses @ \"x\""}},
      {R"(#[quarm(rename(serialize = "a", serialize = "b"))] struct S;)",
       {"duplicate quarm attribute `rename` @ serialize#2"}},
      {R"(#[quarm(rename = "a", rename = "b")] struct S;)",
       {"duplicate quarm attribute `rename` @ rename#2",
        "duplicate quarm attribute `rename` @ rename#2"}},
      {R"(#[quarm(untagged, untagged)] enum E { A })",
       {"duplicate quarm attribute `untagged` @ untagged#2"}},
  });
}

// Here the attribute is well formed but the string's content is not. The range is the whole
// literal with its quotes, even when just a part of it is at fault, as with the repeated lifetime
// in `"'a + 'a"`. Messages quote the value in escaped form, so `a"b` appears as `a\"b`. An empty
// string fails to parse as a path or type, but has its own message for `borrow`.
TEST(Diagnostics, LiteralContents) {
  // Rename rules must match exactly: `camelcase` and ` lowercase` with its leading space are both
  // unknown. With a bad rule for each direction, both are reported, serialize first.
  run_cases({
      {R"(#[quarm(remote = "a b")] struct S;)", {"failed to parse path: \"a b\" @ \"a b\""}},
      {R"(#[quarm(crate = "")] struct S;)", {"failed to parse path: \"\" @ \"\""}},
      {R"(struct S { #[quarm(serialize_with = "f::<")] a: u8 })",
       {"failed to parse path: \"f::<\" @ \"f::<\""}},
      {R"(struct S { #[quarm(default = "a\"b")] a: u8 })",
       {"failed to parse path: \"a\\\"b\" @ \"a\\\"b\""}},
      {R"(#[quarm(from = "u8 u8")] struct S;)",
       {"failed to parse type: from = \"u8 u8\" @ \"u8 u8\""}},
      {R"(#[quarm(into = "")] struct S;)", {"failed to parse type: into = \"\" @ \"\""}},
      {R"(struct S<'a> { #[quarm(borrow = "'a + 'a")] s: &'a str })",
       {"duplicate borrowed lifetime `'a` @ \"'a + 'a\""}},
      {R"(struct S<'a> { #[quarm(borrow = "a")] s: &'a str })",
       {"failed to parse borrowed lifetimes: \"a\" @ \"a\""}},
      {R"(struct S<'a> { #[quarm(borrow = "'a 'a")] s: &'a str })",
       {"failed to parse borrowed lifetimes: \"'a 'a\" @ \"'a 'a\""}},
      {R"(struct S<'a> { #[quarm(borrow = "")] s: &'a str })",
       {"at least one lifetime must be borrowed @ \"\""}},
      {R"(#[quarm(rename_all = "camelcase")] struct S;)",
       {unknown_rule("camelcase") + " @ \"camelcase\""}},
      {R"(#[quarm(rename_all(serialize = "a", deserialize = "b"))] enum E { A })",
       {unknown_rule("a") + " @ \"a\"", unknown_rule("b") + " @ \"b\""}},
      {R"(#[quarm(rename_all_fields = "Snake_case")] enum E { A })",
       {unknown_rule("Snake_case") + " @ \"Snake_case\""}},
      {R"(enum E { #[quarm(rename_all = " lowercase")] A })",
       {unknown_rule(" lowercase") + " @ \" lowercase\""}},
  });
}

// Attributes used on a kind of item that does not take them. The range is the bare word, or the
// whole `name = "value"` when a value is given. A bare `default` on a unit struct falls back to
// the call site, the range Ctxt uses for an empty token sequence. `struct S()` accepts `default`
// although it has no fields, unlike `struct S;`.
TEST(Diagnostics, ContainerPlacement) {
  run_cases({
      {R"(#[quarm(rename_all_fields = "camelCase")] struct S { a: u8 })",
       {"#[quarm(rename_all_fields)] can only be used on enums @ rename_all_fields = "
        "\"camelCase\""}},
      {R"(#[quarm(default)] struct S;)",
       {"#[quarm(default)] can only be used on structs that have fields @ <call site>"}},
      {R"(#[quarm(default = "f")] struct S;)",
       {"#[quarm(default = \"...\")] can only be used on structs that have fields @ default = "
        "\"f\""}},
      {R"(#[quarm(default)] enum E { A })",
       {"#[quarm(default)] can only be used on structs @ default"}},
      {R"(#[quarm(default = "f")] enum E { A })",
       {"#[quarm(default = \"...\")] can only be used on structs @ default = \"f\""}},
      {R"(#[quarm(default)] struct S();)", {}},
      {R"(#[quarm(untagged, deny_unknown_fields)] struct S { a: u8 })",
       {"#[quarm(untagged)] can only be used on enums @ untagged"}},
      {R"(#[quarm(tag = "t")] struct S(u8);)",
       {"#[quarm(tag = \"...\")] can only be used on enums and structs with named fields @ tag "
        "= \"t\""}},
      {R"(#[quarm(content = "c")] struct S { a: u8 })",
       {"#[quarm(content = \"...\")] can only be used on enums @ content = \"c\""}},
  });
}

// Conflicting tag attributes are reported once at each attribute involved, with the same message.
// Their order is fixed and does not follow the source: `content, tag, untagged` is reported as
// untagged, tag, content.
TEST(Diagnostics, TagAndIdentifierDecisions) {
  // With an internal tag, the one-field `A(u8)` is not reported, `B(u8, u8)` is, and no second
  // report follows for `C()`. An identifier attribute on a struct or union points at that keyword,
  // and for a union the general refusal still comes afterwards.
  run_cases({
      {R"(#[quarm(tag = "t")] enum E { A(u8), B(u8, u8), C() })",
       {"#[quarm(tag = \"...\")] cannot be used with tuple variants @ B(u8, u8)"}},
      {R"(#[quarm(untagged, tag = "t")] enum E { A })",
       {"enum cannot be both untagged and internally tagged @ untagged",
        "enum cannot be both untagged and internally tagged @ tag#2"}},
      {R"(#[quarm(content = "c")] enum E { A })",
       {"#[quarm(tag = \"...\", content = \"...\")] must be used together @ content"}},
      {R"(#[quarm(untagged, content = "c")] enum E { A })",
       {"untagged enum cannot have #[quarm(content = \"...\")] @ untagged",
        "untagged enum cannot have #[quarm(content = \"...\")] @ content"}},
      {R"(#[quarm(content = "c", tag = "t", untagged)] enum E { A })",
       {"untagged enum cannot have #[quarm(tag = \"...\", content = \"...\")] @ untagged",
        "untagged enum cannot have #[quarm(tag = \"...\", content = \"...\")] @ tag",
        "untagged enum cannot have #[quarm(tag = \"...\", content = \"...\")] @ content"}},
      {R"(#[quarm(field_identifier, variant_identifier)] enum E { A })",
       {"#[quarm(field_identifier)] and #[quarm(variant_identifier)] cannot both be set @ "
        "field_identifier",
        "#[quarm(field_identifier)] and #[quarm(variant_identifier)] cannot both be set @ "
        "variant_identifier"}},
      {R"(#[quarm(field_identifier)] struct S;)",
       {"#[quarm(field_identifier)] can only be used on an enum @ struct"}},
      {R"(#[quarm(variant_identifier)] union U { a: u8 })",
       {"#[quarm(variant_identifier)] can only be used on an enum @ union",
        "Quarm does not support derive for unions @ <item>"}},
  });
}

// `with` and `skip` each cover both directions, so a following `serialize_with` or
// `skip_serializing` counts as a duplicate, also when it sits in a separate attribute. The range
// is the later, narrower attribute. Variants do accept several `deserialize` names, even with an
// alias repeating one of them. A misplaced `borrow` covers the whole variant including its
// attributes.
TEST(Diagnostics, VariantAttributes) {
  run_cases({
      {R"(enum E<'a> { #[quarm(borrow)] A(&'a str, u8), #[quarm(borrow = "'a")] B { s: &'a str } })",
       {"#[quarm(borrow)] may only be used on newtype variants @ #[quarm(borrow)] A(&'a str, u8)",
        "#[quarm(borrow)] may only be used on newtype variants @ #[quarm(borrow = \"'a\")] B { s: "
        "&'a str }"}},
      {R"(enum E { #[quarm(with = "m", serialize_with = "f")] A, #[quarm(skip, skip_serializing)] B })",
       {"duplicate quarm attribute `serialize_with` @ serialize_with",
        "duplicate quarm attribute `skip_serializing` @ skip_serializing"}},
      {R"(enum E { #[quarm(skip)] #[quarm(skip_deserializing)] A })",
       {"duplicate quarm attribute `skip_deserializing` @ skip_deserializing"}},
      {R"(enum E { #[quarm(rename(deserialize = "a", deserialize = "b"), alias = "a")] A })", {}},
  });
}

// A bare `borrow` needs some lifetime in the field's type, and a list needs each named one: for
// `'a + 'b + 'c` on `&'a str`, `'b` and `'c` get a report each. Messages name tuple fields by
// index and drop the `r#` prefix, while the covered text keeps it.
TEST(Diagnostics, FieldBorrowing) {
  // `borrow` on a newtype variant is applied to its single field, so failures are reported against
  // field `0`. This happens before the field's own attributes are read: the missing lifetime comes
  // ahead of the bad `rename`, and a `borrow` on the field itself is then a duplicate.
  run_cases({
      {R"(struct S { #[quarm(borrow)] n: u32 })",
       {"field `n` has no lifetimes to borrow @ #[quarm(borrow)] n: u32"}},
      {R"(struct T(#[quarm(borrow)] u32);)",
       {"field `0` has no lifetimes to borrow @ #[quarm(borrow)] u32"}},
      {R"(struct S<'a> { #[quarm(borrow = "'b")] s: &'a str })",
       {"field `s` does not have lifetime 'b @ #[quarm(borrow = \"'b\")] s: &'a str"}},
      {R"(struct S<'a> { #[quarm(borrow = "'a + 'b + 'c")] r#s: &'a str })",
       {"field `s` does not have lifetime 'b @ #[quarm(borrow = \"'a + 'b + 'c\")] r#s: &'a str",
        "field `s` does not have lifetime 'c @ #[quarm(borrow = \"'a + 'b + 'c\")] r#s: &'a str"}},
      {R"(enum E<'a> { #[quarm(borrow = "'b")] A(&'a str) })",
       {"field `0` does not have lifetime 'b @ &'a str"}},
      {R"(enum E { #[quarm(borrow)] A(#[quarm(rename = 1)] u32) })",
       {"field `0` has no lifetimes to borrow @ #[quarm(rename = 1)] u32",
        "expected quarm rename attribute to be a string: `rename = \"...\"` @ 1"}},
      {R"(enum E<'a> { #[quarm(borrow)] A(#[quarm(borrow)] &'a str) })",
       {"duplicate quarm attribute `borrow` @ borrow#2"}},
  });
}

// Rules that need the finished model, because they relate several attributes, fields or variants.
// Many point at the entire item; the others point at the offending field, variant or literal.
TEST(Diagnostics, Checks) {
  // Must repeat the variant's source text in the matching case below, attributes included, since
  // the four reports there cover all of it.
  const std::string kVariantA =
      "#[quarm(serialize_with = \"f\", skip_serializing)] A(#[quarm(skip_serializing, "
      "skip_serializing_if = \"p\")] u8, #[quarm(skip_serializing_if = \"p\")] u8)";
  // Same for the deserializing case. Unlike the borrow messages, this one keeps the `r#` prefix
  // when naming the field.
  const std::string kVariantB =
      "#[quarm(deserialize_with = \"f\", skip_deserializing)] B { #[quarm(skip_deserializing)] "
      "r#type: u8 }";
  // In the first case field 0 has a default, so fields 1 and 3 are reported, while the skipped
  // field 2 is exempt; a container `default` lifts the rule. For kVariantA the four reports are
  // the variant's own skip, two for field 0 and one for field 1. A tag clash is reported once even
  // when two variants cause it; an alias counts as a field name, but skipped fields, newtype
  // variants and untagged variants do not take part.
  run_cases({
      {R"(struct S(#[quarm(default)] u8, u8, #[quarm(skip)] u8, u16);)",
       {"field must have #[quarm(default)] because previous field 0 has #[quarm(default)] @ u8#2",
        "field must have #[quarm(default)] because previous field 0 has #[quarm(default)] @ "
        "u16"}},
      {R"(struct S(u8, #[quarm(default)] u8);)", {}},
      {R"(#[quarm(default)] struct S(#[quarm(default)] u8, u8);)", {}},
      {R"(#[quarm(remote = "Other<T>")] struct S<T> { a: T })",
       {"remove generic parameters from this path @ \"Other<T>\""}},
      {R"(#[quarm(remote = "Other<T>")] struct S { a: u8 })", {}},
      {R"(#[quarm(remote = "Other")] struct S<T> { a: T })", {}},
      {R"(enum E { A { #[quarm(getter = "g")] a: u8, #[quarm(getter = "h")] b: u8 } })",
       {"#[quarm(getter = \"...\")] is not allowed in an enum @ <item>"}},
      {R"(struct S { #[quarm(getter = "g")] a: u8 })",
       {"#[quarm(getter = \"...\")] can only be used in structs that have #[quarm(remote = "
        "\"...\")] @ <item>"}},
      {R"(#[quarm(remote = "R")] struct S { #[quarm(getter = "g")] a: u8 })", {}},
      {R"(struct S(#[quarm(flatten)] u8, u8);)",
       {"#[quarm(flatten)] cannot be used on tuple structs @ #[quarm(flatten)] u8"}},
      {R"(enum E { A(#[quarm(flatten)] u8), B { #[quarm(flatten)] b: u8 } })",
       {"#[quarm(flatten)] cannot be used on newtype structs @ #[quarm(flatten)] u8"}},
      {R"(#[quarm(variant_identifier)] enum E { A, #[quarm(other)] B })",
       {"#[quarm(other)] may not be used on a variant identifier @ #[quarm(other)] B"}},
      {R"(#[quarm(untagged)] enum E { #[quarm(other)] A, B })",
       {"#[quarm(other)] cannot appear on untagged enum @ #[quarm(other)] A"}},
      {R"(enum E { #[quarm(other)] A, B })",
       {"#[quarm(other)] must be on the last variant @ #[quarm(other)] A"}},
      {R"(enum E { A, #[quarm(other)] B(u8) })",
       {"#[quarm(other)] must be on a unit variant @ #[quarm(other)] B(u8)"}},
      {R"(#[quarm(field_identifier)] enum E { Other(String), A })",
       {"`Other` must be the last variant @ Other(String)"}},
      {R"(#[quarm(field_identifier)] enum E { A, Other(String) })", {}},
      {R"(#[quarm(field_identifier)] enum E { A(u8, u8), B { b: u8 } })",
       {"#[quarm(field_identifier)] may only contain unit variants @ A(u8, u8)",
        "#[quarm(field_identifier)] may only contain unit variants @ B { b: u8 }"}},
      {R"(#[quarm(variant_identifier)] enum E { A(u8) })",
       {"#[quarm(variant_identifier)] may only contain unit variants @ A(u8)"}},
      {R"(enum E { #[quarm(serialize_with = "f", skip_serializing)] A(#[quarm(skip_serializing, skip_serializing_if = "p")] u8, #[quarm(skip_serializing_if = "p")] u8) })",
       {"variant `A` cannot have both #[quarm(serialize_with)] and #[quarm(skip_serializing)] @ " +
            kVariantA,
        "variant `A` cannot have both #[quarm(serialize_with)] and a field #0 marked with "
        "#[quarm(skip_serializing)] @ " +
            kVariantA,
        "variant `A` cannot have both #[quarm(serialize_with)] and a field #0 marked with "
        "#[quarm(skip_serializing_if)] @ " +
            kVariantA,
        "variant `A` cannot have both #[quarm(serialize_with)] and a field #1 marked with "
        "#[quarm(skip_serializing_if)] @ " +
            kVariantA}},
      {R"(enum E { #[quarm(deserialize_with = "f", skip_deserializing)] B { #[quarm(skip_deserializing)] r#type: u8 } })",
       {"variant `B` cannot have both #[quarm(deserialize_with)] and #[quarm(skip_deserializing)] "
        "@ " +
            kVariantB,
        "variant `B` cannot have both #[quarm(deserialize_with)] and a field `r#type` marked with "
        "#[quarm(skip_deserializing)] @ " +
            kVariantB}},
      {R"(#[quarm(tag = "type")] enum E { A { #[quarm(rename = "type")] x: u8 }, B { r#type: u8 } })",
       {"variant field name `type` conflicts with internal tag @ <item>"}},
      {R"(#[quarm(tag = "type")] enum E { A { #[quarm(alias = "type", skip_serializing)] x: u8 } })",
       {"variant field name `type` conflicts with internal tag @ <item>"}},
      {R"(#[quarm(tag = "type")] enum E { A { #[quarm(skip)] r#type: u8 }, B(u8), #[quarm(untagged)] C { r#type: u8 } })",
       {}},
      {R"(#[quarm(tag = "t", content = "t")] enum E { A })",
       {"enum tags `t` for type and content conflict with each other @ <item>"}},
      {R"(#[quarm(transparent, from = "X", try_from = "Y", into = "Z")] struct W { a: u8 })",
       {"#[quarm(transparent)] is not allowed with #[quarm(from = \"...\")] @ <item>",
        "#[quarm(transparent)] is not allowed with #[quarm(try_from = \"...\")] @ <item>",
        "#[quarm(transparent)] is not allowed with #[quarm(into = \"...\")] @ <item>",
        "#[quarm(from = \"...\")] and #[quarm(try_from = \"...\")] conflict with each other @ "
        "<item>"}},
      {R"(#[quarm(transparent)] enum E { A })",
       {"#[quarm(transparent)] is not allowed on an enum @ <item>"}},
      {R"(#[quarm(transparent)] struct S;)",
       {"#[quarm(transparent)] is not allowed on a unit struct @ <item>"}},
      {R"(#[quarm(transparent)] struct S { a: u8, b: u8, c: u8 })",
       {"#[quarm(transparent)] requires struct to have at most one transparent field @ <item>"}},
      {R"(#[quarm(transparent)] struct S { #[quarm(skip)] a: u8 })",
       {"#[quarm(transparent)] requires at least one field that is not skipped @ <item>"}},
      {R"(#[quarm(transparent)] struct S();)",
       {"#[quarm(transparent)] requires at least one field that is not skipped @ <item>"}},
      {R"(#[quarm(transparent)] struct W { #[quarm(default)] a: u8 })", {}},
      {R"(#[quarm(transparent)] struct W { #[quarm(default)] a: u8 })",
       {"#[quarm(transparent)] requires at least one field that is neither skipped nor has a "
        "default @ <item>"},
       Derive::Deserialize},
      {R"(#[quarm(from = "X", try_from = "Y")] struct W { a: u8 })",
       {"#[quarm(from = \"...\")] and #[quarm(try_from = \"...\")] conflict with each other @ "
        "<item>"}},
  });
}

// Diagnostics come in reading order: container attributes, the tag
// decision, each variant with its fields, the untagged rule, the checks.
TEST(Diagnostics, ReadingOrder) {
  // One definition breaks a rule at each stage. The tuple variant report precedes the unknown `x`,
  // although both concern variant A, because the tag decision is made before variants are read.
  // The placement rule for A has to wait until B is known to be tagged, so it follows the errors
  // from B and its fields. The `getter` on `c` is accepted while reading and refused by the final
  // checks, which puts it last.
  run_cases({
      {R"(#[quarm(rename = 1)]
#[quarm(tag = "t")]
enum E {
    #[quarm(untagged, x)] A(u8, u8),
    #[quarm(rename = 2)] B { #[quarm(y)] b: u8, #[quarm(getter = "g")] c: u8 },
})",
       {"expected quarm rename attribute to be a string: `rename = \"...\"` @ 1",
        "#[quarm(tag = \"...\")] cannot be used with tuple variants @ #[quarm(untagged, x)] "
        "A(u8, u8)",
        "unknown quarm variant attribute `x` @ x",
        "expected quarm rename attribute to be a string: `rename = \"...\"` @ 2",
        "unknown quarm field attribute `y` @ y",
        "all variants with the #[quarm(untagged)] attribute must be placed at the end of the enum "
        "@ A",
        "#[quarm(getter = \"...\")] is not allowed in an enum @ <item>"}},
  });
}

}  // namespace
}  // namespace quarm::internals
