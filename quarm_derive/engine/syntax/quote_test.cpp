/*
 * Tests code templates from two sides: the text checks that accept or reject a template, and the
 * expansion that fills its `#name` holes and `#(...)*` repetitions. One group scans the engine's
 * own sources for template declarations, decodes their literals and feeds the text to both
 * `check_template` and the `Template` constructor. The expansion tests build bindings from small
 * lexed snippets, expand a template and compare token streams, mostly against a lexed expected
 * text. Those templates are function-local statics, built on first use and then shared by the
 * expansions in that test.
 */
#include "syntax/quote.h"
#include "vec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "internal_error.h"
#include "syntax/lexer.h"
#include "syntax/quote_validate.h"

namespace quarm::syntax {
namespace {

// A lexing error is recorded as a non-fatal failure and an empty stream is returned, so the
// calling test fails but still runs on to its own comparisons.
TokenStream lexed(std::string_view text, Span span = kCallSite) {
  auto result = lex_with_span(text, span);
  if (auto* error = syntax::get_if<ParseError>(&result)) {
    ADD_FAILURE() << "cannot lex `" << text << "`: " << error->message();
    return {};
  }
  return syntax::get<TokenStream>(std::move(result));
}

// The expected text is lexed with the default span `kCallSite`, the same span template tokens get
// when `expand` is called without one. Pass only streams whose inputs were also lexed with the
// default span; the tests that use other spans compare tokens directly.
void expect_tokens(const TokenStream& actual, std::string_view expected_text) {
  TokenStream expected = lexed(expected_text);
  EXPECT_EQ(actual, expected) << "actual:   " << debug_string(actual)
                              << "\nexpected: " << debug_string(expected);
}

// ---- Every template of the engine --------------------------------------------

// A template declaration found in a source file: where, and its text with
// the C++ string literal(s) decoded.
struct SourceTemplate {
  std::string where;
  std::string text;
};

// Decodes the string literals (plain with simple escapes, raw `R"d(...)d"`)
// at `pos` up to the closing `}` of a `Template kName{...}` declaration;
// false when something else stands there.
bool read_literals(const std::string& source, std::size_t pos, std::string& out) {
  // Each turn handles one whitespace character or one whole literal, so adjacent literals are
  // concatenated as C++ does: `"a" "b"}` yields `ab`. Reaching the end of the source without a `}`
  // counts as failure, and `out` may then hold a partial text.
  while (pos < source.size()) {
    const char c = source[pos];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++pos;
    } else if (c == '}') {
      return true;
    } else if (c == 'R' && pos + 1 < source.size() && source[pos + 1] == '"') {
      const std::size_t open = source.find('(', pos + 2);
      if (open == std::string::npos) return false;
      // The closing mark is rebuilt from the delimiter between the quote and the parenthesis. For
      // `R"d(x)d"` the delimiter is `d`, the mark is `)d"`, and `x` is appended. A `)"` inside the
      // body therefore does not end a literal that has a delimiter.
      const std::string closing = ")" + source.substr(pos + 2, open - pos - 2) + "\"";
      const std::size_t close = source.find(closing, open + 1);
      if (close == std::string::npos) return false;
      out += source.substr(open + 1, close - open - 1);
      pos = close + closing.size();
    } else if (c == '"') {
      for (++pos; pos < source.size() && source[pos] != '"'; ++pos) {
        if (source[pos] != '\\') {
          out += source[pos];
          continue;
        }
        // If the backslash is the last character of the source, the index equals `size()`, where a
        // const `std::string` yields a null character; that matches no known escape and the
        // function returns false.
        const char escaped = source[++pos];
        if (escaped == 'n') {
          out += '\n';
        } else if (escaped == 't') {
          out += '\t';
        } else if (escaped == '"' || escaped == '\\' || escaped == '\'') {
          out += escaped;
        } else {
          return false;  // an escape this reader does not know
        }
      }
      // Steps over the closing quote. For a literal that never closes, `pos` is already at the
      // end, so the outer loop stops and false is returned.
      ++pos;
    } else {
      // Anything but whitespace, literals and the closing brace ends up here, such as a named
      // constant, a comma or a comment between two literals.
      return false;
    }
  }
  return false;
}

// Every `Template kName{...}` in the shipped sources of the engine.
quarm::Vec<SourceTemplate> engine_templates(quarm::Vec<std::string>& unreadable) {
  namespace fs = std::filesystem;
  // Going up two levels from the golden directory gives the root that is scanned, and the paths
  // reported in failures are relative to it.
  const fs::path engine = fs::path(QUARM_GOLDEN_DIR).parent_path().parent_path();
  quarm::Vec<SourceTemplate> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engine)) {
    const fs::path relative = entry.path().lexically_relative(engine);
    // The first component of the relative path decides the exclusion, so a directory named
    // `testing` deeper in the tree would still be scanned.
    const std::string top = relative.begin()->string();
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || top == "tools" || top == "fuzz" || top == "testing" ||
        top == "testdata" || name.ends_with("_test.cpp") ||
        !(name.ends_with(".cpp") || name.ends_with(".h"))) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string source = buffer.str();
    // The search resumes one character after the last match, so several declarations in one file
    // are all found, whether or not the previous one could be decoded.
    for (std::size_t pos = source.find("Template k"); pos != std::string::npos;
         pos = source.find("Template k", pos + 1)) {
      // `Template ` is nine characters long, so this lands on the `k` and the loop below walks to
      // the end of the identifier.
      std::size_t brace = pos + 9;
      while (brace < source.size() &&
             (std::isalnum(static_cast<unsigned char>(source[brace])) || source[brace] == '_')) {
        ++brace;
      }
      if (brace >= source.size() || source[brace] != '{') continue;  // not a declaration
      const std::size_t line = 1 + std::count(source.begin(), source.begin() + pos, '\n');
      SourceTemplate t{relative.string() + ":" + std::to_string(line), ""};
      if (read_literals(source, brace + 1, t.text)) {
        found.push_back(std::move(t));
      } else {
        // A declaration that cannot be decoded is reported through the second result instead of
        // being dropped, because the test would otherwise pass without having checked it.
        unreadable.push_back(t.where);
      }
    }
  }
  return found;
}

TEST(Quote, EveryEngineTemplateIsWellFormed) {
  quarm::Vec<std::string> unreadable;
  const quarm::Vec<SourceTemplate> templates = engine_templates(unreadable);
  // The streamed message is evaluated only when the expectation fails, so `front()` is not called
  // on an empty vector.
  EXPECT_TRUE(unreadable.empty()) << "templates not written as string literals, first at "
                                  << unreadable.front();
  // Guards against a scan that finds little or nothing, for instance because the root directory is
  // wrong; the loop below would then pass without checking much.
  ASSERT_GT(templates.size(), 100u);  // the engine's generators are all templates
  for (const SourceTemplate& t : templates) {
    EXPECT_EQ(template_scan::check_template(t.text), TemplateCheck::Ok) << t.where;
    try {
      // Construction reports a bad template by throwing. Catching the error here adds the file and
      // line of the declaration and lets the loop go on to the remaining templates.
      Template compiled{TemplateText(std::string_view(t.text))};
    } catch (const InternalError& error) {
      ADD_FAILURE() << t.where << ": " << error.what();
    }
  }
}

// Covers an unclosed and an unexpected delimiter, repetitions lacking a proper `*`, and unfinished
// literals. The constructor itself must throw, before any expansion takes place.
TEST(Quote, MalformedTemplateFailsWhenConstructed) {
  for (const char* text : {"f(", "a }", "#(#a)", "#(#a) , ,", "'", "\"open"}) {
    EXPECT_THROW(Template{TemplateText(std::string_view(text))}, InternalError) << text;
  }
}

// ---- Text checks without the lexer ---------------------------------------------

static_assert(template_scan::check_template("fn #name() { #(#stmts)* }") == TemplateCheck::Ok);
static_assert(template_scan::check_template("#(#a),*") == TemplateCheck::Ok);
// Being checked in a `static_assert`, `check_template` must stay usable in constant expressions;
// code in it that cannot run at compile time breaks the build of this test.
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

// A hole is filled at the top level and inside nested groups alike, and the same name may be used
// more than once. A binding can hold several tokens: `ty` contributes all of `Vec<u8>` at both
// places.
TEST(Template, ScalarBindingsInterpolateAnywhere) {
  static const Template kFn{"fn #name(&self) -> #ty { (#name, [#ty]) }"};
  TokenStream ty = lexed("Vec<u8>");
  TokenStream out = kFn.expand({{"name", make_ident("get")}, {"ty", ty}});
  expect_tokens(out, "fn get(&self) -> Vec<u8> { (get, [Vec<u8>]) }");
}

TEST(Template, RepetitionWithSeparator) {
  static const Template kTuple{"(#(#items),*)"};
  quarm::Vec<TokenStream> items{lexed("a"), lexed("b + 1"), lexed("c")};
  expect_tokens(kTuple.expand({{"items", items}}), "(a, b + 1, c)");
  // With an empty list the body is expanded zero times and no separator is left behind, so only
  // the parentheses remain.
  expect_tokens(kTuple.expand({{"items", quarm::Vec<TokenStream>{}}}), "()");
}

// `pats` and `bodies` advance together, giving `0` with `"a"` and then `1` with `"b"`, while the
// scalar `f` is repeated in each round. The comma stands inside the repetition, so it also follows
// the last arm; a separator before the `*` would not.
TEST(Template, RepetitionZipsListsAndRepeatsScalars) {
  static const Template kArms{"match #value { #(#pats => #f(#bodies),)* }"};
  TokenStream out = kArms.expand({{"value", lexed("x")},
                                  {"pats", quarm::Vec{lexed("0"), lexed("1")}},
                                  {"f", lexed("g")},
                                  {"bodies", quarm::Vec{lexed("\"a\""), lexed("\"b\"")}}});
  expect_tokens(out, "match x { 0 => g(\"a\"), 1 => g(\"b\"), }");
}

TEST(Template, NestedRepetitionStepsNestedLists) {
  static const Template kEnum{"#( #variant { #( #field: u8 ),* } )*"};
  // One inner list per variant: the outer repetition picks variant and row together, and the inner
  // one steps through that row. `B` is paired with the empty row, so its braces stay but hold
  // nothing.
  Binding::NestedList fields{{lexed("a"), lexed("b")}, {}, {lexed("c")}};
  TokenStream out = kEnum.expand(
      {{"variant", quarm::Vec{lexed("A"), lexed("B"), lexed("C")}}, {"field", fields}});
  expect_tokens(out, "A { a: u8, b: u8 } B { } C { c: u8 }");
}

// Three spans are kept apart: the arguments carry 3 and 4 from lexing, and the expansion is given
// 7. The separator comes from the template and so gets 7, while interpolated tokens keep their own
// span.
TEST(Template, SpanAppliesToTemplateTokensOnly) {
  static const Template kCall{"f(#(#args),*)"};
  quarm::Vec<TokenStream> args{lexed("a", 3), lexed("b", 4)};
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

// In the template text `&` directly touches the `#` of the hole, which would make it joint. The
// `#` is gone after expansion, so the punctuation before a hole has to become `Alone`, or it would
// claim to be glued to whatever is interpolated.
TEST(Template, PunctuationBeforeInterpolationStandsAlone) {
  static const Template kRef{"&#value <#ty>::f"};
  TokenStream out = kRef.expand({{"value", lexed("x")}, {"ty", lexed("T")}});
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0].spacing, Spacing::Alone);  // `&` was lexed joint to `#`
  EXPECT_EQ(out[2].spacing, Spacing::Alone);  // `<`
  EXPECT_EQ(out[4].spacing, Spacing::Joint);  // `::` stays joint
}

// The body is lexed with span 5 and mixes joint punctuation, a lifetime and nested groups. The
// braces form a single token, whose children must equal the body as it was bound.
TEST(Template, InterpolatedTokensAreCopiedExactly) {
  static const Template kWrap{"{ #body }"};
  TokenStream body = lexed("a::b(&'x c, #[attr] d)", 5);
  TokenStream out = kWrap.expand({{"body", body}});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].children, body);
}

// `expand_into` must keep what the stream already holds, here `x;`. Using the same binding for
// both calls shows that expanding does not use up its list.
TEST(Template, ExpandIntoAppendsAndRepeatedExpansionIsStable) {
  static const Template kItem{"#(#names;)*"};
  quarm::Vec<TokenStream> names{lexed("a"), lexed("b")};
  Binding binding{"names", names};
  TokenStream out = lexed("x;");
  kItem.expand_into(out, &binding, 1);
  kItem.expand_into(out, &binding, 1);
  expect_tokens(out, "x; a; b; a; b;");
}

TEST(Template, MovedAndBorrowedBindingsExpandAlike) {
  static const Template kPair{"(#a, #(#b)*)"};
  TokenStream a = lexed("1");
  quarm::Vec<TokenStream> b{lexed("2"), lexed("3")};
  TokenStream borrowed = kPair.expand({{"a", a}, {"b", b}});
  // The explicit copies create temporaries, which bind differently from the named variables above,
  // yet both ways must produce equal streams.
  TokenStream moved = kPair.expand({{"a", TokenStream(a)}, {"b", quarm::Vec<TokenStream>(b)}});
  EXPECT_EQ(borrowed, moved);
  expect_tokens(moved, "(1, 2 3)");
}

TEST(Template, TemporaryBindingsAreMovedOnlyWhereUsedOnce) {
  static const Template kOnce{"{ #a } #(#items),*"};
  static const Template kTwice{"#a #a #(#b #items)*"};
  // Used once: moved. Used twice, or a scalar inside a repetition: copied,
  // so every use sees the whole value.
  expect_tokens(kOnce.expand({{"a", lexed("x y")}, {"items", quarm::Vec{lexed("1"), lexed("2")}}}),
                "{ x y } 1, 2");
  expect_tokens(
      kTwice.expand(
          {{"a", lexed("x")}, {"b", lexed("b")}, {"items", quarm::Vec{lexed("1"), lexed("2")}}}),
      "x x b 1 b 2");
  // A vector of bindings may be expanded again: it is never consumed.
  quarm::Vec<Binding> bindings;
  bindings.emplace_back("a", lexed("z"));
  bindings.emplace_back("items", Binding::List{lexed("3")});
  // The same vector is expanded twice within this comparison and once more below; had an expansion
  // moved tokens out of it, a later result would lack them.
  EXPECT_EQ(kOnce.expand(bindings), kOnce.expand(bindings));
  expect_tokens(kOnce.expand(bindings), "{ z } 3");
}

// One wrong use of a template. `templ` points at a static template of the test, and `message_part`
// needs to occur somewhere in the error text, so the rest of the wording can change freely.
struct MisuseCase {
  const char* name;
  const Template* templ;
  quarm::Vec<Binding> bindings;
  std::string message_part;
};

TEST(Template, MisuseThrowsInternalError) {
  static const Template kScalar{"x #a y"};
  static const Template kRepeat{"#(#a #b),*"};
  static const Template kNested{"#(#a)*"};
  static const Template kRows{"#( #r => [#(#c),*]; )*"};
  quarm::Vec<TokenStream> two{lexed("1"), lexed("2")};
  quarm::Vec<TokenStream> three{lexed("1"), lexed("2"), lexed("3")};
  Binding::NestedList nested{{lexed("1")}};
  quarm::Vec<MisuseCase> cases;
  cases.push_back({"missing", &kScalar, {{"b", lexed("z")}}, "`a` has no binding"});
  cases.push_back({"list outside repetition", &kScalar, {{"a", two}}, "`a` is a list"});
  // `a` has two items and `b` three, so there is no common number of rounds.
  cases.push_back({"unequal lengths", &kRepeat, {{"a", two}, {"b", three}}, "unequal length"});
  // Two scalars give the repetition nothing to count, so it cannot tell how often to run.
  cases.push_back({"no list", &kRepeat, {{"a", lexed("1")}, {"b", lexed("2")}}, "no list binding"});
  // The single repetition strips one level of nesting, which leaves `a` as a list where tokens are
  // needed.
  cases.push_back({"nested list one level deep", &kNested, {{"a", nested}}, "`a` is a list"});
  // The outer repetition steps every list used in it, nested ones included,
  // so a flat list reaches the inner repetition as a scalar.
  cases.push_back(
      {"flat list in nested repetition", &kRows, {{"r", two}, {"c", two}}, "no list binding"});
  for (const MisuseCase& c : cases) {
    try {
      c.templ->expand(c.bindings);
      // Reached only when `expand` returned normally, which is the failure being tested for.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const InternalError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace quarm::syntax
