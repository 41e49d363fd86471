// The length argument of the serialize calls: the count it evaluates to, and
// the longest sum it contains, which rustc must be able to parse at any size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib.h"
#include "syntax/lex/lexer.h"
#include "syntax/lex/token.h"

namespace quarm {
namespace {

using syntax::TokenStream;
using syntax::TokenTree;

TokenStream numbered(const std::string& text) {
  syntax::Span next = 1;
  return syntax::get<TokenStream>(
      syntax::lex(text, [&next](std::size_t, std::size_t) { return next++; }));
}

// The last argument of the first call of `function` in `tokens`.
const TokenStream* find_call(const TokenStream& tokens, std::string_view function) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is_ident(function) && i + 1 < tokens.size() &&
        tokens[i + 1].is_group(syntax::Delimiter::Parenthesis)) {
      return &tokens[i + 1].children;
    }
    if (const TokenStream* found = find_call(tokens[i].children, function)) return found;
  }
  return nullptr;
}

TokenStream last_argument(const TokenStream& arguments) {
  std::size_t end = arguments.size();
  if (end > 0 && arguments[end - 1].is_punct(',')) --end;
  std::size_t begin = end;
  while (begin > 0 && !arguments[begin - 1].is_punct(',')) --begin;
  return TokenStream(arguments.begin() + begin, arguments.begin() + end);
}

struct Length {
  std::uint64_t value = 0;  // with every skip test false
  std::size_t skip_tests = 0;
  std::size_t longest_sum = 0;  // most `+` at one level
};

// Evaluates a length as the generator writes it: `true`/`false as usize`,
// integer literals, `if test { 0 } else { 1 }`, parenthesised sums.
void evaluate(const TokenStream& tokens, Length& length) {
  std::size_t plus = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& token = tokens[i];
    if (token.is_punct('+')) {
      ++plus;
    } else if (token.is_ident("if")) {
      ++length.skip_tests;
      ++length.value;
      while (i < tokens.size() && !tokens[i].is_ident("else")) ++i;
      ++i;  // the `{ 1 }` after `else`
    } else if (token.is_ident("true")) {
      ++length.value;
    } else if (token.is_group(syntax::Delimiter::Parenthesis)) {
      evaluate(token.children, length);
    } else if (token.kind == syntax::TokenKind::Literal) {
      length.value += std::stoull(std::string(token.text));
    }
  }
  if (plus > length.longest_sum) length.longest_sum = plus;
}

struct Shape {
  const char* name;
  const char* function;
  std::string (*source)(std::size_t fields, std::size_t skip_if_every);
};

// Field i carries a skip test when skip_if_every divides it (never for 0),
// and one more field is skipped outright.
std::string named_fields(std::size_t n, std::size_t every) {
  std::string out = "#[quarm(skip_serializing)] x: u8,";
  for (std::size_t i = 0; i < n; ++i) {
    if (every != 0 && i % every == 0) out += "#[quarm(skip_serializing_if = \"z\")]";
    out += "f" + std::to_string(i) + ": u8,";
  }
  return out;
}

std::string tuple_fields(std::size_t n, std::size_t every) {
  std::string out = "#[quarm(skip_serializing)] u8,";
  for (std::size_t i = 0; i < n; ++i) {
    if (every != 0 && i % every == 0) out += "#[quarm(skip_serializing_if = \"z\")]";
    out += "u8,";
  }
  return out;
}

const Shape kShapes[] = {
    {"struct", "serialize_struct",
     [](std::size_t n, std::size_t every) { return "struct S {" + named_fields(n, every) + "}"; }},
    {"tuple struct", "serialize_tuple_struct",
     [](std::size_t n, std::size_t every) { return "struct S(" + tuple_fields(n, every) + ");"; }},
    {"struct variant", "serialize_struct_variant",
     [](std::size_t n, std::size_t every) {
       return "enum E { V {" + named_fields(n, every) + "} }";
     }},
    {"tuple variant", "serialize_tuple_variant",
     [](std::size_t n, std::size_t every) {
       return "enum E { V(" + tuple_fields(n, every) + ") }";
     }},
};

constexpr std::size_t kLongestSum = 256;

Length length_of(const Shape& shape, std::size_t n, std::size_t every) {
  const TokenStream output = derive(DeriveKind::Serialize, numbered(shape.source(n, every)));
  const TokenStream* call = find_call(output, shape.function);
  Length length;
  if (call == nullptr) {
    ADD_FAILURE() << "no call of " << shape.function;
    return length;
  }
  evaluate(last_argument(*call), length);
  return length;
}

// Up to 256 terms a length is one flat sum (token for token the documented
// form); beyond, no sum is longer than 256 terms plus the start, and the value
// is still the number of serialized fields, whatever the mix of plain and
// skip tested fields.
TEST(SerializeLength, CountsEveryFieldWithSumsOfBoundedLength) {
  for (const Shape& shape : kShapes) {
    for (std::size_t n : {1, 256, 257, 1000}) {
      for (std::size_t every : {0, 1, 3}) {
        SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(n) +
                     " fields, skip test every " + std::to_string(every));
        const Length length = length_of(shape, n, every);
        EXPECT_EQ(length.value, n);
        EXPECT_EQ(length.skip_tests, every == 0 ? 0 : (n + every - 1) / every);
        if (n <= kLongestSum) {
          EXPECT_EQ(length.longest_sum, n);
        } else {
          EXPECT_LE(length.longest_sum, kLongestSum + 1);
        }
      }
    }
  }
}

// More skip tests than fit in 256 groups of 256: groups of groups.
TEST(SerializeLength, GroupsOfGroupsStayBounded) {
  constexpr std::size_t kFields = kLongestSum * kLongestSum + 1;
  const Length length = length_of(kShapes[0], kFields, 1);
  EXPECT_EQ(length.value, kFields);
  EXPECT_EQ(length.skip_tests, kFields);
  EXPECT_LE(length.longest_sum, kLongestSum + 1);
}

}  // namespace
}  // namespace quarm
