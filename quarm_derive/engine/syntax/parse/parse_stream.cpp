/*
 * Moves a cursor over a borrowed range of token trees and limits how deeply one parse may nest.
 * Parsers look ahead with the peek functions, which return null or false past the end, and only
 * then advance, which checks nothing. Entering a group makes a second stream over its children
 * while the outer cursor stays just behind the group. All these streams point at one depth
 * counter, which DepthGuard raises on construction and lowers on destruction. The token buffer and
 * the counter must outlive every stream that refers to them.
 */
#include "syntax/parse/parse_stream.h"

#include <string>
#include <utility>

namespace quarm::syntax {

ParseStream::ParseStream(const TokenStream& tokens, Span end_span, std::size_t* depth,
                         std::size_t max_depth)
    : ParseStream(tokens.data(), tokens.data() + tokens.size(), end_span, depth, max_depth) {}

ParseStream::ParseStream(const TokenTree* begin, const TokenTree* end, Span end_span,
                         std::size_t* depth, std::size_t max_depth)
    : cursor_(begin), end_(end), end_span_(end_span), depth_(depth), max_depth_(max_depth) {
  if (depth_ == nullptr) depth_ = &local_depth_;
}

// Written out because `depth_` may point at the original's `local_depth_`. That pointer is copied
// as it is, and the copy's own `local_depth_` stays unused.
ParseStream::ParseStream(const ParseStream& other)
    : cursor_(other.cursor_),
      end_(other.end_),
      end_span_(other.end_span_),
      depth_(other.depth_),
      max_depth_(other.max_depth_) {}

ParseStream& ParseStream::operator=(const ParseStream& other) {
  cursor_ = other.cursor_;
  end_ = other.end_;
  end_span_ = other.end_span_;
  depth_ = other.depth_;
  max_depth_ = other.max_depth_;
  return *this;
}

const TokenTree* ParseStream::peek(std::size_t n) const {
  // Comparing with remaining() first avoids forming a pointer beyond the end of the range.
  return n < remaining() ? cursor_ + n : nullptr;
}

bool ParseStream::peek_punct(char c, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t != nullptr && t->is_punct(c);
}

bool ParseStream::peek_ident(std::string_view name, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t != nullptr && t->is_ident(name);
}

bool ParseStream::peek_group(Delimiter d, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t != nullptr && t->is_group(d);
}

bool ParseStream::peek_op(std::string_view op) const {
  for (std::size_t i = 0; i < op.size(); ++i) {
    const TokenTree* t = peek(i);
    if (t == nullptr || !t->is_punct(op[i])) return false;
    // Every character but the last must be joined to its successor, so `- >` is not `->`. The last
    // one's spacing is ignored, which lets `::` match directly before more punctuation.
    if (i + 1 < op.size() && t->spacing != Spacing::Joint) return false;
  }
  return true;
}

bool ParseStream::peek_lifetime() const {
  const TokenTree* t = peek(0);
  const TokenTree* name = peek(1);
  // A lifetime arrives as two tokens, a joint `'` and an identifier, so consuming one takes two
  // steps.
  return t != nullptr && t->is_punct('\'') && t->spacing == Spacing::Joint && name != nullptr &&
         name->is_ident();
}

const TokenTree& ParseStream::advance() {
  return *cursor_++;
}

ParseStream ParseStream::nested(const TokenTree& group) const {
  const TokenStream& children = group.children;
  return ParseStream(children.data(), children.data() + children.size(), group.span, depth_,
                     max_depth_);
}

ParseError ParseStream::error(std::string_view message) const {
  if (is_empty()) {
    return ParseError("unexpected end of input, " + std::string(message), end_span_);
  }
  return ParseError(std::string(message), cursor_->span);
}

void ParseStream::fail_expected(std::string_view what) const {
  throw error("expected `" + std::string(what) + "`");
}

const TokenTree& ParseStream::expect_punct(char c) {
  if (!peek_punct(c)) fail_expected(std::string_view(&c, 1));
  return advance();
}

const TokenTree& ParseStream::expect_ident(std::string_view name) {
  if (!peek_ident(name)) fail_expected(name);
  return advance();
}

void ParseStream::expect_end() const {
  if (!is_empty()) throw ParseError("unexpected token", cursor_->span);
}

DepthGuard::DepthGuard(const ParseStream& input, Nesting what, bool counts)
    : depth_(counts ? input.depth_counter() : nullptr) {
  if (depth_ == nullptr) return;
  const std::size_t limit = input.max_depth();
  // Checked before the increment: with a limit of 800, the guard that would be the 801st alive at
  // once throws. As a constructor that throws gets no destructor call, the counter must not have
  // been raised yet.
  if (*depth_ >= limit) {
    const char* name = what == Nesting::Type    ? "type"
                       : what == Nesting::Bound ? "bound"
                                                : "expression";
    const TokenTree* next = input.peek();
    ParseError error(
        std::string(name) + " nested more than " + std::to_string(limit) + " levels deep",
        next != nullptr ? next->span : input.end_span());
    error.nesting_limit = true;
    throw error;
  }
  ++*depth_;
}

// Also runs while a ParseError unwinds, so the shared counter returns to its earlier value after a
// failed parse.
DepthGuard::~DepthGuard() {
  if (depth_ != nullptr) --*depth_;
}

}  // namespace quarm::syntax
