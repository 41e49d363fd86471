// Input built to hurt: nesting far deeper than any recursive walk could take,
// and definitions large enough that super-linear work would show as a hang.
// Also checks that the fuzz targets' checks (fuzz/checks.h) see the faults
// they exist to find.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "base/vec.h"
#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "fuzz/checks.h"
#include "lib.h"
#include "syntax/lex/lexer.h"
#include "syntax/lex/token.h"

// Heap use of the code under test. The replaceable global allocation
// functions below count on the calling thread while a HeapCount lives there;
// nothing else changes for the rest of the test program. Sanitizer builds keep
// their own allocation functions and count nothing.
#if defined(__SANITIZE_ADDRESS__)
#define QUARM_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARM_COUNT_HEAP 0
#endif
#endif
#ifndef QUARM_COUNT_HEAP
#define QUARM_COUNT_HEAP 1
#endif

namespace {

struct HeapUse {
  std::size_t allocations = 0;
  std::size_t bytes = 0;
};

thread_local HeapUse* active_heap_use = nullptr;

constexpr bool kHeapIsCounted = QUARM_COUNT_HEAP != 0;

// Counts while alive; scopes do not nest.
class HeapCount {
 public:
  HeapCount() : previous_(active_heap_use) { active_heap_use = &use_; }
  ~HeapCount() { active_heap_use = previous_; }
  HeapCount(const HeapCount&) = delete;
  HeapCount& operator=(const HeapCount&) = delete;
  const HeapUse& use() const { return use_; }

 private:
  HeapUse use_;
  HeapUse* previous_;
};

[[maybe_unused]] void* counted_allocation(std::size_t size, std::size_t alignment) {
  if (active_heap_use != nullptr) {
    ++active_heap_use->allocations;
    active_heap_use->bytes += size;
  }
  if (size == 0) size = 1;
  void* memory = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    memory = std::malloc(size);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment.
    memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

#if QUARM_COUNT_HEAP
// The array and nothrow forms call these.
void* operator new(std::size_t size) {
  return counted_allocation(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted_allocation(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
#endif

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
  quarm::Vec<std::uint8_t>& bytes() { return bytes_; }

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

  quarm::Vec<std::uint8_t> bytes_;
  std::uint32_t span_ = 0;
};

// `struct S(m!((((...))));` with `parens` nested groups inside `m!`; the
// struct's own parenthesis makes one more level. Spans: struct 1, S 2,
// the field group 3, m 4, ! 5, the k-th nested group 5 + k.
quarm::Vec<std::uint8_t> deep_macro_struct(std::uint32_t parens) {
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

Expansion expand(const quarm::Vec<std::uint8_t>& input) {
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
  quarm::Vec<std::uint8_t> input = deep_macro_struct(100000);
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
  quarm::Vec<std::uint8_t>& input = w.bytes();
  input.resize(input.size() + std::size_t{claim} * 10, 0);
  EXPECT_EQ(expand(input).status, QUARM_STATUS_MALFORMED_INPUT);
}

// A definition whose size grows with n.
struct LargeCase {
  const char* name;
  std::size_t n;
  std::string (*source)(std::size_t n);
  bool has_errors = false;  // derives to compile errors (one per copy), not code
};

// prefix, n copies of `item` with each `$` replaced by the copy's index,
// suffix.
std::string repeated(std::string_view prefix, std::string_view item, std::size_t n,
                     std::string_view suffix) {
  std::string out(prefix);
  for (std::size_t i = 0; i < n; ++i) {
    for (char c : item) {
      if (c == '$') {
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
    {"named_fields", 250, [](std::size_t n) { return repeated("struct S {", "f$: u8,", n, "}"); }},
    {"tuple_fields", 500, [](std::size_t n) { return repeated("struct S(", "u8,", n, ");"); }},
    {"unit_variants", 1000, [](std::size_t n) { return repeated("enum E {", "V$,", n, "}"); }},
    {"explained_untagged_variants", 1000,
     [](std::size_t n) {
       return repeated("#[quarm(untagged, explain_untagged)] enum E {", "V$(u8),", n, "}");
     }},
    {"adjacent_struct_variants", 100,
     [](std::size_t n) {
       return repeated("#[quarm(tag = \"t\", content = \"c\")] enum E {", "V${a: u8},", n, "}");
     }},
    {"flattened_fields", 250,
     [](std::size_t n) { return repeated("struct S {", "#[quarm(flatten)] f$: u8,", n, "}"); }},
    {"unknown_attributes", 500,
     [](std::size_t n) { return repeated("struct S {", "#[quarm(bogus)] f$: u8,", n, "}"); }, true},
    {"duplicate_renames", 250,
     [](std::size_t n) {
       return repeated("struct S {", "#[quarm(rename = \"x\")] f$: u8,", n, "}");
     }},
    {"where_predicates", 2500,
     [](std::size_t n) {
       return repeated("#[quarm(bound = \"", "T: A,", n, "\")] struct S<T>(T);");
     }},
    {"aliases", 2500,
     [](std::size_t n) {
       return repeated("struct S { #[quarm(", "alias = \"a$\",", n, ")] a: u8 }");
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

// What one derive call produced and how much heap it used: counted work,
// which is the same on an idle machine, a loaded one and a slow build.
struct DeriveWork {
  std::size_t output_tokens = 0;  // every token tree, groups and their contents
  std::size_t output_bytes = 0;   // text of identifiers, punctuation and literals
  std::size_t allocations = 0;
  std::size_t allocated_bytes = 0;
  std::size_t compile_errors = 0;  // `compile_error` invocations in the output
};

void count_output(const TokenStream& tokens, DeriveWork& work) {
  for (const syntax::TokenTree& token : tokens) {
    ++work.output_tokens;
    work.output_bytes += token.text.size();
    if (token.is_ident("compile_error")) ++work.compile_errors;
    count_output(token.children, work);
  }
}

DeriveWork work_to_derive(DeriveKind kind, const TokenStream& input) {
  DeriveWork work;
  TokenStream output;
  {
    const HeapCount heap;
    output = derive(kind, input);
    work.allocations = heap.use().allocations;
    work.allocated_bytes = heap.use().bytes;
  }
  EXPECT_FALSE(output.empty());
  count_output(output, work);
  return work;
}

TokenStream lex_numbered(const std::string& source) {
  syntax::Span next = 0;
  auto lexed = syntax::lex(source, [&next](std::size_t, std::size_t) { return ++next; });
  EXPECT_TRUE(quarm::syntax::holds_alternative<TokenStream>(lexed)) << source.substr(0, 100);
  auto* tokens = quarm::syntax::get_if<TokenStream>(&lexed);
  return tokens != nullptr ? std::move(*tokens) : TokenStream{};
}

// Four times the input may cost about four times the work, not sixteen: the
// output and the heap use (number of allocations and bytes allocated) must
// grow less than eightfold. Counts, not seconds, so that the test cannot
// fail because the machine is busy. (Times are measured by hand, as ratios,
// with the benchmarks in bench/.) Sanitizer builds own the allocator, so
// there only the output is counted.
TEST(LargeInput, DeriveWorkGrowsLinearly) {
  constexpr double kMaxRatio = 8;
  const auto ratio = [](std::size_t large, std::size_t small) {
    return static_cast<double>(large) / static_cast<double>(small == 0 ? 1 : small);
  };
  for (const LargeCase& c : kLargeCases) {
    SCOPED_TRACE(c.name);
    const TokenStream small = lex_numbered(c.source(c.n));
    const TokenStream large = lex_numbered(c.source(4 * c.n));
    for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
      SCOPED_TRACE(kind == DeriveKind::Serialize ? "Serialize" : "Deserialize");
      const DeriveWork a = work_to_derive(kind, small);
      const DeriveWork b = work_to_derive(kind, large);
      // The case derives what it is meant to: code, or one error per copy.
      if (c.has_errors) {
        EXPECT_EQ(a.compile_errors, c.n);
        EXPECT_EQ(b.compile_errors, 4 * c.n);
      } else {
        EXPECT_EQ(b.compile_errors, 0u);
      }
      EXPECT_LT(ratio(b.output_tokens, a.output_tokens), kMaxRatio)
          << a.output_tokens << " output tokens, then " << b.output_tokens;
      EXPECT_LT(ratio(b.output_bytes, a.output_bytes), kMaxRatio)
          << a.output_bytes << " bytes of output text, then " << b.output_bytes;
      if (kHeapIsCounted) {
        EXPECT_GT(a.allocations, 0u);
        EXPECT_LT(ratio(b.allocations, a.allocations), kMaxRatio)
            << a.allocations << " allocations, then " << b.allocations;
        EXPECT_LT(ratio(b.allocated_bytes, a.allocated_bytes), kMaxRatio)
            << a.allocated_bytes << " bytes allocated, then " << b.allocated_bytes;
      }
    }
  }
}

// The counter itself: it sees allocations made while it is alive, and only
// those.
TEST(LargeInput, HeapCountSeesTheAllocationsOfItsScope) {
  if (!kHeapIsCounted) GTEST_SKIP() << "the sanitizer owns the allocator";
  quarm::Vec<int> before(10);
  const HeapCount heap;
  quarm::Vec<std::string> strings;
  for (int i = 0; i < 3; ++i) strings.push_back(std::string(100, 'x'));
  EXPECT_GE(heap.use().allocations, 3u);
  EXPECT_GE(heap.use().bytes, 300u);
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
