// Input built to hurt: nesting far deeper than any recursive walk could take,
// and definitions large enough that super-linear work would show as a hang.
// Also checks that the fuzz targets' checks (fuzz/checks.h) see the faults
// they exist to find.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "fuzz/checks.h"
#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace quarm {
namespace {

using syntax::TokenStream;

// Writes wire records directly, so a test can describe nesting that no
// TokenStream in this process ever holds.
class WireWriter {
 public:
  explicit WireWriter(std::uint32_t count) {
    bytes_ = {'Q', 'T', 'K', 'S'};
    u32(1);
    u32(count);
  }

  void ident(std::string_view name) { record(0, name); }
  void punct(char c) { record(1, std::string_view(&c, 1)); }
  void group(std::uint32_t children) {
    head(3, 0);
    u32(children);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  void head(std::uint8_t kind, std::uint8_t flags) {
    bytes_.push_back(kind);
    bytes_.push_back(flags);
    u32(++span_);
  }
  void record(std::uint8_t kind, std::string_view text) {
    head(kind, 0);
    u32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  std::vector<std::uint8_t> bytes_;
  std::uint32_t span_ = 0;
};

// `struct S(m!((((...))));` with `parens` nested groups inside `m!`; the
// struct's own parenthesis makes one more level. Spans: struct 1, S 2,
// the field group 3, m 4, ! 5, the k-th nested group 5 + k.
std::vector<std::uint8_t> deep_macro_struct(std::uint32_t parens) {
  WireWriter w(4);
  w.ident("struct");
  w.ident("S");
  w.group(3);
  w.ident("m");
  w.punct('!');
  for (std::uint32_t k = 1; k <= parens; ++k) w.group(k < parens ? 1 : 0);
  w.punct(';');
  return std::move(w.bytes());
}

struct Expansion {
  std::uint32_t status;
  TokenStream tokens;
};

Expansion expand(const std::vector<std::uint8_t>& input) {
  quarm_buffer output{nullptr, 0};
  Expansion result{
      quarm_engine_expand(QUARM_DERIVE_DESERIALIZE, input.data(), input.size(), &output), {}};
  if (result.status == QUARM_STATUS_OK) {
    // Output nests a few levels deeper than the input: no limit here.
    result.tokens =
        bridge::decode_wire(std::span<const std::uint8_t>(output.data, output.len), SIZE_MAX);
  }
  quarm_engine_free(output);
  return result;
}

TEST(DeepInput, WireNestingUpToTheLimitDerives) {
  // 4095 groups inside `m!` plus the field's group: exactly the limit.
  Expansion result = expand(deep_macro_struct(bridge::kMaxWireDepth - 1));
  ASSERT_EQ(result.status, QUARM_STATUS_OK);
  EXPECT_NE(syntax::to_text(result.tokens).find("impl"), std::string::npos);
}

TEST(DeepInput, WireNestingBeyondTheLimitIsACompileErrorAtTheFirstGroupTooDeep) {
  for (std::uint32_t parens : {4096u, 100000u}) {
    SCOPED_TRACE(parens);
    Expansion result = expand(deep_macro_struct(parens));
    ASSERT_EQ(result.status, QUARM_STATUS_OK);
    // The 4097th level is the 4096th group inside `m!`: span 5 + 4096.
    const std::string message = "delimiters nested too deeply (more than 4096 levels)";
    EXPECT_EQ(result.tokens, syntax::to_compile_errors({{message, 4101, 4101}}));
  }
}

TEST(DeepInput, TruncatedDeepBufferIsStillMalformed) {
  std::vector<std::uint8_t> input = deep_macro_struct(100000);
  input.resize(input.size() - 4);
  EXPECT_EQ(expand(input).status, QUARM_STATUS_MALFORMED_INPUT);
}

// A nested group claiming nearly all of the buffer as its children, at every
// level: decoding must not reserve what the counts claim.
TEST(DeepInput, OverlappingChildCountsAreMalformedWithoutHugeReservations) {
  WireWriter w(1);
  constexpr std::uint32_t kLevels = 200;
  const std::uint32_t claim = 100000;
  for (std::uint32_t k = 0; k < kLevels; ++k) w.group(claim - k);
  std::vector<std::uint8_t>& input = w.bytes();
  input.resize(input.size() + std::size_t{claim} * 10, 0);
  EXPECT_EQ(expand(input).status, QUARM_STATUS_MALFORMED_INPUT);
}

// A definition whose size grows with n.
struct LargeCase {
  const char* name;
  std::size_t n;
  std::string (*source)(std::size_t n);
};

// prefix, n copies of `item` with each `#` replaced by the copy's index,
// suffix.
std::string repeated(std::string_view prefix, std::string_view item, std::size_t n,
                     std::string_view suffix) {
  std::string out(prefix);
  for (std::size_t i = 0; i < n; ++i) {
    for (char c : item) {
      if (c == '#') {
        out += std::to_string(i);
      } else {
        out += c;
      }
    }
  }
  out += suffix;
  return out;
}

const LargeCase kLargeCases[] = {
    {"named_fields", 250, [](std::size_t n) { return repeated("struct S {", "f#: u8,", n, "}"); }},
    {"tuple_fields", 500, [](std::size_t n) { return repeated("struct S(", "u8,", n, ");"); }},
    {"unit_variants", 1000, [](std::size_t n) { return repeated("enum E {", "V#,", n, "}"); }},
    {"adjacent_struct_variants", 100,
     [](std::size_t n) {
       return repeated("#[quarm(tag = \"t\", content = \"c\")] enum E {", "V#{a: u8},", n, "}");
     }},
    {"flattened_fields", 250,
     [](std::size_t n) { return repeated("struct S {", "#[quarm(flatten)] f#: u8,", n, "}"); }},
    {"unknown_attributes", 500,
     [](std::size_t n) { return repeated("struct S {", "#[quarm(bogus)] f#: u8,", n, "}"); }},
    {"duplicate_renames", 250,
     [](std::size_t n) {
       return repeated("struct S {", "#[quarm(rename = \"x\")] f#: u8,", n, "}");
     }},
    {"where_predicates", 2500,
     [](std::size_t n) {
       return repeated("#[quarm(bound = \"", "T: A,", n, "\")] struct S<T>(T);");
     }},
    {"aliases", 2500,
     [](std::size_t n) {
       return repeated("struct S { #[quarm(", "alias = \"a#\",", n, ")] a: u8 }");
     }},
    {"long_rename", 250000,
     [](std::size_t n) {
       return repeated("struct S { #[quarm(rename = \"", "a", n, "\")] a: u8 }");
     }},
    {"long_escaped_rename", 25000,
     [](std::size_t n) {
       return repeated("struct S { #[quarm(rename = \"", "\\u{e9}\\n", n, "\")] a: u8 }");
     }},
    {"long_doc_comment", 250000,
     [](std::size_t n) { return repeated("/// ", "x", n, "\nstruct S { a: u8 }"); }},
};

double seconds_to_derive(DeriveKind kind, const TokenStream& input) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(derive(kind, input).empty());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TokenStream lex_numbered(const std::string& source) {
  syntax::Span next = 0;
  auto lexed = syntax::lex(source, [&next](std::size_t, std::size_t) { return ++next; });
  EXPECT_TRUE(quarm::syntax::holds_alternative<TokenStream>(lexed)) << source.substr(0, 100);
  auto* tokens = quarm::syntax::get_if<TokenStream>(&lexed);
  return tokens != nullptr ? std::move(*tokens) : TokenStream{};
}

// Four times the input may take about four times as long, not sixteen. A
// ratio rather than a time bound keeps the test meaningful on a slow or
// loaded machine and in a sanitizer build. (Release build, 100000 fields
// or variants: about 1 s to serialize, 3 to 8 s to deserialize, all of it
// proportional to the output.)
TEST(LargeInput, DeriveTimeGrowsLinearly) {
  for (const LargeCase& c : kLargeCases) {
    SCOPED_TRACE(c.name);
    const TokenStream small = lex_numbered(c.source(c.n));
    const TokenStream large = lex_numbered(c.source(4 * c.n));
    for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
      const double small_time = seconds_to_derive(kind, small);
      const double large_time = seconds_to_derive(kind, large);
      EXPECT_LT(large_time, 10 * small_time + 0.2) << small_time << " s, then " << large_time;
    }
  }
}

TEST(FuzzChecks, ReportOutputTheCompilerCouldNotRebuild) {
  EXPECT_NE(fuzz::detail::check_spans({syntax::make_ident("a", 2)}, {1}), quarm::kNone);
  EXPECT_EQ(fuzz::detail::check_spans({syntax::make_ident("a", 1)}, {1}), quarm::kNone);
  EXPECT_NE(fuzz::detail::check_relexes({syntax::make_ident("a b")}), quarm::kNone);
  EXPECT_NE(fuzz::detail::check_relexes({syntax::make_literal("\"open")}), quarm::kNone);
  EXPECT_EQ(fuzz::detail::check_relexes({syntax::make_literal("\"ok\"")}), quarm::kNone);
}

}  // namespace
}  // namespace quarm
