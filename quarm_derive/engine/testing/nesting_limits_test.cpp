// Nesting at the engine's limits, construct by construct: at the limit the
// derive gives code; one level beyond, the normal call reports
// QUARM_STATUS_TOO_DEEP, and the call at the deep limit derives up to that
// limit and gives a compile error naming the construct and the limit beyond
// it. Each derive runs on a thread whose stack is painted first, so the test
// also measures how much stack the deepest walk takes and holds it to a
// budget: under the 8 MiB the compiler's thread gives a procedural macro at
// the normal limit, under QUARM_DEEP_NESTING_STACK at the deep one.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "bridge/quarm_engine.h"
#include "bridge/wire.h"
#include "syntax/lex/lexer.h"
#include "syntax/lex/token.h"
#include "syntax/print/print.h"

namespace quarm {
namespace {

using syntax::TokenStream;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Stack a derive at the limit may take. The shipped macro builds the engine
// at -O1: the deepest case, parenthesised array lengths, measured 4.0 MiB
// (bounds in an unoptimised build, as with CXXFLAGS=-O0: 6.0 MiB), against
// about 7.4 MiB left to a derive on the compiler's 8 MiB thread. A sanitizer
// build takes more and is not held to a budget (it runs on a large stack).
#if defined(__OPTIMIZE__)
constexpr std::size_t kStackBudget = std::size_t{5} << 20;
#else
constexpr std::size_t kStackBudget = std::size_t{7} << 20;
#endif
// Twice the budget, painted; a sanitizer build gets a large stack unpainted
// (only the pages it touches are ever committed).
constexpr std::size_t kThreadStack = kSanitized ? std::size_t{512} << 20 : 2 * kStackBudget;
// The same at the deep limit, ten times the normal one: unoptimised, the
// deepest case (8,000 nested bounds) measured 60 MiB, nested `fn` returns
// 43 MiB, against the 256 MiB the host gives the thread of a deep run.
#if defined(__OPTIMIZE__)
constexpr std::size_t kDeepStackBudget = std::size_t{50} << 20;
#else
constexpr std::size_t kDeepStackBudget = std::size_t{70} << 20;
#endif
static_assert(kDeepStackBudget * 3 < QUARM_DEEP_NESTING_STACK);
constexpr std::size_t kDeepThreadStack =
    kSanitized ? std::size_t{1} << 30 : kDeepStackBudget + (std::size_t{8} << 20);

struct Run {
  quarm::Vec<std::uint8_t> input;
  std::uint32_t kind = QUARM_DERIVE_SERIALIZE;
  std::size_t max_depth = 0;  // 0: the normal call
  std::uint32_t status = 0;
  std::string text;  // the output as text, or the failure message
};

void* run_derive(void* argument) {
  Run& run = *static_cast<Run*>(argument);
  quarm_buffer output{nullptr, 0};
  run.status = run.max_depth == 0
                   ? quarm_engine_expand(run.kind, run.input.data(), run.input.size(), &output)
                   : quarm_engine_expand_with_limits(run.kind, run.input.data(), run.input.size(),
                                                     run.max_depth, &output);
  if (run.status == QUARM_STATUS_OK) {
    run.text = syntax::to_text(
        bridge::decode_wire(std::span<const std::uint8_t>(output.data, output.len), SIZE_MAX));
  } else {
    run.text.assign(reinterpret_cast<const char*>(output.data), output.len);
  }
  quarm_engine_free(output);
  return nullptr;
}

struct Derived {
  std::uint32_t status;
  std::string text;
  std::size_t stack_used;
};

// Derives `source` through the C ABI on a fresh thread with a painted stack,
// at the normal limit or (`max_depth` not 0) at `max_depth`.
Derived derive_measured(const std::string& source, std::uint32_t kind, std::size_t max_depth = 0) {
  const std::size_t thread_stack = max_depth == 0 ? kThreadStack : kDeepThreadStack;
  auto lexed = syntax::lex(source, [](std::size_t, std::size_t) { return syntax::Span{1}; });
  if (auto* error = syntax::get_if<syntax::ParseError>(&lexed)) {
    return Derived{QUARM_STATUS_OK, "lexical error: " + error->message(), 0};
  }
  Run run;
  run.input = bridge::encode_wire(syntax::get<TokenStream>(lexed));
  run.kind = kind;
  run.max_depth = max_depth;
  void* stack = mmap(nullptr, thread_stack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  EXPECT_NE(stack, MAP_FAILED);
  if (stack == MAP_FAILED) return Derived{QUARM_STATUS_INTERNAL_ERROR, "no stack", 0};
  constexpr unsigned char kPaint = 0xA5;
  if (!kSanitized) std::memset(stack, kPaint, thread_stack);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, thread_stack);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attr, run_derive, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  const auto* bytes = static_cast<const unsigned char*>(stack);
  std::size_t untouched = 0;
  while (untouched < thread_stack && bytes[untouched] == kPaint) ++untouched;
  munmap(stack, thread_stack);
  return Derived{run.status, std::move(run.text), thread_stack - untouched};
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string field(const std::string& type) {
  return "struct S { a: " + type + " }";
}

std::string sum(std::size_t terms) {
  return "1" + repeat(" + 1", terms - 1);
}

struct LimitCase {
  const char* name;
  // The definition with nesting `n`; `n` = `max` derives, `max + 1` fails.
  std::function<std::string(std::size_t n)> source;
  std::size_t max;
  const char* message;
  // At the deep limit: the deepest that derives and the error one beyond
  // (constructs in delimiters stop at the delimiter limit first).
  std::size_t deep_max;
  const char* deep_message;
  // The depth derived at the deep limit when not deep_max: nested bounds
  // take time quadratic in the depth (two minutes at 8,000 levels).
  std::size_t deep_probe = 0;
};

constexpr const char* kType = "type nested more than 800 levels deep";
constexpr const char* kBound = "bound nested more than 800 levels deep";
constexpr const char* kExpression = "expression nested more than 800 levels deep";
constexpr const char* kChain = "expression chains more than 6000 operators";
constexpr const char* kGroups = "delimiters nested too deeply (more than 4096 levels)";
constexpr const char* kDeepType = "type nested more than 8000 levels deep";
constexpr const char* kDeepBound = "bound nested more than 8000 levels deep";
constexpr const char* kDeepExpression = "expression nested more than 8000 levels deep";

// The field's type is the first level; a type, bound or expression written
// inside another is one more.
const LimitCase kLimitCases[] = {
    {"vec", [](std::size_t n) { return field(repeat("Vec<", n) + "u8" + repeat(">", n)); }, 799,
     kType, 7999, kDeepType},
    {"option_box",
     [](std::size_t n) { return field(repeat("Option<Box<", n) + "u8" + repeat(">>", n)); }, 399,
     kType, 3999, kDeepType},
    {"tuple", [](std::size_t n) { return field(repeat("(", n) + "u8" + repeat(",)", n)); }, 799,
     kType, 4095, kGroups},
    {"parenthesized", [](std::size_t n) { return field(repeat("(", n) + "u8" + repeat(")", n)); },
     799, kType, 4095, kGroups},
    {"array", [](std::size_t n) { return field(repeat("[", n) + "u8" + repeat("; 2]", n)); }, 799,
     kType, 4095, kGroups},
    {"reference", [](std::size_t n) { return field(repeat("&'static ", n) + "u8"); }, 799, kType,
     7999, kDeepType},
    {"pointer", [](std::size_t n) { return field(repeat("*const ", n) + "u8"); }, 799, kType, 7999,
     kDeepType},
    {"fn_return", [](std::size_t n) { return field(repeat("fn() -> ", n) + "u8"); }, 799, kType,
     7999, kDeepType},
    {"fn_argument", [](std::size_t n) { return field(repeat("fn(", n) + "u8" + repeat(")", n)); },
     799, kType, 4095, kGroups},
    {"trait_object",  // Box, dyn and the bound Fn: three levels each
     [](std::size_t n) { return field(repeat("Box<dyn Fn(", n) + "u8" + repeat(")>", n)); }, 266,
     kBound, 2666, kDeepBound},
    {"qualified_self",
     [](std::size_t n) { return field(repeat("<", n) + "u8" + repeat(" as Tr>::A", n)); }, 799,
     kType, 7999, kDeepType},
    {"type_parameter_default",
     [](std::size_t n) {
       return "struct S<T = " + repeat("Vec<", n) + "u8" + repeat(">", n) + "> { a: T }";
     },
     799, kType, 7999, kDeepType},
    {"bound",
     [](std::size_t n) {
       return "struct S<T: " + repeat("A<B: ", n) + "C" + repeat(">", n) + ">;";
     },
     799, kBound, 7999, kDeepBound, 1200},
    {"array_length_sum", [](std::size_t n) { return field("[u8; " + sum(n) + "]"); }, 6001, kChain,
     6001, kChain},
    {"discriminant_sum", [](std::size_t n) { return "enum E { A = " + sum(n) + " }"; }, 6001,
     kChain, 6001, kChain},
    {"discriminant_negations",
     [](std::size_t n) { return "enum E { A = " + repeat("-", n) + "1 }"; }, 799, kExpression, 7999,
     kDeepExpression},
    {"parenthesized_length",
     [](std::size_t n) { return field("[u8; " + repeat("(", n) + "1" + repeat(")", n) + "]"); },
     798, kExpression, 4094, kGroups},
    {"macro_tokens",
     [](std::size_t n) { return field("m!(" + repeat("(", n) + repeat(")", n) + ")"); }, 4094,
     kGroups, 4094, kGroups},
    {"attribute_tokens",
     [](std::size_t n) { return "#[x" + repeat("(", n) + repeat(")", n) + "] struct S;"; }, 4095,
     kGroups, 4095, kGroups},
};

// The output of a derive that gave code, or the diagnostic it gave.
void expect_code(const Derived& derived, std::size_t stack_budget, std::uint32_t kind) {
  ASSERT_EQ(derived.status, QUARM_STATUS_OK) << derived.text;
  EXPECT_EQ(derived.text.find("compile_error"), std::string::npos) << derived.text.substr(0, 300);
  EXPECT_NE(derived.text.find("impl"), std::string::npos);
  if (!kSanitized) {
    EXPECT_LE(derived.stack_used, stack_budget) << "derive kind " << kind;
  }
}

// One diagnostic and nothing else.
void expect_error(const Derived& derived, const char* message) {
  std::string expected = message == kGroups
                             ? std::string("lexical error: ") + message
                             : ":: core :: compile_error ! {\"" + std::string(message) + "\"}";
  EXPECT_EQ(derived.text.substr(0, 200), expected);
}

bool stops_at_the_nesting_limit(const char* message) {
  return message != kChain && message != kGroups;
}

TEST(NestingLimits, AtTheLimitDerivesAndBeyondTheHostIsToldToRetry) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t kind : {QUARM_DERIVE_SERIALIZE, QUARM_DERIVE_DESERIALIZE}) {
      expect_code(derive_measured(c.source(c.max), kind), kStackBudget, kind);
    }
    Derived beyond = derive_measured(c.source(c.max + 1), QUARM_DERIVE_DESERIALIZE);
    if (stops_at_the_nesting_limit(c.message)) {
      EXPECT_EQ(beyond.status, QUARM_STATUS_TOO_DEEP);
      EXPECT_EQ(beyond.text, c.message);
    } else {
      expect_error(beyond, c.message);
    }
  }
}

TEST(NestingLimits, AtTheDeepLimitDerivesAndBeyondIsACompileErrorNamingTheLimit) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t kind : {QUARM_DERIVE_SERIALIZE, QUARM_DERIVE_DESERIALIZE}) {
      const std::size_t depth = c.deep_probe != 0 ? c.deep_probe : c.deep_max;
      expect_code(derive_measured(c.source(depth), kind, QUARM_DEEP_NESTING_LIMIT),
                  kDeepStackBudget, kind);
    }
    // AddressSanitizer leaves the poison of more than 64 MiB of stack that an
    // exception unwinds and then reports false errors: the error from the
    // deep limit is checked in the unsanitized builds.
    if (kSanitized && stops_at_the_nesting_limit(c.deep_message)) continue;
    Derived beyond = derive_measured(c.source(c.deep_max + 1), QUARM_DERIVE_DESERIALIZE,
                                     QUARM_DEEP_NESTING_LIMIT);
    EXPECT_EQ(beyond.status, QUARM_STATUS_OK);
    expect_error(beyond, c.deep_message);
  }
}

}  // namespace
}  // namespace quarm
