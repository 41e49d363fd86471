#include "syntax/quote/quote.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>

#include "base/internal_error.h"
#include "syntax/lex/lexer.h"
#include "syntax/quote/compiled.h"
#include "syntax/quote/quote_validate.h"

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
  while (pos < source.size()) {
    const char c = source[pos];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++pos;
    } else if (c == '}') {
      return true;
    } else if (c == 'R' && pos + 1 < source.size() && source[pos + 1] == '"') {
      const std::size_t open = source.find('(', pos + 2);
      if (open == std::string::npos) return false;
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
      ++pos;
    } else {
      return false;
    }
  }
  return false;
}

// Every `Template kName{...}` in the shipped sources of the engine.
quarm::Vec<SourceTemplate> engine_templates(quarm::Vec<std::string>& unreadable) {
  namespace fs = std::filesystem;
  const fs::path engine = fs::path(QUARM_GOLDEN_DIR).parent_path().parent_path();
  quarm::Vec<SourceTemplate> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(engine)) {
    const fs::path relative = entry.path().lexically_relative(engine);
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
    for (std::size_t pos = source.find("Template k"); pos != std::string::npos;
         pos = source.find("Template k", pos + 1)) {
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
        unreadable.push_back(t.where);
      }
    }
  }
  return found;
}

TEST(Quote, EveryEngineTemplateIsWellFormed) {
  quarm::Vec<std::string> unreadable;
  const quarm::Vec<SourceTemplate> templates = engine_templates(unreadable);
  EXPECT_TRUE(unreadable.empty()) << "templates not written as string literals, first at "
                                  << unreadable.front();
  ASSERT_GT(templates.size(), 100u);  // the engine's generators are all templates
  for (const SourceTemplate& t : templates) {
    EXPECT_EQ(template_scan::check_template(t.text), TemplateCheck::Ok) << t.where;
    try {
      Template::validate(TemplateText(std::string_view(t.text)));
    } catch (const InternalError& error) {
      ADD_FAILURE() << t.where << ": " << error.what();
    }
  }
}

TEST(Quote, MalformedTemplateFailsToCompile) {
  for (const char* text : {"f(", "a }", "#(#a)", "#(#a) , ,", "'", "\"open"}) {
    EXPECT_THROW(Template::validate(TemplateText(std::string_view(text))), InternalError) << text;
    // Expanding compiles on first use; a failed compilation publishes
    // nothing, so every expansion fails alike.
    const Template malformed{TemplateText(std::string_view(text))};
    EXPECT_THROW(malformed.expand({}), InternalError) << text;
    EXPECT_THROW(malformed.expand({}), InternalError) << text;
  }
}

// A Template is constant-initialised and neither it nor a Binding has a
// destructor: a `static const` template costs no guard or exit handler, a
// binding nothing to destroy.
constinit const Template kConstantInitialised{"#a"};
static_assert(std::is_trivially_destructible_v<Template>);
static_assert(std::is_trivially_destructible_v<Binding>);

TEST(Quote, FirstExpansionsRacingOnSeveralThreadsAgree) {
  static const Template kRaced{"fn #name() { #(#items;)* }"};
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  quarm::Vec<TokenStream> outputs;
  outputs.resize(kThreads);
  std::thread threads[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    threads[t] = std::thread([&, t] {
      while (!go.load()) {
      }
      outputs[t] = kRaced.expand({{"name", make_ident("f")}, {"items", Binding::List{lexed("a")}}});
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();
  for (const TokenStream& out : outputs) expect_tokens(out, "fn f() { a; }");
}

// ---- Text checks without the lexer ---------------------------------------------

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

// Template tokens are built from the compiled form at each expansion, from
// either lexer: they must equal the lexed text exactly (kinds, spacing, raw
// identifiers, literal text, nesting) at the span asked for.
TEST(Template, TextOfEitherLexerExpandsToTheLexedTokens) {
  // Static, as the engine's templates are: their compiled forms are kept.
  static const char* const kTexts[] = {
      "",
      "fn f<'de>(x: &'de [u8; 4]) -> Result<(), E> { x.len() >= 10_usize && !y }",
      "a::<b>::c! { (d) [e] {} } \"s \\\" t\" 42u8 #[attr] # !",
      "r#type r#\"raw\"# b\"bytes\" 'c' 1.5 0x1F /* comment */ x // line\n y",
      "/// doc\nstruct S;",
  };
  static const Template kTemplates[] = {
      Template{TemplateText(std::string_view(kTexts[0]))},
      Template{TemplateText(std::string_view(kTexts[1]))},
      Template{TemplateText(std::string_view(kTexts[2]))},
      Template{TemplateText(std::string_view(kTexts[3]))},
      Template{TemplateText(std::string_view(kTexts[4]))},
  };
  for (std::size_t k = 0; k < std::size(kTexts); ++k) {
    const char* text = kTexts[k];
    EXPECT_EQ(kTemplates[k].expand({}), lexed(text)) << text;
    EXPECT_EQ(kTemplates[k].expand({}, 9), respan(lexed(text), 9)) << text;
  }
}

// Whether `text` compiles in one pass from its bytes (the plain subset)
// rather than from the full lexer's tokens.
bool compiles_from_bytes(std::string_view text) {
  Template::Compiled compiled;
  compile_template(text, /*nul_terminated=*/false, compiled);
  return compiled.fully_lexed.empty();
}

// The one-pass scan makes exactly the full lexer's tokens for the plain
// subset, and leaves everything else to the full lexer (which rejects what
// is not Rust).
TEST(Template, PlainScanAgreesWithTheFullLexer) {
  static const char* const kPlain[] = {
      "",
      "  \n\t ",
      "_quarm::Serializer::serialize_unit_struct(__serializer, name)",
      "impl<'de, params> Visitor<'de> for __Visitor<ty_params> where where_ { }",
      "a::b->c=>d..=e<<=f>>g!=h&&i||j?k#[doc(hidden)]$x @y ~z",
      "#[x] ::# #!x #;y # * #",
      "0 1u32 12_345usize 7_i8 x.0 \"s\" \"a\\\"b\\n\" \"\"",
      "&'static str, <'a + 'b> +'c",
      "[[[(({}))]]] {[()]} _ __ x1 r",
      "&&'a x: -'b",
  };
  static const Template kPlainTemplates[] = {
      Template{TemplateText(std::string_view(kPlain[0]))},
      Template{TemplateText(std::string_view(kPlain[1]))},
      Template{TemplateText(std::string_view(kPlain[2]))},
      Template{TemplateText(std::string_view(kPlain[3]))},
      Template{TemplateText(std::string_view(kPlain[4]))},
      Template{TemplateText(std::string_view(kPlain[5]))},
      Template{TemplateText(std::string_view(kPlain[6]))},
      Template{TemplateText(std::string_view(kPlain[7]))},
      Template{TemplateText(std::string_view(kPlain[8]))},
      Template{TemplateText(std::string_view(kPlain[9]))},
  };
  for (std::size_t k = 0; k < std::size(kPlain); ++k) {
    EXPECT_TRUE(compiles_from_bytes(kPlain[k])) << kPlain[k];
    const TokenStream tokens = kPlainTemplates[k].expand({});
    EXPECT_EQ(debug_string(tokens), debug_string(lexed(kPlain[k]))) << kPlain[k];
    EXPECT_EQ(tokens, lexed(kPlain[k])) << kPlain[k];
  }
  // Outside the subset: compiled from the full lexer's tokens.
  for (const char* text : {"a // comment", "a /* c */ b", "1.0", "1e3", "0x10", "x.0.1", "'c'",
                           "'\\n'", "b\"x\"", "r\"x\"", "br#\"x\"#", "c\"x\"", "r#type", "b'x'",
                           "\"s\"u8", "\"\xc3\xa9\"", "\xc3\xa9", "a\vb", "0..n"}) {
    EXPECT_FALSE(compiles_from_bytes(text)) << text;
  }
  // Not Rust: rejected by the full lexer.
  for (const char* text : {"(", ")", "(]", "\"open", "'"}) {
    EXPECT_THROW(Template::validate(TemplateText(std::string_view(text))), InternalError) << text;
  }
  // Nesting as deep as the full lexer takes, and no deeper.
  const std::size_t limit = LexLimits{}.max_depth;
  EXPECT_TRUE(compiles_from_bytes(std::string(limit, '[') + std::string(limit, ']')));
  EXPECT_THROW(
      Template::validate(TemplateText(std::string(limit + 1, '[') + std::string(limit + 1, ']'))),
      InternalError);
}

// Text given as a view (not a literal) may be followed by anything, or by
// nothing at all: the scan reads a copy that ends where the view does. (A
// scan past the end would read outside the buffers below, which the
// sanitizer build reports.)
TEST(Template, TextOfAViewEndsWhereTheViewEnds) {
  static const std::string kSource = "a + bc(d) e";
  static const quarm::Vec<char> kUnterminated{'x', ' ', '+', 'y', 'z'};
  // An array that is not a string literal: its last byte is not NUL.
  static const char kArray[4] = {'a', ' ', 'b', 'c'};
  static const Template kTemplates[] = {
      Template{TemplateText(std::string_view(kSource).substr(0, 5))},  // "a + b"
      Template{TemplateText(std::string_view(kSource).substr(0, 3))},  // "a +"
      Template{TemplateText(std::string_view(kSource).substr(4, 5))},  // "bc(d)"
      Template{TemplateText(std::string_view(kUnterminated.data(), kUnterminated.size()))},
      Template{kArray},  // "a b"
  };
  expect_tokens(kTemplates[0].expand({}), "a + b");
  EXPECT_EQ(kTemplates[1].expand({}), lexed("a +"));  // `+` alone, not joint to what follows
  expect_tokens(kTemplates[2].expand({}), "bc(d)");
  expect_tokens(kTemplates[3].expand({}), "x +yz");
  expect_tokens(kTemplates[4].expand({}), "a b");
}

// Deep nesting and many names take the compiler's heap paths, and text that
// leaves the plain subset after markers is compiled again from the full
// lexer's tokens: each expands as the text with the bindings in place.
TEST(Template, DeepNestingManyNamesAndLateFallBackExpandAsWritten) {
  constexpr int kDepth = 40;
  constexpr int kNames = 20;
  static const std::string kDeep =
      "f" + std::string(kDepth, '(') + "#x" + std::string(kDepth, ')') + " #x";
  std::string many = "#(";
  for (int k = 0; k < kNames; ++k) many += " #n" + std::to_string(k);
  many += " ),* #s0 #s1 #s2 #s3 #s4 #s5 #s6 #s7 #s8 #s9";
  static const std::string kMany = many;
  static const Template kDeepTemplate{TemplateText(std::string_view(kDeep))};
  static const Template kManyTemplate{TemplateText(std::string_view(kMany))};
  static const Template kLateComment{"#(#a),* x /* c */ #b"};
  static const Template kLateChar{"&#b 'c' #(#a)*"};

  expect_tokens(kDeepTemplate.expand({{"x", lexed("y")}}),
                "f" + std::string(kDepth, '(') + "y" + std::string(kDepth, ')') + " y");

  quarm::Vec<Binding::List> lists(kNames);
  quarm::Vec<std::string> names;
  for (int k = 0; k < kNames; ++k) names.push_back("n" + std::to_string(k));
  for (int k = 0; k < 10; ++k) names.push_back("s" + std::to_string(k));
  quarm::Vec<TokenStream> scalars;
  for (int k = 0; k < 10; ++k) scalars.push_back(lexed("t" + std::to_string(k)));
  for (int k = 0; k < kNames; ++k) {
    lists[k] = Binding::List{lexed("a" + std::to_string(k)), lexed("b" + std::to_string(k))};
  }
  std::string expected;
  for (const char* row : {"a", "b"}) {
    if (!expected.empty()) expected += ",";
    for (int k = 0; k < kNames; ++k) expected += " " + std::string(row) + std::to_string(k);
  }
  for (int k = 0; k < 10; ++k) expected += " t" + std::to_string(k);
  // Bindings cannot be copied into a Vec: they are made in place in one
  // array (they need no destruction).
  constexpr int kBindings = kNames + 10;
  alignas(Binding) unsigned char storage[kBindings * sizeof(Binding)];
  Binding* all = reinterpret_cast<Binding*>(storage);
  for (int k = 0; k < kBindings; ++k) {
    if (k < kNames) {
      new (all + k) Binding(names[k].c_str(), lists[k]);
    } else {
      new (all + k) Binding(names[k].c_str(), scalars[k - kNames]);
    }
  }
  TokenStream out;
  kManyTemplate.expand_into(out, all, kBindings);
  expect_tokens(out, expected);

  const Binding::List items{lexed("1"), lexed("2")};
  expect_tokens(kLateComment.expand({{"a", items}, {"b", lexed("y")}}), "1, 2 x y");
  // Punctuation before a marker stands alone on this path too.
  const TokenStream late = kLateChar.expand({{"a", items}, {"b", lexed("y")}});
  expect_tokens(late, "& y 'c' 1 2");
  EXPECT_EQ(late[0].spacing, Spacing::Alone);
}

TEST(Template, InterpolationInsideNestedGroupsOfEitherLexer) {
  static const Template kPlain{"f(a, [b, { #x }], c) + g()"};
  static const Template kFull{"r#f(a, [1.5, { #x }], 'c') /* g */ + g()"};
  const TokenStream x = lexed("y::z", 4);
  // The expected tokens: the text with `y::z` in the braces, at span 2,
  // and the interpolated tokens at their own span.
  const auto expected = [&x](std::string_view text) {
    TokenStream tokens = respan(lexed(text), 2);
    tokens[1].children[2].children[2].children = x;
    return tokens;
  };
  EXPECT_EQ(kPlain.expand({{"x", x}}, 2), expected("f(a, [b, { y::z }], c) + g()"));
  EXPECT_EQ(kFull.expand({{"x", x}}, 2), expected("r#f(a, [1.5, { y::z }], 'c') + g()"));
}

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
  expect_tokens(kTuple.expand({{"items", quarm::Vec<TokenStream>{}}}), "()");
}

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
  Binding::NestedList fields{{lexed("a"), lexed("b")}, {}, {lexed("c")}};
  TokenStream out = kEnum.expand(
      {{"variant", quarm::Vec{lexed("A"), lexed("B"), lexed("C")}}, {"field", fields}});
  expect_tokens(out, "A { a: u8, b: u8 } B { } C { c: u8 }");
}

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
  // Lvalues are borrowed and never consumed, also where used once.
  TokenStream z = lexed("z");
  TokenTree y = make_ident("y");
  Binding::List items{lexed("3")};
  expect_tokens(kOnce.expand({{"a", z}, {"items", items}}), "{ z } 3");
  expect_tokens(kOnce.expand({{"a", y}, {"items", items}}), "{ y } 3");
  expect_tokens(z, "z");
  EXPECT_EQ(y, make_ident("y"));
  expect_tokens(items[0], "3");
  // So are the bindings given to expand_into, which may be used again.
  const Binding bindings[] = {{"a", z}, {"items", items}};
  TokenStream twice;
  kOnce.expand_into(twice, bindings, 2);
  kOnce.expand_into(twice, bindings, 2);
  expect_tokens(twice, "{ z } 3 { z } 3");
}

TEST(Template, SingleTokenBindingsInterpolateOneToken) {
  static const Template kTwice{"#t + #t"};
  static const Template kInRepeat{"#(#t #items),*"};
  const TokenTree ident = make_ident("x");
  expect_tokens(kTwice.expand({{"t", ident}}), "x + x");
  expect_tokens(kTwice.expand({{"t", make_literal("1")}}), "1 + 1");
  expect_tokens(kInRepeat.expand({{"t", ident}, {"items", quarm::Vec{lexed("a"), lexed("b")}}}),
                "x a, x b");
  // Interpolated tokens keep their span, template tokens take the given one.
  TokenStream spanned = kTwice.expand({{"t", make_ident("y", 4)}}, 9);
  ASSERT_EQ(spanned.size(), 3u);
  EXPECT_EQ(spanned[0].span, 4u);
  EXPECT_EQ(spanned[1].span, 9u);
  EXPECT_EQ(spanned[2].span, 4u);
}

struct MisuseCase {
  const char* name;
  const Template* templ;
  const Binding* bindings;
  std::size_t count;
  std::string message_part;
};

TEST(Template, MisuseThrowsInternalError) {
  static const Template kScalar{"x #a y"};
  static const Template kRepeat{"#(#a #b),*"};
  static const Template kNested{"#(#a)*"};
  static const Template kRows{"#( #r => [#(#c),*]; )*"};
  const TokenStream one = lexed("1");
  const TokenStream z = lexed("z");
  const quarm::Vec<TokenStream> two{lexed("1"), lexed("2")};
  const quarm::Vec<TokenStream> three{lexed("1"), lexed("2"), lexed("3")};
  const Binding::NestedList nested{{lexed("1")}};
  const Binding missing[] = {{"b", z}};
  const Binding list_outside[] = {{"a", two}};
  const Binding unequal[] = {{"a", two}, {"b", three}};
  const Binding no_list[] = {{"a", one}, {"b", z}};
  const Binding nested_one_deep[] = {{"a", nested}};
  const Binding flat_in_nested[] = {{"r", two}, {"c", two}};
  const MisuseCase cases[] = {
      {"missing", &kScalar, missing, 1, "`a` has no binding"},
      {"list outside repetition", &kScalar, list_outside, 1, "`a` is a list"},
      {"unequal lengths", &kRepeat, unequal, 2, "unequal length"},
      {"no list", &kRepeat, no_list, 2, "no list binding"},
      {"nested list one level deep", &kNested, nested_one_deep, 1, "`a` is a list"},
      // The outer repetition steps every list used in it, nested ones
      // included, so a flat list reaches the inner repetition as a scalar.
      {"flat list in nested repetition", &kRows, flat_in_nested, 2, "no list binding"},
  };
  for (const MisuseCase& c : cases) {
    try {
      TokenStream out;
      c.templ->expand_into(out, c.bindings, c.count);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const InternalError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
  // The same through expand, with temporaries.
  EXPECT_THROW(kScalar.expand({{"b", lexed("z")}}), InternalError);
  EXPECT_THROW(kRepeat.expand({{"a", Binding::List{lexed("1")}}, {"b", Binding::List{}}}),
               InternalError);
}

}  // namespace
}  // namespace quarm::syntax
