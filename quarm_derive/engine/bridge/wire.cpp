#include "bridge/wire.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "base/internal_error.h"
#include "base/optional.h"

namespace quarm::bridge {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

constexpr char kMagic[4] = {'Q', 'T', 'K', 'S'};
constexpr std::uint8_t kFlagRaw = 1;
constexpr std::uint8_t kFlagJoint = 1;
// kind, flags, span and a u32 length or count: the smallest record.
constexpr std::size_t kMinRecordSize = 1 + 1 + 4 + 4;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  std::uint8_t u8(const char* what) {
    need(1, what);
    return bytes_[pos_++];
  }

  std::uint32_t u32(const char* what) {
    need(4, what);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    return value;
  }

  std::string text(std::uint32_t length, const char* what) {
    need(length, what);
    std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return out;
  }

  // A child or top-level count that the rest of the buffer could hold.
  std::uint32_t count(const char* what) {
    std::uint32_t n = u32(what);
    if (n > remaining() / kMinRecordSize) fail(what, " larger than the buffer holds");
    return n;
  }

  // Throws "token wire: <what><detail> at byte <position>". Views, so that
  // the many call sites with literals build no string of their own.
  [[noreturn]] void fail(std::string_view what, std::string_view detail = {}) const {
    std::string message = "token wire: ";
    message += what;
    message += detail;
    message += " at byte ";
    message += std::to_string(pos_);
    throw MalformedWire(message);
  }

 private:
  void need(std::size_t n, const char* what) const {
    if (remaining() < n) fail("buffer ends inside ", what);
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

TokenTree read_record(Reader& in, std::uint32_t& children) {
  TokenTree token;
  std::uint8_t kind = in.u8("token kind");
  std::uint8_t flags = in.u8("token flags");
  token.span = in.u32("span");
  children = 0;
  switch (kind) {
    case 0:
    case 2: {
      if (flags & ~(kind == 0 ? kFlagRaw : 0)) in.fail("unknown token flags");
      token.kind = kind == 0 ? TokenKind::Ident : TokenKind::Literal;
      token.raw = (flags & kFlagRaw) != 0;
      std::uint32_t length = in.u32("text length");
      if (length == 0) in.fail("empty identifier or literal");
      token.text = in.text(length, "token text");
      break;
    }
    case 1: {
      if (flags & ~kFlagJoint) in.fail("unknown punctuation flags");
      token.kind = TokenKind::Punct;
      token.spacing = (flags & kFlagJoint) ? Spacing::Joint : Spacing::Alone;
      std::uint32_t length = in.u32("text length");
      if (length != 1) in.fail("punctuation of more than one byte");
      token.text = in.text(1, "punctuation");
      unsigned char c = static_cast<unsigned char>(token.text[0]);
      if (c <= ' ' || c >= 0x7f) in.fail("punctuation that is not a visible ASCII character");
      break;
    }
    case 3:
      if (flags > 3) in.fail("unknown delimiter");
      token.kind = TokenKind::Group;
      token.delimiter = static_cast<Delimiter>(flags);
      children = in.count("child count");
      break;
    default:
      in.fail("unknown token kind");
  }
  return token;
}

// Stores `value` at `at` in little-endian order: one store on a
// little-endian machine. Always inlined: records are written for every
// output token, and a call per field cost more than the stores.
[[gnu::always_inline]] inline void store_u32(std::uint8_t* at, std::uint32_t value) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(at, &value, 4);
  } else {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
  }
}

// Puts a length or count at `at`; one that does not fit is an internal error.
[[gnu::always_inline]] inline void put_u32(std::uint8_t* at, std::size_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    throw InternalError("token wire: length does not fit in 32 bits");
  }
  store_u32(at, static_cast<std::uint32_t>(value));
}

constexpr std::size_t kStartSize = sizeof kMagic + 4 + 4;  // magic, version, token count

// Calls `visit` on every token tree in order, parents before their
// children, without recursion (the depth of a stream is not bounded here).
// The open levels live on the stack up to a depth few outputs pass, on the
// heap beyond. A template, so that each of the two walks (size, then
// records) has its visit compiled into the loop instead of called per token.
template <typename Visit>
Visit for_each_tree(const TokenStream& tokens, Visit visit) {
  struct Level {
    const TokenTree* next;
    const TokenTree* end;
  };
  constexpr std::size_t kInlineLevels = 32;
  Level inline_levels[kInlineLevels];
  Vec<Level> heap_levels;
  Level* levels = inline_levels;
  std::size_t capacity = kInlineLevels;
  std::size_t depth = 0;
  Level level{tokens.begin(), tokens.end()};
  while (true) {
    if (level.next == level.end) {
      if (depth == 0) return visit;
      level = levels[--depth];
      continue;
    }
    const TokenTree& token = *level.next++;
    visit(token);
    if (token.kind != TokenKind::Group || token.children.empty()) continue;
    if (depth == capacity) {
      // Deeper than the stack holds: the levels move to the heap, which
      // grows from then on.
      heap_levels.resize(capacity * 2);
      if (levels == inline_levels) {
        for (std::size_t k = 0; k < depth; ++k) heap_levels[k] = inline_levels[k];
      }
      levels = heap_levels.data();
      capacity = heap_levels.size();
    }
    levels[depth++] = level;
    level = Level{token.children.begin(), token.children.end()};
  }
}

// The wire kinds are the token kinds' own numbers.
static_assert(static_cast<int>(TokenKind::Ident) == 0 && static_cast<int>(TokenKind::Punct) == 1 &&
              static_cast<int>(TokenKind::Literal) == 2 && static_cast<int>(TokenKind::Group) == 3);

// Writes one record at `at`: kind, flags, span, text length (or child
// count) and text. Returns the end of the record. Punctuation, a third of
// all tokens, takes a path of its own.
[[gnu::always_inline]] inline std::uint8_t* write_record(std::uint8_t* at, const TokenTree& token) {
  const TokenKind kind = token.kind;
  at[0] = static_cast<std::uint8_t>(kind);
  store_u32(at + 2, token.span);
  if (kind == TokenKind::Group) {
    at[1] = static_cast<std::uint8_t>(token.delimiter);
    put_u32(at + 6, token.children.size());
    return at + kMinRecordSize;
  }
  const std::size_t length = token.text.size();
  const char* text = token.text.data();
  if (kind == TokenKind::Punct) {
    if (length != 1) throw InternalError("punctuation token `" + token.text + "`");
    at[1] = token.spacing == Spacing::Joint ? kFlagJoint : 0;
    store_u32(at + 6, 1);
    at[kMinRecordSize] = static_cast<std::uint8_t>(text[0]);
    return at + kMinRecordSize + 1;
  }
  at[1] = kind == TokenKind::Ident && token.raw ? kFlagRaw : 0;
  put_u32(at + 6, length);
  at += kMinRecordSize;
  // Texts are short (most are identifiers): a loop of byte copies costs
  // less than a call.
  if (length <= 16) {
    for (std::size_t k = 0; k < length; ++k) at[k] = static_cast<std::uint8_t>(text[k]);
  } else {
    std::memcpy(at, text, length);
  }
  return at + length;
}

}  // namespace

TokenStream decode_wire(std::span<const std::uint8_t> bytes, std::size_t max_depth) {
  Reader in(bytes);
  for (char c : kMagic) {
    if (in.u8("magic") != static_cast<std::uint8_t>(c)) in.fail("wrong magic");
  }
  if (std::uint32_t version = in.u32("version"); version != kWireVersion) {
    const std::string found = "version " + std::to_string(version);
    in.fail(found, ", expected " + std::to_string(kWireVersion));
  }

  std::uint32_t count = in.count("token count");
  TokenStream top;
  top.reserve(count);
  // Each level: the stream being filled (null past the depth limit, where
  // records are read and dropped) and how many trees it still needs.
  struct Level {
    TokenStream* stream;
    std::uint32_t left;
  };
  Vec<Level> stack{{&top, count}};
  Optional<syntax::Span> too_deep;
  while (!stack.empty()) {
    if (stack.back().left == 0) {
      stack.pop_back();
      continue;
    }
    --stack.back().left;
    std::uint32_t children = 0;
    TokenStream* stream = stack.back().stream;
    TokenTree token = read_record(in, children);
    // A group read here is nested stack.size() levels deep.
    if (token.is_group() && stack.size() > max_depth) {
      if (!too_deep) too_deep = token.span;
      stream = nullptr;
    }
    // No reserve for the children: counts claimed by nested groups overlap,
    // so reserving each would let a small buffer claim quadratic memory.
    TokenStream* inner = nullptr;
    if (stream != nullptr) {
      stream->push_back(std::move(token));
      inner = &stream->back().children;
    }
    if (children > 0) stack.push_back({inner, children});
  }
  if (in.remaining() != 0) in.fail("trailing bytes");
  if (too_deep) throw WireTooDeep(*too_deep, max_depth);
  return top;
}

std::size_t encoded_wire_size(const TokenStream& tokens) {
  // The sum is the walk's own copy (handed back at the end), so that it
  // stays in a register.
  struct Sum {
    std::size_t size;
    void operator()(const TokenTree& token) {
      size += kMinRecordSize + (token.kind == TokenKind::Group ? 0 : token.text.size());
    }
  };
  return for_each_tree(tokens, Sum{kStartSize}).size;
}

void encode_wire_to(const TokenStream& tokens, std::uint8_t* out) {
  std::memcpy(out, kMagic, sizeof kMagic);
  put_u32(out + sizeof kMagic, kWireVersion);
  put_u32(out + sizeof kMagic + 4, tokens.size());
  // The position is the walk's own copy, so that it stays in a register.
  for_each_tree(tokens, [at = out + kStartSize](const TokenTree& token) mutable {
    at = write_record(at, token);
  });
}

Vec<std::uint8_t> encode_wire(const TokenStream& tokens) {
  Vec<std::uint8_t> bytes(encoded_wire_size(tokens));
  encode_wire_to(tokens, bytes.data());
  return bytes;
}

}  // namespace quarm::bridge
