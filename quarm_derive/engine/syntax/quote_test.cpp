#include "syntax/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal_error.h"
#include "syntax/lexer.h"

namespace quarm::syntax {
namespace {

TokenStream lexed(std::string_view text, Span span = kCallSite) {
  auto result = lex_with_span(text, span);
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << "cannot lex `" << text << "`: " << error->message();
    return {};
  }
  return syntax::get<TokenStream>(std::move(result));
}

void expect_tokens(const TokenStream& actual, std::string_view expected_text) {
  TokenStream expected = lexed(expected_text);
  EXPECT_EQ(actual, expected) << "actual:   " << debug_string(actual)
                              << "\nexpected: " << debug_string(expected);
}

// ---- Compile-time validation -----------------------------------------------

static_assert(template_scan::check_template("fn #name() { #(#stmts)* }") == TemplateCheck::Ok);
static_assert(template_scan::check_template("#(#a),*") == TemplateCheck::Ok);
static_assert(template_scan::check_template("(") == TemplateCheck::UnclosedDelimiter);

struct CheckCase {
  const char* text;
  TemplateCheck expected;
};

class TemplateCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TemplateCheckTest, ClassifiesText) {
  EXPECT_EQ(template_scan::check_template(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCheckTest,
    ::testing::Values(CheckCase{"", TemplateCheck::Ok},
                      CheckCase{"#[doc(hidden)] const _: () = { #code };", TemplateCheck::Ok},
                      CheckCase{"#!",
                                TemplateCheck::Ok},  // `#` before anything else is a plain `#`
                      CheckCase{"# name", TemplateCheck::Ok},
                      CheckCase{"\"}\" '}' b'{' b\"(\" c\"[\"", TemplateCheck::Ok},
                      CheckCase{"r#\"}\"\"#  r\")\" br##\"]\"#\"##", TemplateCheck::Ok},
                      CheckCase{"&'de { 'a' } r#type", TemplateCheck::Ok},
                      CheckCase{"'\\'' '\\n' { }", TemplateCheck::Ok},
                      CheckCase{"// }\n /* { /* ( */ ] */ x", TemplateCheck::Ok},
                      CheckCase{"#( #a => #( #b ),* ; )*", TemplateCheck::Ok},
                      CheckCase{"#(#a) ; *", TemplateCheck::Ok},
                      CheckCase{"a { b", TemplateCheck::UnclosedDelimiter},
                      CheckCase{"#( #a ", TemplateCheck::UnclosedDelimiter},
                      CheckCase{"a }", TemplateCheck::UnexpectedCloser},
                      CheckCase{"( ]", TemplateCheck::UnexpectedCloser},
                      CheckCase{"#( a ]", TemplateCheck::UnexpectedCloser},
                      CheckCase{"\"abc", TemplateCheck::UnterminatedLiteral},
                      CheckCase{"r#\"abc\"", TemplateCheck::UnterminatedLiteral},
                      CheckCase{"/* /* */", TemplateCheck::UnterminatedLiteral},
                      CheckCase{"#(#a)", TemplateCheck::RepetitionWithoutStar},
                      CheckCase{"#(#a),", TemplateCheck::RepetitionWithoutStar},
                      CheckCase{"#(#a) x *", TemplateCheck::RepetitionWithoutStar},
                      CheckCase{"#(#a),,*", TemplateCheck::RepetitionWithoutStar}));

// ---- Expansion -------------------------------------------------------------

TEST(Template, PlainTextExpandsToItsTokens) {
  static const Template kWrapper{
      "#[doc(hidden)] const _: () = { extern crate quarm as _quarm; fn f<'de>() {} };"};
  expect_tokens(kWrapper.expand({}),
                "#[doc(hidden)] const _: () = { extern crate quarm as _quarm; fn f<'de>() {} };");
}

TEST(Template, ScalarBindingsInterpolateAnywhere) {
  static const Template kFn{"fn #name(&self) -> #ty { (#name, [#ty]) }"};
  TokenStream ty = lexed("Vec<u8>");
  TokenStream out = kFn.expand({{"name", make_ident("get")}, {"ty", ty}});
  expect_tokens(out, "fn get(&self) -> Vec<u8> { (get, [Vec<u8>]) }");
}

TEST(Template, RepetitionWithSeparator) {
  static const Template kTuple{"(#(#items),*)"};
  std::vector<TokenStream> items{lexed("a"), lexed("b + 1"), lexed("c")};
  expect_tokens(kTuple.expand({{"items", items}}), "(a, b + 1, c)");
  expect_tokens(kTuple.expand({{"items", std::vector<TokenStream>{}}}), "()");
}

TEST(Template, RepetitionZipsListsAndRepeatsScalars) {
  static const Template kArms{"match #value { #(#pats => #f(#bodies),)* }"};
  TokenStream out = kArms.expand({{"value", lexed("x")},
                                  {"pats", std::vector{lexed("0"), lexed("1")}},
                                  {"f", lexed("g")},
                                  {"bodies", std::vector{lexed("\"a\""), lexed("\"b\"")}}});
  expect_tokens(out, "match x { 0 => g(\"a\"), 1 => g(\"b\"), }");
}

TEST(Template, NestedRepetitionStepsNestedLists) {
  static const Template kEnum{"#( #variant { #( #field: u8 ),* } )*"};
  Binding::NestedList fields{{lexed("a"), lexed("b")}, {}, {lexed("c")}};
  TokenStream out = kEnum.expand(
      {{"variant", std::vector{lexed("A"), lexed("B"), lexed("C")}}, {"field", fields}});
  expect_tokens(out, "A { a: u8, b: u8 } B { } C { c: u8 }");
}

TEST(Template, SpanAppliesToTemplateTokensOnly) {
  static const Template kCall{"f(#(#args),*)"};
  std::vector<TokenStream> args{lexed("a", 3), lexed("b", 4)};
  TokenStream out = kCall.expand({{"args", args}}, 7);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].span, 7u);  // `f`
  EXPECT_EQ(out[1].span, 7u);  // the parenthesis group
  const TokenStream& inside = out[1].children;
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside[0].span, 3u);
  EXPECT_EQ(inside[1].span, 7u);  // the separator
  EXPECT_EQ(inside[2].span, 4u);
  // Without a span every template token is at the call site.
  TokenStream plain = kCall.expand({{"args", args}});
  EXPECT_EQ(plain[0].span, kCallSite);
  EXPECT_EQ(plain[1].children[1].span, kCallSite);
}

TEST(Template, PunctuationBeforeInterpolationStandsAlone) {
  static const Template kRef{"&#value <#ty>::f"};
  TokenStream out = kRef.expand({{"value", lexed("x")}, {"ty", lexed("T")}});
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0].spacing, Spacing::Alone);  // `&` was lexed joint to `#`
  EXPECT_EQ(out[2].spacing, Spacing::Alone);  // `<`
  EXPECT_EQ(out[4].spacing, Spacing::Joint);  // `::` stays joint
}

TEST(Template, InterpolatedTokensAreCopiedExactly) {
  static const Template kWrap{"{ #body }"};
  TokenStream body = lexed("a::b(&'x c, #[attr] d)", 5);
  TokenStream out = kWrap.expand({{"body", body}});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].children, body);
}

TEST(Template, ExpandIntoAppendsAndRepeatedExpansionIsStable) {
  static const Template kItem{"#(#names;)*"};
  std::vector<TokenStream> names{lexed("a"), lexed("b")};
  Binding binding{"names", names};
  TokenStream out = lexed("x;");
  kItem.expand_into(out, &binding, 1);
  kItem.expand_into(out, &binding, 1);
  expect_tokens(out, "x; a; b; a; b;");
}

TEST(Template, MovedAndBorrowedBindingsExpandAlike) {
  static const Template kPair{"(#a, #(#b)*)"};
  TokenStream a = lexed("1");
  std::vector<TokenStream> b{lexed("2"), lexed("3")};
  TokenStream borrowed = kPair.expand({{"a", a}, {"b", b}});
  TokenStream moved = kPair.expand({{"a", TokenStream(a)}, {"b", std::vector<TokenStream>(b)}});
  EXPECT_EQ(borrowed, moved);
  expect_tokens(moved, "(1, 2 3)");
}

TEST(Template, TemporaryBindingsAreMovedOnlyWhereUsedOnce) {
  static const Template kOnce{"{ #a } #(#items),*"};
  static const Template kTwice{"#a #a #(#b #items)*"};
  // Used once: moved. Used twice, or a scalar inside a repetition: copied,
  // so every use sees the whole value.
  expect_tokens(kOnce.expand({{"a", lexed("x y")}, {"items", std::vector{lexed("1"), lexed("2")}}}),
                "{ x y } 1, 2");
  expect_tokens(
      kTwice.expand(
          {{"a", lexed("x")}, {"b", lexed("b")}, {"items", std::vector{lexed("1"), lexed("2")}}}),
      "x x b 1 b 2");
  // A vector of bindings may be expanded again: it is never consumed.
  std::vector<Binding> bindings;
  bindings.emplace_back("a", lexed("z"));
  bindings.emplace_back("items", Binding::List{lexed("3")});
  EXPECT_EQ(kOnce.expand(bindings), kOnce.expand(bindings));
  expect_tokens(kOnce.expand(bindings), "{ z } 3");
}

struct MisuseCase {
  const char* name;
  const Template* templ;
  std::vector<Binding> bindings;
  std::string message_part;
};

TEST(Template, MisuseThrowsInternalError) {
  static const Template kScalar{"x #a y"};
  static const Template kRepeat{"#(#a #b),*"};
  static const Template kNested{"#(#a)*"};
  static const Template kRows{"#( #r => [#(#c),*]; )*"};
  std::vector<TokenStream> two{lexed("1"), lexed("2")};
  std::vector<TokenStream> three{lexed("1"), lexed("2"), lexed("3")};
  Binding::NestedList nested{{lexed("1")}};
  std::vector<MisuseCase> cases;
  cases.push_back({"missing", &kScalar, {{"b", lexed("z")}}, "`a` has no binding"});
  cases.push_back({"list outside repetition", &kScalar, {{"a", two}}, "`a` is a list"});
  cases.push_back({"unequal lengths", &kRepeat, {{"a", two}, {"b", three}}, "unequal length"});
  cases.push_back({"no list", &kRepeat, {{"a", lexed("1")}, {"b", lexed("2")}}, "no list binding"});
  cases.push_back({"nested list one level deep", &kNested, {{"a", nested}}, "`a` is a list"});
  // The outer repetition steps every list used in it, nested ones included,
  // so a flat list reaches the inner repetition as a scalar.
  cases.push_back(
      {"flat list in nested repetition", &kRows, {{"r", two}, {"c", two}}, "no list binding"});
  for (const MisuseCase& c : cases) {
    try {
      c.templ->expand(c.bindings);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const InternalError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace quarm::syntax
