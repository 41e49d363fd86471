// ParseStream: a cursor over one level of token trees.
//
// Node parsers take a ParseStream and throw ParseError on failure. A stream
// over a group's contents knows the span of the group's end, so "unexpected
// end of input" errors point at the closing delimiter. Every stream of one
// parse shares a depth counter that bounds recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "syntax/diagnostic.h"
#include "syntax/lex/token.h"

namespace quarm::syntax {

// Deepest nesting of types, bounds and expressions in one parse: each one
// written inside another counts a level (`Vec<Vec<u8>>` is three, `[u8; -1]`
// is three: the array, the length, the operand of `-`). Every recursive walk
// of the tree (parsing, printing, copying, destruction, the derive's visitors)
// goes one step deeper per level, at up to 5 KiB of stack per level (-O1)
// and 8 KiB unoptimised. This keeps the engine within the stack a procedural
// macro runs on (about 7.4 MiB left of the compiler's 8 MiB thread;
// testing/nesting_limits_test.cpp holds it to a budget), and far above what
// the compiler checks in derived code at its default recursion limit (127).
inline constexpr std::size_t kMaxParseDepth = 800;
// The limit of a run on a large stack, which the host starts when a
// definition nests beyond kMaxParseDepth: above what the compiler itself
// accepts for every construct (its own stack gives out at about 4,200
// nested generic arguments).
inline constexpr std::size_t kDeepParseDepth = 8000;

// What a DepthGuard counts, named in the error beyond the limit.
enum class Nesting : std::uint8_t { Type, Bound, Expression };

class ParseStream {
 public:
  // `end_span`: where an error about missing input points; `max_depth`: the
  // nesting limit DepthGuard enforces.
  ParseStream(const TokenStream& tokens, Span end_span, std::size_t* depth = nullptr,
              std::size_t max_depth = kMaxParseDepth);
  ParseStream(const TokenTree* begin, const TokenTree* end, Span end_span,
              std::size_t* depth = nullptr, std::size_t max_depth = kMaxParseDepth);
  // A copy shares the depth counter and the limit of the original (which
  // must outlive it when it owns the counter).
  ParseStream(const ParseStream& other);
  ParseStream& operator=(const ParseStream& other);

  bool is_empty() const { return cursor_ == end_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - cursor_); }
  // The n-th token tree ahead, or null past the end.
  const TokenTree* peek(std::size_t n = 0) const;
  bool peek_punct(char c, std::size_t n = 0) const;
  bool peek_ident(std::string_view name, std::size_t n = 0) const;  // exact, not raw
  bool peek_group(Delimiter d, std::size_t n = 0) const;
  // True when the next tokens are the joint punctuation `op` (e.g. "::", "->").
  bool peek_op(std::string_view op) const;
  bool peek_lifetime() const;

  const TokenTree& advance();  // requires !is_empty()
  const TokenTree* position() const { return cursor_; }
  void reset(const TokenTree* position) { cursor_ = position; }
  Span end_span() const { return end_span_; }
  std::size_t* depth_counter() const { return depth_; }
  std::size_t max_depth() const { return max_depth_; }

  // A stream over the contents of the group `group`, sharing the depth
  // counter and the limit.
  ParseStream nested(const TokenTree& group) const;

  // An error at the next token, or at the end span when input is exhausted
  // (then the message reads "unexpected end of input, <message>").
  ParseError error(std::string_view message) const;
  // "expected `tok`" at the next token.
  [[noreturn]] void fail_expected(std::string_view what) const;
  // Requires and consumes punctuation `c` / identifier `name`; throws "expected `c`".
  const TokenTree& expect_punct(char c);
  const TokenTree& expect_ident(std::string_view name);
  // Requires the stream to be empty; throws "unexpected token" otherwise.
  void expect_end() const;

 private:
  const TokenTree* cursor_;
  const TokenTree* end_;
  Span end_span_;
  std::size_t local_depth_ = 0;
  std::size_t* depth_;
  std::size_t max_depth_;
};

// Increments the shared depth for the lifetime of the guard; beyond the
// stream's max_depth throws ParseError "type nested more than 800 levels
// deep" (or bound, or expression, and the limit) at the next token, marked
// `nesting_limit`.
class DepthGuard {
 public:
  // An inactive guard (`counts` false) counts nothing.
  DepthGuard(const ParseStream& input, Nesting what, bool counts = true);
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  std::size_t* depth_;
};

}  // namespace quarm::syntax
