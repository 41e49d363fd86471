// The spans that make rustc report type errors in generated code at the
// user's tokens: calls of the user's functions carry the span of the
// attribute's literal, the value expressions of a field the span of the
// field's name or type.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/vec.h"
#include "lib.h"
#include "syntax/lex/lexer.h"
#include "syntax/lex/token.h"

namespace quarm {
namespace {

using syntax::Span;
using syntax::TokenStream;
using syntax::TokenTree;

// Spans are pre-order indices from 1, as the compiler bridge numbers them.
TokenStream lex_numbered(std::string_view source) {
  Span next = 0;
  auto lexed = syntax::lex(source, [&next](std::size_t, std::size_t) { return ++next; });
  EXPECT_TRUE(syntax::holds_alternative<TokenStream>(lexed)) << source;
  auto* tokens = syntax::get_if<TokenStream>(&lexed);
  return tokens != nullptr ? std::move(*tokens) : TokenStream{};
}

struct Flat {
  std::string text;
  Span span;
};

// Every token in order; a group as its open and close delimiters (both with
// the group's span) around its contents.
void flatten(const TokenStream& tokens, Vec<Flat>& out) {
  for (const TokenTree& token : tokens) {
    if (!token.is_group()) {
      out.push_back({token.text, token.span});
      continue;
    }
    const char* delimiters = token.delimiter == syntax::Delimiter::Parenthesis ? "()"
                             : token.delimiter == syntax::Delimiter::Bracket   ? "[]"
                             : token.delimiter == syntax::Delimiter::Brace     ? "{}"
                                                                               : "";
    if (*delimiters != 0) out.push_back({std::string(1, delimiters[0]), token.span});
    flatten(token.children, out);
    if (*delimiters != 0) out.push_back({std::string(1, delimiters[1]), token.span});
  }
}

// The span of the first token whose text is `text`.
Span span_of(const TokenStream& tokens, std::string_view text) {
  Vec<Flat> all;
  flatten(tokens, all);
  for (const Flat& token : all) {
    if (token.text == text) return token.span;
  }
  ADD_FAILURE() << "no token " << text;
  return syntax::kCallSite;
}

// The spans of each occurrence of the token texts `run` in a row, from its
// `from`-th token on, as one string per occurrence ("4 4 4"), so that a
// mismatch shows them all.
Vec<std::string> spans_of_runs(const TokenStream& tokens, const Vec<std::string_view>& run,
                               std::size_t from) {
  Vec<Flat> all;
  flatten(tokens, all);
  Vec<std::string> found;
  for (std::size_t i = 0; i + run.size() <= all.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < run.size() && match; ++k) match = all[i + k].text == run[k];
    if (!match) continue;
    std::string spans;
    for (std::size_t k = from; k < run.size(); ++k) {
      if (k > from) spans += ' ';
      spans += std::to_string(all[i + k].span);
    }
    found.push_back(spans);
  }
  return found;
}

std::string repeat_span(Span span, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) out += ' ';
    out += std::to_string(span);
  }
  return out;
}

struct Case {
  const char* name;
  DeriveKind kind;
  const char* source;
  // The run of generated tokens, every occurrence of which must carry the
  // span of the input token `spanned_by` on each of its tokens from `from`
  // on (the tokens before only find the place).
  Vec<std::string_view> run;
  const char* spanned_by;
  std::size_t occurrences;
  std::size_t from = 0;
};

TEST(UserSpans, GeneratedCallsAndValuesCarryTheUsersSpan) {
  const Case cases[] = {
      {"with_serialize",
       DeriveKind::Serialize,
       R"(struct S { #[quarm(with = "ts")] a: u64 })",
       {"ts", ":", ":", "serialize", "(", "self", ".", "values", ".", "0", ",", "__s", ")"},
       R"("ts")",
       1},
      {"with_deserialize",
       DeriveKind::Deserialize,
       R"(struct S { #[quarm(with = "ts")] a: u64 })",
       {"ts", ":", ":", "deserialize", "(", "__deserializer", ")", "?"},
       R"("ts")",
       2},
      {"serialize_with_variant",
       DeriveKind::Serialize,
       R"(enum E { #[quarm(serialize_with = "f")] V(u8, u16) })",
       {"f", "(", "self", ".", "values", ".", "0", ",", "self", ".", "values", ".", "1", ",", "__s",
        ")"},
       R"("f")",
       1},
      {"deserialize_with_untagged_newtype",
       DeriveKind::Deserialize,
       R"(#[quarm(untagged)] enum E { V(#[quarm(deserialize_with = "f")] u8) })",
       {"f", "(", "__deserializer", ")"},
       R"("f")",
       1},
      // Both uses of a wrong-typed default report one error, at the literal.
      {"default_path",
       DeriveKind::Deserialize,
       R"(struct S { #[quarm(default = "seven")] a: u8 })",
       {"seven", "(", ")"},
       R"("seven")",
       2},
      {"container_default_path",
       DeriveKind::Deserialize,
       R"(#[quarm(default = "S::new")] struct S { a: u8 })",
       {"S", ":", ":", "new", "(", ")"},
       R"("S::new")",
       2},
      {"named_field_value",
       DeriveKind::Serialize,
       "struct S { pub bad: Opaque }",
       {"&", "self", ".", "bad"},
       "bad",
       1},
      {"variant_field_value",
       DeriveKind::Serialize,
       "enum E { V(Opaque) }",
       {"\"V\"", ",", "__field0"},
       "Opaque",
       1,
       2},
      {"missing_field",
       DeriveKind::Deserialize,
       "struct S { bad: Opaque }",
       {"_quarm", ":", ":", "__private", ":", ":", "de", ":", ":", "missing_field", "(", "\"bad\"",
        ")", "?"},
       "Opaque",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TokenStream input = lex_numbered(c.source);
    const TokenStream output = derive(c.kind, input);
    const Span expected = span_of(input, c.spanned_by);
    ASSERT_NE(expected, syntax::kCallSite);
    const Vec<std::string> found = spans_of_runs(output, c.run, c.from);
    EXPECT_EQ(found.size(), c.occurrences);
    for (const std::string& spans : found) {
      EXPECT_EQ(spans, repeat_span(expected, c.run.size() - c.from));
    }
  }
}

}  // namespace
}  // namespace quarm
