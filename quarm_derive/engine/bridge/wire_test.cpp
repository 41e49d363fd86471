/*
 * Checks the wire format from both sides: exact bytes for a small stream, round trips through
 * encode_wire and decode_wire, very deep nesting, and buffers that decode_wire must refuse. Small
 * builders make the token trees, while header() and append() assemble buffers by hand, so that
 * expected and malformed bytes do not depend on the encoder under test.
 */
#include "bridge/wire.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quarm::bridge {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

TokenTree ident(std::string name, syntax::Span span, bool raw = false) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.text = std::move(name);
  t.raw = raw;
  t.span = span;
  return t;
}

TokenTree punct(char c, Spacing spacing, syntax::Span span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.text = std::string(1, c);
  t.spacing = spacing;
  t.span = span;
  return t;
}

TokenTree literal(std::string text, syntax::Span span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.text = std::move(text);
  t.span = span;
  return t;
}

TokenTree group(Delimiter d, TokenStream children, syntax::Span span) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.delimiter = d;
  t.children = std::move(children);
  t.span = span;
  return t;
}

// Magic, version 1 and the token count, each number little-endian. Only the low byte of the count
// is written, so it must stay below 256.
quarm::Vec<std::uint8_t> header(std::uint32_t count) {
  return {'Q', 'T', 'K', 'S', 1, 0, 0, 0, static_cast<std::uint8_t>(count), 0, 0, 0};
}

void append(quarm::Vec<std::uint8_t>& out, quarm::Vec<std::uint8_t> more) {
  out.insert(out.end(), more.begin(), more.end());
}

TEST(Wire, EncodesTheDocumentedLayout) {
  TokenStream tokens{ident("r", 1, true),
                     group(Delimiter::Bracket, {punct('\'', Spacing::Joint, 3)}, 2)};
  // The count is 2 although three records follow, because it covers top-level trees only; the
  // quote is counted by its group.
  quarm::Vec<std::uint8_t> expected = header(2);
  // Kind 0, flags 1 for raw, span 1 in four bytes, text length 1 in four bytes, then the text.
  append(expected, {0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 'r'});
  // A group puts its delimiter in the flags byte and its child count where other tokens have a
  // text length. It has no text, and its children follow directly.
  append(expected, {3, 2, 2, 0, 0, 0, 1, 0, 0, 0});
  append(expected, {1, 1, 3, 0, 0, 0, 1, 0, 0, 0, '\''});
  EXPECT_EQ(encode_wire(tokens), expected);
}

TEST(Wire, RoundTripsEveryKindFlagAndDelimiter) {
  // Covers each delimiter, both spacings, raw and plain identifiers, and empty and nested groups.
  // The doc literal holds quotes and a non-ASCII character, so its length must count bytes, not
  // characters.
  TokenStream tokens{
      punct('#', Spacing::Alone, 1),
      group(Delimiter::Bracket,
            {ident("doc", 3), punct('=', Spacing::Alone, 4), literal("r\" text \u00e9\"", 5)}, 2),
      ident("struct", 6),
      ident("type", 7, true),
      punct('<', Spacing::Alone, 8),
      punct('\'', Spacing::Joint, 9),
      ident("a", 10),
      punct('>', Spacing::Alone, 11),
      group(Delimiter::Parenthesis, {}, 12),
      group(Delimiter::Brace, {group(Delimiter::None, {literal("1u8", 15)}, 14)}, 13),
      literal("b'x'", 0),
  };
  EXPECT_EQ(decode_wire(encode_wire(tokens)), tokens);
  EXPECT_EQ(decode_wire(encode_wire({})), TokenStream{});
}

TEST(Wire, NestingDepthUsesNoCallStack) {
  // Far above kMaxWireDepth (4096), so the default limit would make decode_wire throw WireTooDeep.
  constexpr int kDepth = 200000;
  quarm::Vec<std::uint8_t> bytes = header(1);
  for (int i = 0; i < kDepth; ++i) {
    // Every group claims one child except the innermost, which claims none and ends the chain.
    append(bytes, {3, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(i + 1 < kDepth ? 1 : 0), 0, 0, 0});
  }
  // Without the depth limit (which the derive entry applies).
  TokenStream tokens = decode_wire(bytes, SIZE_MAX);
  // Compares bytes instead of trees, since comparing trees recurses and would overflow the stack
  // at this depth.
  EXPECT_EQ(encode_wire(tokens), bytes);
  // Take the tree apart level by level: the recursive destructor of a tree
  // this deep is not what this test is about.
  while (!tokens.empty()) {
    // The children live inside the stream about to be replaced, so they are moved to a local
    // first. The old group is then destroyed without its subtree.
    TokenStream inner = std::move(tokens.front().children);
    tokens = std::move(inner);
  }
}

struct MalformedCase {
  const char* name;
  quarm::Vec<std::uint8_t> bytes;
  const char* message;
};

TEST(Wire, RejectsMalformedBuffers) {
  // The count is given apart from the records, so a case can claim more or fewer trees than it
  // holds.
  auto with = [](std::uint32_t count, quarm::Vec<std::uint8_t> records) {
    quarm::Vec<std::uint8_t> out = header(count);
    append(out, std::move(records));
    return out;
  };
  // Each buffer is well-formed up to the flaw it is named for, so the expected check is the one
  // that fires. For example, "count too large" claims 1 token with 0 bytes left, and 1 > 0 / 10 is
  // refused before anything is reserved.
  const quarm::Vec<MalformedCase> cases{
      {"empty", {}, "buffer ends inside magic"},
      {"magic", {'Q', 'T', 'K', 'X', 1, 0, 0, 0, 0, 0, 0, 0}, "wrong magic"},
      {"version", {'Q', 'T', 'K', 'S', 2, 0, 0, 0, 0, 0, 0, 0}, "version 2, expected 1"},
      {"count too large", with(1, {}), "token count larger than the buffer holds"},
      {"trailing", with(0, {0}), "trailing bytes"},
      {"kind", with(1, {9, 0, 0, 0, 0, 0, 1, 0, 0, 0}), "unknown token kind"},
      {"ident flags", with(1, {0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 'a'}), "unknown token flags"},
      {"literal raw", with(1, {2, 1, 0, 0, 0, 0, 1, 0, 0, 0, '1'}), "unknown token flags"},
      {"empty ident", with(1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "empty identifier or literal"},
      {"text overrun", with(1, {0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 'a'}),
       "buffer ends inside token text"},
      {"long punct", with(1, {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, '+', '+'}),
       "punctuation of more than one byte"},
      {"space punct", with(1, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, ' '}), "not a visible ASCII"},
      {"delimiter", with(1, {3, 4, 0, 0, 0, 0, 0, 0, 0, 0}), "unknown delimiter"},
      {"children missing", with(1, {3, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
       "child count larger than the buffer holds"},
  };
  for (const MalformedCase& c : cases) {
    try {
      decode_wire(c.bytes);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const MalformedWire& e) {
      // Looks for a substring because the full text also has the "token wire: " prefix and the
      // byte position.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace quarm::bridge
