// The input model as read from definitions, through its dump: shapes,
// renaming, tags, identifiers, borrowing, defaults, transparent marking and
// Self replacement.
#include <gtest/gtest.h>

#include <string>

#include "base/vec.h"
#include "testing/model_test_support.h"

namespace quarm::internals {
namespace {

using testing::build_model;

// One table row: the definition to parse and the exact dump its model must print. `derive` comes
// last with a default, so a row names it only when it needs the Deserialize model. The transparent
// table does this, since its marking depends on the derive.
struct ModelCase {
  const char* source;
  const char* dump;
  Derive derive = Derive::Serialize;
};

// Builds each row and checks the diagnostics as well as the dump, so a row passes only if its
// definition is accepted without complaint. A definition that is expected to give a diagnostic
// can't go in a table and needs its own build_model call. Both checks are EXPECT, so a failing row
// doesn't stop the later ones.
void run_cases(const quarm::Vec<ModelCase>& cases) {
  for (const ModelCase& c : cases) {
    // The row's source is attached to failures raised in this iteration. Without it, a mismatch
    // would not say which definition produced it.
    SCOPED_TRACE(c.source);
    testing::ModelOutcome outcome = build_model(c.source, c.derive);
    EXPECT_EQ(outcome.diagnostics, quarm::Vec<std::string>{});
    EXPECT_EQ(outcome.dump, c.dump);
  }
}

// The shape follows the delimiters and the field count. `S()` is a tuple with no fields, not a
// unit, exactly one unnamed field makes a newtype, and `D {}` stays a struct although it is empty.
// Unnamed fields take their index as name. A raw prefix never reaches the name: field `r#type`
// keeps its identifier but is named "type", and `r#S` prints as S.
TEST(Model, Shapes) {
  run_cases({
      {"struct S;", "container S: unit name=\"S\"\n"},
      {"struct S();", "container S: tuple name=\"S\"\n"},
      {"struct S(u8);", "container S: newtype name=\"S\"\n  field 0: `u8` name=\"0\"\n"},
      {"struct r#S(u8, u16, u32);",
       "container S: tuple name=\"S\"\n"
       "  field 0: `u8` name=\"0\"\n  field 1: `u16` name=\"1\"\n  field 2: `u32` name=\"2\"\n"},
      {"struct S { r#type: u8 }",
       "container S: struct name=\"S\"\n  field r#type: `u8` name=\"type\"\n"},
      {"enum E { A, B(u8), C(u8, u8), D {} }",
       "container E: enum name=\"E\"\n"
       "  variant A: unit name=\"A\"\n"
       "  variant B: newtype name=\"B\"\n    field 0: `u8` name=\"0\"\n"
       "  variant C: tuple name=\"C\"\n    field 0: `u8` name=\"0\"\n    field 1: `u8` name=\"1\"\n"
       "  variant D: struct name=\"D\"\n"},
  });
}

// An explicit rename beats a rename_all rule, and rules can differ per direction. In the second
// row the enum asks for camelCase fields, but variant A overrides only serialize with UPPERCASE,
// so `field_name` becomes "FIELD_NAME" for serialize and "fieldName" for deserialize. The dump
// prints one `name` when both directions agree and `ser_name`/`de_name` otherwise. Aliases come
// out sorted, without duplicates and with the deserialize name included: "lower", "b", "lower" on
// `a_b` gives A_B, b, lower. A repeated deserialize rename uses the first as the name and keeps
// both as aliases.
TEST(Model, Renaming) {
  run_cases({
      {R"(#[quarm(rename_all = "camelCase")] enum E { #[quarm(rename = "X")] VariantName, OtherOne })",
       "container E: enum name=\"E\" rename_all=camelCase\n"
       "  variant VariantName: unit name=\"X\" ser_explicit de_explicit\n"
       "  variant OtherOne: unit name=\"otherOne\"\n"},
      {R"(#[quarm(rename_all_fields = "camelCase")] enum E { #[quarm(rename_all(serialize = "UPPERCASE"))] A { field_name: u8 }, B { field_name: u8 } })",
       "container E: enum name=\"E\" rename_all_fields=camelCase\n"
       "  variant A: struct name=\"A\" rename_all=(serialize=UPPERCASE, deserialize=none)\n"
       "    field field_name: `u8` ser_name=\"FIELD_NAME\" de_name=\"fieldName\"\n"
       "  variant B: struct name=\"B\"\n"
       "    field field_name: `u8` name=\"fieldName\"\n"},
      {R"(#[quarm(rename_all = "kebab-case")] struct S { #[quarm(rename = "keep_me")] a_b: u8, c_d: u8 })",
       "container S: struct name=\"S\" rename_all=kebab-case\n"
       "  field a_b: `u8` name=\"keep_me\" ser_explicit de_explicit\n"
       "  field c_d: `u8` name=\"c-d\"\n"},
      {R"(#[quarm(rename_all = "UPPERCASE")] struct S { #[quarm(alias = "lower", alias = "b", alias = "lower")] a_b: u8 })",
       "container S: struct name=\"S\" rename_all=UPPERCASE\n"
       "  field a_b: `u8` name=\"A_B\" aliases=[\"A_B\", \"b\", \"lower\"]\n"},
      {R"(struct S { #[quarm(rename(deserialize = "a", deserialize = "b"))] f: u8 })",
       "container S: struct name=\"S\"\n"
       "  field f: `u8` ser_name=\"f\" de_name=\"a\" de_explicit aliases=[\"a\", \"b\"]\n"},
      {R"(enum E { #[quarm(rename = "a")] A, #[quarm(rename(serialize = "s"))] B })",
       "container E: enum name=\"E\"\n"
       "  variant A: unit name=\"a\" ser_explicit de_explicit\n"
       "  variant B: unit ser_name=\"s\" de_name=\"B\" ser_explicit\n"},
      {R"(#[quarm(rename(serialize = "Out", deserialize = "In"))] struct r#S;)",
       "container S: unit ser_name=\"Out\" de_name=\"In\" ser_explicit de_explicit\n"},
  });
}

// `tag` alone gives internal tagging, and `tag` together with `content` gives adjacent tagging. An
// enum with none of these attributes prints no tag at all, as the enum in Shapes shows. A struct
// with named fields may carry `tag` too and is then reported as internal. `explain_untagged` is
// printed beside `tag=untagged` and doesn't replace it. The two identifier attributes fill a
// separate value, so those rows show `identifier=` and no tag.
TEST(Model, TagsAndIdentifiers) {
  run_cases({
      {R"(#[quarm(untagged)] enum E { A })",
       "container E: enum name=\"E\" tag=untagged\n  variant A: unit name=\"A\"\n"},
      {R"(#[quarm(untagged, explain_untagged)] enum E { A })",
       "container E: enum name=\"E\" tag=untagged explain_untagged\n"
       "  variant A: unit name=\"A\"\n"},
      {R"(#[quarm(tag = "t")] enum E { A(u8) })",
       "container E: enum name=\"E\" tag=internal(\"t\")\n  variant A: newtype name=\"A\"\n    "
       "field 0: `u8` name=\"0\"\n"},
      {R"(#[quarm(tag = "t", content = "c")] enum E { A(u8, u8) })",
       "container E: enum name=\"E\" tag=adjacent(\"t\", \"c\")\n  variant A: tuple name=\"A\"\n"
       "    field 0: `u8` name=\"0\"\n    field 1: `u8` name=\"1\"\n"},
      {R"(#[quarm(tag = "t")] struct S { a: u8 })",
       "container S: struct name=\"S\" tag=internal(\"t\")\n  field a: `u8` name=\"a\"\n"},
      {R"(#[quarm(field_identifier)] enum E { A, Other(String) })",
       "container E: enum name=\"E\" identifier=field\n  variant A: unit name=\"A\"\n"
       "  variant Other: newtype name=\"Other\"\n    field 0: `String` name=\"0\"\n"},
      {R"(#[quarm(variant_identifier)] enum E { A })",
       "container E: enum name=\"E\" identifier=variant\n  variant A: unit name=\"A\"\n"},
  });
}

// Container attributes, including ones outside `quarm`. `packed` is found next to other repr words
// and with an argument, as in `packed(4)`, while `repr(C)` alone sets nothing. `non_exhaustive`
// counts only as a bare word, so `non_exhaustive(x)` is ignored without a diagnostic. A bare
// `default` prints as `default=default`, and a string prints as the path it names. `remote =
// "Self"` ends up as `S`, although replace_receiver itself leaves attributes alone. An empty
// `quarm()` and trailing commas are accepted, and `transparent` on a newtype also marks its field.
TEST(Model, ContainerValues) {
  run_cases({
      {R"(#[repr(C, packed)] #[non_exhaustive] #[quarm(deny_unknown_fields, default)] struct S { a: u8 })",
       "container S: struct name=\"S\" deny_unknown_fields default=default packed non_exhaustive\n"
       "  field a: `u8` name=\"a\"\n"},
      {R"(#[repr(packed(4))] #[quarm(default = "S::new")] struct S(u8);)",
       "container S: newtype name=\"S\" default=`S::new` packed\n  field 0: `u8` name=\"0\"\n"},
      {R"(#[repr(C)] #[non_exhaustive(x)] struct S;)", "container S: unit name=\"S\"\n"},
      {R"(#[quarm(remote = "Self")] struct S;)", "container S: unit name=\"S\" remote=`S`\n"},
      {R"(#[quarm(remote = "a::Other", crate = "my::quarm", expecting = "a \"thing\"")] struct S;)",
       "container S: unit name=\"S\" remote=`a::Other` crate=`my::quarm` expecting=\"a "
       "\\\"thing\\\"\"\n"},
      {R"(#[quarm(try_from = "&'static str")] struct S;)",
       "container S: unit name=\"S\" try_from=`&'static str`\n"},
      {R"(#[quarm(from = "Vec<u8>", into = "<X as Y>::Z")] enum E {})",
       "container E: enum name=\"E\" from=`Vec<u8>` into=`<X as Y>::Z`\n"},
      {R"(#[quarm(bound = "")] struct S;)",
       "container S: unit name=\"S\" ser_bound=[] de_bound=[]\n"},
      {R"(#[quarm(bound(serialize = "T: A + B", deserialize = "T: C,"))] struct S<T>(T);)",
       "container S: newtype name=\"S\" ser_bound=[`T: A + B`] de_bound=[`T: C`]\n"
       "  field 0: `T` name=\"0\"\n"},
      {R"(#[quarm()] #[quarm(transparent,)] struct S(u8);)",
       "container S: newtype name=\"S\" transparent\n  field 0: `u8` name=\"0\" transparent\n"},
  });
}

// `with` is shorthand for two paths: "m" gives `m::serialize` and `m::deserialize`, and generic
// arguments stay in place, as in `a::b::<T>::serialize`. A single `bound` string fills both
// directions. One flattened field sets `has_flatten` on the container, even when the field sits
// inside an enum variant. `untagged` on a variant is recorded on that variant and leaves the
// container's tagging unprinted.
TEST(Model, VariantAndFieldValues) {
  run_cases({
      {R"(enum E { #[quarm(skip_deserializing)] B, #[quarm(with = "m", other, bound = "T: A")] A })",
       "container E: enum name=\"E\"\n"
       "  variant B: unit name=\"B\" skip_deserializing\n"
       "  variant A: unit name=\"A\" ser_bound=[`T: A`] de_bound=[`T: A`] other "
       "serialize_with=`m::serialize` deserialize_with=`m::deserialize`\n"},
      {R"(enum E { A, #[quarm(untagged)] B })",
       "container E: enum name=\"E\"\n  variant A: unit name=\"A\"\n"
       "  variant B: unit name=\"B\" untagged\n"},
      {R"(#[quarm(remote = "R")] struct S { #[quarm(with = "a::b::<T>", skip_serializing_if = "<T as X>::f", getter = "g", flatten)] a: M })",
       "container S: struct name=\"S\" remote=`R` has_flatten\n"
       "  field a: `M` name=\"a\" skip_serializing_if=`<T as X>::f` "
       "serialize_with=`a::b::<T>::serialize` deserialize_with=`a::b::<T>::deserialize` getter=`g` "
       "flatten\n"},
      {R"(enum E { A { #[quarm(flatten)] x: M } })",
       "container E: enum name=\"E\" has_flatten\n  variant A: struct name=\"A\"\n"
       "    field x: `M` name=\"x\" flatten\n"},
  });
}

// A field that is skipped when deserializing gets no value from the input, so it receives
// `default=default` on its own. Two things prevent that: an explicit path such as "f" is kept, and
// a default on the container leaves the field without one. `skip` sets both skip flags and so
// brings the default with it.
TEST(Model, ImplicitDefaults) {
  run_cases({
      {R"(struct S { #[quarm(skip_deserializing)] a: u8, #[quarm(skip_deserializing, default = "f")] b: u8, #[quarm(skip)] c: u8 })",
       "container S: struct name=\"S\"\n"
       "  field a: `u8` name=\"a\" skip_deserializing default=default\n"
       "  field b: `u8` name=\"b\" skip_deserializing default=`f`\n"
       "  field c: `u8` name=\"c\" skip_serializing skip_deserializing default=default\n"},
      {R"(#[quarm(default)] struct S { #[quarm(skip_deserializing)] a: u8 })",
       "container S: struct name=\"S\" default=default\n"
       "  field a: `u8` name=\"a\" skip_deserializing\n"},
  });
}

// `&str`, `&[u8]` and an Option of either borrow without being asked, but `&mut str` and
// `Vec<&str>` don't. A bare `borrow` takes every lifetime found in the type, including those in
// macro tokens, qualified paths and array elements. A named one takes just that lifetime, so
// `Pair<'a, 'b>` with "'a" borrows only 'a. On a Cow of str or [u8] it also selects a borrowing
// deserialize function, unless `deserialize_with` is given. `borrow` on a newtype variant is
// passed on to its field.
TEST(Model, Borrowing) {
  run_cases({
      {R"(struct S<'a, 'b> { s: &'a str, o: Option<&'b [u8]>, p: std::option::Option<&'a str>, m: &'a mut str, v: Vec<&'a str> })",
       "container S: struct name=\"S\"\n"
       "  field s: `&'a str` name=\"s\" borrow=['a]\n"
       "  field o: `Option<&'b [u8]>` name=\"o\" borrow=['b]\n"
       "  field p: `std::option::Option<&'a str>` name=\"p\" borrow=['a]\n"
       "  field m: `&'a mut str` name=\"m\"\n"
       "  field v: `Vec<&'a str>` name=\"v\"\n"},
      {R"(struct S<'a, 'b> { #[quarm(borrow)] c: Cow<'a, str>, #[quarm(borrow, deserialize_with = "f")] d: Cow<'b, str>, #[quarm(borrow = "'a")] e: Pair<'a, 'b> })",
       "container S: struct name=\"S\"\n"
       "  field c: `Cow<'a, str>` name=\"c\" "
       "deserialize_with=`_quarm::__private::de::borrow_cow_str` "
       "borrow=['a]\n"
       "  field d: `Cow<'b, str>` name=\"d\" deserialize_with=`f` borrow=['b]\n"
       "  field e: `Pair<'a, 'b>` name=\"e\" borrow=['a]\n"},
      {R"(enum E<'a> { #[quarm(borrow)] A(Cow<'a, [u8]>), #[quarm(borrow = "'a")] B(&'a T<'b>) })",
       "container E: enum name=\"E\"\n"
       "  variant A: newtype name=\"A\" borrow\n"
       "    field 0: `Cow<'a, [u8]>` name=\"0\" "
       "deserialize_with=`_quarm::__private::de::borrow_cow_bytes` borrow=['a]\n"
       "  variant B: newtype name=\"B\" borrow=['a]\n"
       "    field 0: `&'a T<'b>` name=\"0\" borrow=['a]\n"},
      {R"(struct S<'x> { #[quarm(borrow)] f: m!(&'x str, 'y), #[quarm(borrow)] g: (<&'q Q as Tr<'r>>::X, [&'z u8; 2]) })",
       "container S: struct name=\"S\"\n"
       "  field f: `m!(&'x str, 'y)` name=\"f\" borrow=['x, 'y]\n"
       "  field g: `(<&'q Q as Tr<'r>>::X, [&'z u8; 2])` name=\"g\" borrow=['q, 'r, 'z]\n"},
  });
}

// The transparent mark goes to the field that takes part in the derive being built, so the same
// definition can mark different fields. Only the mark moves: the skip flags and defaults in the
// dump are the same for both derives.
TEST(Model, TransparentMarkingPerDerive) {
  // `a` is marked under both derives, because `b` is skipped in both directions and `c` is a
  // PhantomData, which is passed over.
  const char* both =
      R"(#[quarm(transparent)] struct W<T> { a: u8, #[quarm(skip)] b: u8, c: PhantomData<T> })";
  // Each field is skipped in one direction. Serialize therefore marks `b` and Deserialize marks
  // `a`.
  const char* split =
      R"(#[quarm(transparent)] struct W { #[quarm(skip_serializing)] a: u8, #[quarm(skip_deserializing)] b: u8 })";
  // Each of the two sources appears twice: first with the Serialize default of ModelCase, then
  // with Deserialize. The last row shows that a field with its own default can still be the
  // transparent one.
  run_cases({
      {both,
       "container W: struct name=\"W\" transparent\n  field a: `u8` name=\"a\" transparent\n"
       "  field b: `u8` name=\"b\" skip_serializing skip_deserializing default=default\n"
       "  field c: `PhantomData<T>` name=\"c\"\n"},
      {both,
       "container W: struct name=\"W\" transparent\n  field a: `u8` name=\"a\" transparent\n"
       "  field b: `u8` name=\"b\" skip_serializing skip_deserializing default=default\n"
       "  field c: `PhantomData<T>` name=\"c\"\n",
       Derive::Deserialize},
      {split,
       "container W: struct name=\"W\" transparent\n  field a: `u8` name=\"a\" skip_serializing\n"
       "  field b: `u8` name=\"b\" skip_deserializing default=default transparent\n"},
      {split,
       "container W: struct name=\"W\" transparent\n"
       "  field a: `u8` name=\"a\" skip_serializing transparent\n"
       "  field b: `u8` name=\"b\" skip_deserializing default=default\n",
       Derive::Deserialize},
      {R"(#[quarm(transparent)] struct W { #[quarm(default)] a: u8 })",
       "container W: struct name=\"W\" transparent\n  field a: `u8` name=\"a\" default=default "
       "transparent\n"},
  });
}

// Checks that the model is built after `Self` has been replaced. The generics turn into arguments,
// so `const N: usize` appears as plain `N`. The form depends on the position: a type gets
// `Node<'a, T, N>`, a path that continues gets `<Node<'a, T, N>>::Item`, and the array length,
// being an expression, gets `Node::<'a, T, N>`. Macro tokens, `a::Self` and `::Self` stay as
// written. The discriminant in the enum row doesn't appear in the dump.
TEST(Model, SelfReplacement) {
  run_cases({
      {R"(struct Node<'a, T, const N: usize> { next: Option<Box<Self>>, items: Vec<Self::Item>, arr: [u8; Self::LEN], len: [u8; Self], m: m!(Self), r: &'a Self, q: <Self as Tr>::X, f: fn(Self) -> Self, d: dyn Fn(Self) -> Self, a: a::Self, c: ::Self })",
       "container Node: struct name=\"Node\"\n"
       "  field next: `Option<Box<Node<'a, T, N>>>` name=\"next\"\n"
       "  field items: `Vec<<Node<'a, T, N>>::Item>` name=\"items\"\n"
       "  field arr: `[u8; <Node<'a, T, N>>::LEN]` name=\"arr\"\n"
       "  field len: `[u8; Node::<'a, T, N>]` name=\"len\"\n"
       "  field m: `m!(Self)` name=\"m\"\n"
       "  field r: `&'a Node<'a, T, N>` name=\"r\"\n"
       "  field q: `<Node<'a, T, N> as Tr>::X` name=\"q\"\n"
       "  field f: `fn(Node<'a, T, N>) -> Node<'a, T, N>` name=\"f\"\n"
       "  field d: `dyn Fn(Node<'a, T, N>) -> Node<'a, T, N>` name=\"d\"\n"
       "  field a: `a::Self` name=\"a\"\n"
       "  field c: `::Self` name=\"c\"\n"},
      {R"(enum E { A(Box<Self>) = 1 << Self::X })",
       "container E: enum name=\"E\"\n  variant A: newtype name=\"A\"\n"
       "    field 0: `Box<E>` name=\"0\"\n"},
  });
}

// A diagnostic that still yields a value, and a failed explicit borrow that
// leaves the implicit one in force.
TEST(Model, ValuesAfterDiagnostics) {
  // The suffix `x` on the literal is reported, but its text is still used: the field is named "a"
  // and counts as explicitly renamed in both directions.
  testing::ModelOutcome suffixed = build_model(R"(struct S { #[quarm(rename = "a"x)] f: u8 })");
  EXPECT_EQ(suffixed.diagnostics.size(), 1u);
  EXPECT_EQ(
      suffixed.dump,
      "container S: struct name=\"S\"\n  field f: `u8` name=\"a\" ser_explicit de_explicit\n");

  // "a" lacks the apostrophe of a lifetime, so the attribute is reported. `&'a str` borrows
  // without being asked, which is why `borrow=['a]` still appears.
  testing::ModelOutcome borrow =
      build_model(R"(struct S<'a> { #[quarm(borrow = "a")] s: &'a str })");
  EXPECT_EQ(borrow.diagnostics.size(), 1u);
  EXPECT_EQ(borrow.dump,
            "container S: struct name=\"S\"\n  field s: `&'a str` name=\"s\" borrow=['a]\n");

  // Rule names are case-sensitive, so "camelcase" is unknown and leaves `a_b` unchanged. The
  // `rename` after it in the same attribute must still be read, which gives the container the name
  // "R".
  testing::ModelOutcome unknown =
      build_model(R"(#[quarm(rename_all = "camelcase", rename = "R")] struct S { a_b: u8 })");
  EXPECT_EQ(unknown.diagnostics.size(), 1u);
  EXPECT_EQ(
      unknown.dump,
      "container S: struct name=\"R\" ser_explicit de_explicit\n  field a_b: `u8` name=\"a_b\"\n");
}

// Huge and deeply nested literal contents give diagnostics, never a crash.
TEST(Model, HugeAndDeepLiteralContents) {
  std::string long_name(200000, 'n');
  testing::ModelOutcome renamed =
      build_model("struct S { #[quarm(rename = \"" + long_name + "\")] f: u8 }");
  EXPECT_EQ(renamed.diagnostics, quarm::Vec<std::string>{});
  // Looks only for the name inside the dump, so a failure doesn't print two huge strings side by
  // side.
  EXPECT_NE(renamed.dump.find(long_name), std::string::npos);

  // 20000 nested parentheses around `u8`. A parser that recursed once per level without a limit
  // could run out of stack here.
  std::string deep_type = "T: " + std::string(20000, '(') + "u8" + std::string(20000, ')');
  testing::ModelOutcome bound =
      build_model("#[quarm(bound = \"" + deep_type + "\")] struct S<T>(T);");
  // ASSERT rather than EXPECT, because the next line reads element 0 and must not run on an empty
  // list.
  ASSERT_EQ(bound.diagnostics.size(), 1u);
  EXPECT_NE(bound.diagnostics[0].find(" @ \"T: ((("), std::string::npos) << bound.diagnostics[0];

  // The same depth with angle brackets, this time in a path, where each `<` opens a qualified type
  // inside the previous one.
  std::string deep_path = std::string(20000, '<') + "T" + std::string(20000, '>');
  testing::ModelOutcome with =
      build_model("struct S { #[quarm(with = \"" + deep_path + "\")] f: u8 }");
  ASSERT_EQ(with.diagnostics.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(with.diagnostics[0].rfind("failed to parse path: ", 0), 0u);

  std::string many_lifetimes;
  // The first round adds no separator, giving `'l0 + 'l1 + 'l2` and so on, with 5000 different
  // names.
  for (int i = 0; i < 5000; ++i) many_lifetimes += (i ? " + 'l" : "'l") + std::to_string(i);
  testing::ModelOutcome lifetimes =
      build_model("struct S<'a> { #[quarm(borrow = \"" + many_lifetimes + "\")] s: &'a str }");
  // The field's type contains only `'a`, so none of the listed lifetimes belongs to it. Each must
  // be reported separately rather than stopping at the first.
  EXPECT_EQ(lifetimes.diagnostics.size(), 5000u);
}

}  // namespace
}  // namespace quarm::internals
