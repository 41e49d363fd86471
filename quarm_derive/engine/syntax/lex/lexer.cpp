// The lexer works in two passes. The first scans the text into a flat list
// of tokens (delimiters as open/close markers), checking delimiter balance
// and depth as it goes, so the first error in source order wins. The second
// builds the trees with an explicit stack, asking the span maker for spans in
// pre-order (a group before its contents). Neither pass recurses.
#include "syntax/lex/lexer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/lex/literal.h"
#include "syntax/lex/unicode.h"

namespace quarm::syntax {
namespace {

enum class FlatKind : std::uint8_t { Ident, Punct, Literal, Open, Close };

// `begin` and `end` are byte offsets into the whole source, `end` exclusive. They can cover more
// than `text` holds: a raw identifier's range includes its `r#`, and a doc comment's tokens all
// carry the comment's range. `text` is a copy, so the token doesn't depend on the source staying
// alive.
struct FlatToken {
  FlatKind kind = FlatKind::Punct;
  std::string text;
  bool raw = false;
  bool joint = false;
  bool from_doc = false;  // part of a doc comment's `#[doc = "..."]`
  Delimiter delimiter = Delimiter::None;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t match = 0;  // Open: index of the matching Close
};

// Operators aren't combined here: `->` scans as `-` and `>`, and set_spacing then marks the first
// as joint. Quotes and delimiters are absent because scan_token tests for them earlier.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?";

bool is_punct_char(char c) {
  return kPunctChars.find(c) != std::string_view::npos;
}
bool is_digit(char32_t c) {
  return c >= '0' && c <= '9';
}

// The set is Unicode's Pattern_White_Space. A no-break space (U+00A0) isn't in it, so it reaches
// scan_token and is reported as an unknown start of token.
bool is_whitespace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85 ||
         c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029;
}

// XID_Start leaves out `_` while XID_Continue contains it, so the underscore has to be added only
// here.
bool is_ident_start(char32_t c) {
  return c == '_' || unicode::is_xid_start(c);
}
bool is_ident_continue(char32_t c) {
  return unicode::is_xid_continue(c);
}

std::string describe_char(char32_t c) {
  std::string out;
  if (c == unicode::kInvalid) return "invalid UTF-8";
  if (unicode::is_printable(c)) {
    unicode::append_utf8(out, c);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
    out = buf;
  }
  return out;
}

// Thrown by Scanner::fail and caught in Scanner::run, so it doesn't leave the scanner as an
// exception. It holds raw offsets; lex_from turns them into a span, which keeps the span maker out
// of the first pass.
struct LexFailure {
  std::string message;
  std::size_t begin;
  std::size_t end;
};

// The scanning methods move `pos_` past what they consume before they return; the loop in run
// relies on this to make progress. Errors leave through fail, so no method has to pass a status
// back.
class Scanner {
 public:
  Scanner(std::string_view source, std::size_t start, LexLimits limits)
      : src_(source), pos_(start), limits_(limits) {}

  // Fills `tokens`; returns the first error, if any.
  Optional<LexFailure> run(Vec<FlatToken>& tokens) {
    tokens_ = &tokens;
    try {
      while (true) {
        skip_trivia();
        if (pos_ >= src_.size()) break;
        scan_token();
      }
      // The top of the stack is the innermost open delimiter, so for `([` the error points at `[`.
      if (!open_stack_.empty()) {
        const FlatToken& open = tokens[open_stack_.back()];
        fail("this file contains an unclosed delimiter", open.begin, open.end);
      }
    } catch (const LexFailure& failure) {
      return failure;
    }
    // Spacing depends on the token that follows, so it waits for the complete list. A failed scan
    // skips it, as its tokens are dropped.
    set_spacing();
    return kNone;
  }

 private:
  // By view, so that the many calls with a fixed message pass a pointer and a
  // length instead of each building a string.
  [[noreturn]] static void fail(std::string_view message, std::size_t begin, std::size_t end) {
    throw LexFailure{std::string(message), begin, end};
  }

  // Past the end this gives 0 with length 1. A NUL byte in the source can look the same, so
  // callers that must tell the end apart compare `pos_` with the size.
  char32_t char_at(std::size_t pos, std::size_t* length = nullptr) const {
    std::size_t len = 1;
    const char32_t c = pos < src_.size() ? unicode::decode(src_, pos, len) : 0;
    if (length != nullptr) *length = len;
    return c;
  }
  // The '\0' past the end matches none of the characters the scanner looks ahead for, so tests
  // such as `byte_at(pos_ + 1) == '/'` need no bounds check of their own.
  char byte_at(std::size_t pos) const { return pos < src_.size() ? src_[pos] : '\0'; }

  // The text is copied here, once, rather than built as a string at each call.
  void push(FlatKind kind, std::string_view text, std::size_t begin, std::size_t end,
            bool raw = false) {
    // The reference holds only until the next push, which may reallocate the list. Fields not set
    // here keep their defaults; callers fill in `delimiter`, `joint` and `match` afterwards.
    FlatToken& t = tokens_->emplace_back();
    t.kind = kind;
    t.text = text;
    t.raw = raw;
    t.begin = begin;
    t.end = end;
  }

  // Whitespace, ordinary comments, and doc comments (which become tokens).
  void skip_trivia() {
    while (pos_ < src_.size()) {
      std::size_t len = 1;
      const char32_t c = char_at(pos_, &len);
      if (is_whitespace(c)) {
        pos_ += len;
      } else if (c == '/' && byte_at(pos_ + 1) == '/') {
        line_comment();
      } else if (c == '/' && byte_at(pos_ + 1) == '*') {
        block_comment();
      } else {
        return;
      }
    }
  }

  void line_comment() {
    const std::size_t begin = pos_;
    std::size_t end = src_.find('\n', pos_);
    if (end == std::string_view::npos) end = src_.size();
    // The newline itself stays unread; skip_trivia then takes it as whitespace.
    pos_ = end;
    const char third = byte_at(begin + 2);
    // `///x` is an outer doc comment, but `////x` is an ordinary one, hence the look at the fourth
    // character.
    const bool outer = third == '/' && byte_at(begin + 3) != '/';
    const bool inner = third == '!';
    if (!outer && !inner) return;
    std::string_view text = src_.substr(begin + 3, end - begin - 3);
    // With CRLF line ends the text up to '\n' still ends in '\r', which isn't part of the
    // documentation.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    doc_attribute(std::string(text), inner, begin, end);
  }

  void block_comment() {
    const std::size_t begin = pos_;
    const char third = byte_at(begin + 2);
    const bool outer = third == '*' && byte_at(begin + 3) != '*' && byte_at(begin + 3) != '/';
    const bool inner = third == '!';
    std::size_t depth = 1;
    std::size_t i = begin + 2;
    while (i < src_.size() && depth > 0) {
      if (src_[i] == '/' && byte_at(i + 1) == '*') {
        ++depth, i += 2;
      } else if (src_[i] == '*' && byte_at(i + 1) == '/') {
        --depth, i += 2;
      } else {
        ++i;
      }
    }
    if (depth > 0) {
      fail((outer || inner) ? "unterminated block doc-comment" : "unterminated block comment",
           begin, begin + 2);
    }
    pos_ = i;
    if (!outer && !inner) return;
    std::string text;
    const std::string_view body = src_.substr(begin + 3, i - 2 - (begin + 3));
    for (std::size_t k = 0; k < body.size(); ++k) {
      // CRLF becomes a plain newline; a '\r' on its own is kept.
      if (body[k] == '\r' && k + 1 < body.size() && body[k + 1] == '\n') continue;
      text += body[k];
    }
    doc_attribute(std::move(text), inner, begin, i);
  }

  // `#[doc = "text"]` or `#![doc = "text"]`, every token spanning the comment.
  void doc_attribute(std::string text, bool inner, std::size_t begin, std::size_t end) {
    // For `///x` this produces six tokens: `#`, `[`, `doc`, `=`, the quoted text and `]`. An inner
    // comment adds `!` after the `#`.
    const std::size_t first = tokens_->size();
    push(FlatKind::Punct, "#", begin, end);
    if (inner) push(FlatKind::Punct, "!", begin, end);
    push(FlatKind::Open, "[", begin, end);
    // Kept as an index because the pushes below may move the tokens. The pair bypasses
    // open_stack_, so its `match` and both delimiters are set by hand; build_trees needs `match`
    // to find the group's end.
    const std::size_t open = tokens_->size() - 1;
    (*tokens_)[open].delimiter = Delimiter::Bracket;
    push(FlatKind::Ident, "doc", begin, end);
    push(FlatKind::Punct, "=", begin, end);
    push(FlatKind::Literal, debug_quoted(text), begin, end);
    push(FlatKind::Close, "]", begin, end);
    (*tokens_)[open].match = tokens_->size() - 1;
    (*tokens_)[tokens_->size() - 1].delimiter = Delimiter::Bracket;
    for (std::size_t k = first; k < tokens_->size(); ++k) (*tokens_)[k].from_doc = true;
    // The brackets made here count as one more level though they never enter open_stack_. With a
    // limit of 1, a doc comment at top level passes and one inside parentheses fails, just as a
    // written `[` would.
    if (open_stack_.size() + 1 > limits_.max_depth) {
      fail("delimiters nested too deeply", begin, end);
    }
  }

  // Called with `pos_` on a character that is neither the end, whitespace nor the start of a
  // comment. Comments must be gone by now, or their `/` would be taken as punctuation.
  void scan_token() {
    const std::size_t begin = pos_;
    std::size_t len = 1;
    const char32_t c = char_at(pos_, &len);
    if (c == '(' || c == '[' || c == '{') {
      open_delimiter(c);
    } else if (c == ')' || c == ']' || c == '}') {
      close_delimiter(c);
    } else if (c == '\'') {
      quote_or_lifetime();
    } else if (c == '"') {
      ++pos_;
      quoted_string(begin, "unterminated double quote string");
    } else if (is_digit(c)) {
      number();
    } else if (is_ident_start(c)) {
      ident_or_prefixed_literal();
    } else if (c < 0x80 && is_punct_char(static_cast<char>(c))) {
      // The `c < 0x80` test guards the narrowing cast: U+203D would otherwise shrink to 0x3D and
      // pass for `=`. It also means the character is one byte long here.
      ++pos_;
      push(FlatKind::Punct, src_.substr(begin, 1), begin, pos_);
    } else {
      fail("unknown start of token: " + describe_char(c), begin, begin + len);
    }
  }

  void open_delimiter(char32_t c) {
    const Delimiter d = c == '('   ? Delimiter::Parenthesis
                        : c == '[' ? Delimiter::Bracket
                                   : Delimiter::Brace;
    // Tested before the push, so open_stack_ never holds more than `max_depth` entries. With a
    // limit of 2, the third nested delimiter fails.
    if (open_stack_.size() >= limits_.max_depth) {
      fail("delimiters nested too deeply (more than " + std::to_string(limits_.max_depth) +
               " levels)",
           pos_, pos_ + 1);
    }
    push(FlatKind::Open, src_.substr(pos_, 1), pos_, pos_ + 1);
    tokens_->back().delimiter = d;
    open_stack_.push_back(tokens_->size() - 1);
    ++pos_;
  }

  void close_delimiter(char32_t c) {
    const Delimiter d = c == ')'   ? Delimiter::Parenthesis
                        : c == ']' ? Delimiter::Bracket
                                   : Delimiter::Brace;
    const std::string_view text = src_.substr(pos_, 1);
    if (open_stack_.empty()) {
      fail("unexpected closing delimiter: `" + std::string(text) + "`", pos_, pos_ + 1);
    }
    // Only the innermost open delimiter may be closed, so `([)` fails at `)`. Together with the
    // check at the end of run, this gives every Open a matching Close in a successful scan.
    const std::size_t open = open_stack_.back();
    if ((*tokens_)[open].delimiter != d) {
      fail("mismatched closing delimiter: `" + std::string(text) + "`", pos_, pos_ + 1);
    }
    open_stack_.pop_back();
    push(FlatKind::Close, text, pos_, pos_ + 1);  // may reallocate: index, not reference
    tokens_->back().delimiter = d;
    (*tokens_)[open].match = tokens_->size() - 1;
    ++pos_;
  }

  // Identifier characters from `pos_`; returns the end.
  std::size_t ident_end(std::size_t pos) const {
    while (pos < src_.size()) {
      std::size_t len = 1;
      const char32_t c = char_at(pos, &len);
      if (!is_ident_continue(c)) break;
      pos += len;
    }
    return pos;
  }

  // A suffix belongs to the literal's token: `1u8` is one token, not a number and an identifier.
  // Whether the suffix means anything isn't checked here.
  void suffix() {
    if (pos_ < src_.size() && is_ident_start(char_at(pos_))) pos_ = ident_end(pos_);
  }

  void literal_from(std::size_t begin) {
    push(FlatKind::Literal, src_.substr(begin, pos_ - begin), begin, pos_);
  }

  // `pos_` is just after the opening `"`.
  void quoted_string(std::size_t begin, const char* unterminated) {
    while (true) {
      if (pos_ >= src_.size()) fail(unterminated, begin, begin + 1);
      const char c = src_[pos_++];
      if (c == '"') break;
      // Skipping the byte after a backslash keeps `\"` from ending the string and makes `\\` count
      // as one escape. Going byte by byte is enough, since no byte of a multi-byte UTF-8 character
      // equals `"` or `\`.
      if (c == '\\' && pos_ < src_.size()) ++pos_;
    }
    suffix();
    literal_from(begin);
  }

  // `pos_` is at the first `#` or the `"` after the raw prefix.
  void raw_string(std::size_t begin, const char* unterminated) {
    std::size_t hashes = 0;
    while (byte_at(pos_) == '#') ++hashes, ++pos_;
    if (byte_at(pos_) != '"') {
      // The end of input counts as an unterminated string; any other character in this place gets
      // the more precise message below.
      if (pos_ >= src_.size()) fail(unterminated, begin, pos_);
      std::size_t len = 1;
      const char32_t c = char_at(pos_, &len);
      fail("found invalid character; only `#` is allowed in raw string delimitation: " +
               describe_char(c),
           pos_, pos_ + len);
    }
    if (hashes > 255) {
      fail(
          "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
          "found " +
              std::to_string(hashes),
          begin, pos_);
    }
    // The string ends at the first quote followed by as many `#` as opened it: `r##"a"#b"##` looks
    // for `"##` and so passes over `"#`. Backslashes have no meaning here, and with no hashes the
    // closing text is just `"`.
    const std::string closing = "\"" + std::string(hashes, '#');
    const std::size_t close = src_.find(closing, pos_ + 1);
    if (close == std::string_view::npos) fail(unterminated, begin, pos_ + 1);
    pos_ = close + closing.size();
    suffix();
    literal_from(begin);
  }

  // `pos_` is just after the opening `'`.
  void char_literal(std::size_t begin, const char* unterminated) {
    // One character directly followed by a quote is accepted whatever it is, so `'/'` and `'''`
    // work although the loop below would stop at those characters. A backslash goes to the loop,
    // because in `'\''` the quote after it isn't the closing one.
    if (byte_at(pos_) != '\\' && pos_ < src_.size()) {
      std::size_t len = 1;
      char_at(pos_, &len);
      if (byte_at(pos_ + len) == '\'') {
        pos_ += len + 1;
        suffix();
        literal_from(begin);
        return;
      }
    }
    while (true) {
      if (pos_ >= src_.size()) fail(unterminated, begin, begin + 1);
      const char c = src_[pos_];
      if (c == '\'') {
        ++pos_;
        break;
      }
      // Stopping at a `/` or a line end keeps a stray quote from swallowing the comment or code
      // after it. A newline directly before a closing quote is let through.
      if (c == '/' || (c == '\n' && byte_at(pos_ + 1) != '\'')) fail(unterminated, begin, pos_);
      // The step of 2 may pass the end of the source; the size check at the top of the loop then
      // reports the literal as unterminated.
      pos_ += c == '\\' ? 2 : 1;
    }
    suffix();
    literal_from(begin);
  }

  void quote_or_lifetime() {
    const std::size_t begin = pos_++;
    std::size_t len = 1;
    const char32_t first = char_at(pos_, &len);
    // The byte after the first character decides: `'a'` is a character literal, `'a,` a lifetime.
    // Digits are let in so that `'12'` is kept whole below and `'12` gets its own message.
    const bool can_be_lifetime = pos_ < src_.size() && byte_at(pos_ + len) != '\'' &&
                                 (is_ident_start(first) || is_digit(first));
    if (!can_be_lifetime) {
      char_literal(begin, "unterminated character literal");
      return;
    }
    bool raw = false;
    std::size_t name_begin = pos_;
    // `'r#abc` is a raw lifetime: the name starts after the `#`, and `raw` on the identifier
    // records the prefix.
    if (first == 'r' && byte_at(pos_ + 1) == '#' && is_ident_start(char_at(pos_ + 2))) {
      raw = true;
      name_begin = pos_ + 2;
    }
    // A plain name has had its first character checked already, so the search starts after it; a
    // raw name is searched from its start.
    const std::size_t end = ident_end(name_begin + (raw ? 0 : len));
    if (byte_at(end) == '\'' && !raw) {
      // `'ab'`: a (malformed) character literal, kept whole.
      pos_ = end + 1;
      suffix();
      literal_from(begin);
      return;
    }
    // Reported only now, so that the range covers the whole name and a closing quote has been
    // ruled out.
    if (is_digit(first)) fail("lifetimes cannot start with a number", begin, end);
    pos_ = end;
    push(FlatKind::Punct, "'", begin, begin + 1);
    // set_spacing makes a punctuation joint only before another punctuation, and an identifier
    // follows here, so the quote is marked by hand.
    tokens_->back().joint = true;
    push(FlatKind::Ident, src_.substr(name_begin, end - name_begin), begin + 1, end, raw);
  }

  // Digits of `radix` (10 or 16) and `_`; returns whether a digit was seen.
  bool digits(bool hex) {
    // Underscores are consumed but don't count as digits, so `0x_` yields false and number reports
    // it.
    bool any = false;
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      const bool digit = is_digit(static_cast<unsigned char>(c)) ||
                         (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
      if (digit) {
        any = true;
      } else if (c != '_') {
        break;
      }
      ++pos_;
    }
    return any;
  }

  // Entered with `pos_` on the `e`. `1e+5` passes, while `1e` and `1e+` fail with a range that
  // starts at the number's first digit.
  void exponent(std::size_t begin) {
    ++pos_;  // `e` or `E`
    if (byte_at(pos_) == '+' || byte_at(pos_) == '-') ++pos_;
    if (!digits(false)) fail("expected at least one digit in exponent", begin, pos_);
  }

  void number() {
    const std::size_t begin = pos_;
    const char first = src_[pos_++];
    if (first == '0' && (byte_at(pos_) == 'b' || byte_at(pos_) == 'o' || byte_at(pos_) == 'x')) {
      const bool hex = byte_at(pos_) == 'x';
      ++pos_;
      if (!digits(hex)) fail("no valid digits found for number", begin, pos_);
    } else {
      // The result can be ignored, because the first digit was consumed above.
      digits(false);
    }
    // A dot joins the number only if neither a second dot nor an identifier follows. `1..2` leaves
    // `1` before a range, `1.max(2)` leaves `1` before a method call, and `1.` alone is one
    // literal.
    const char next = byte_at(pos_);
    if (next == '.' && byte_at(pos_ + 1) != '.' &&
        !(pos_ + 1 < src_.size() && is_ident_start(char_at(pos_ + 1)))) {
      ++pos_;
      // An exponent after the dot needs a digit first, as in `1.5e3`. In `1.e5` the `e` starts an
      // identifier, so the literal is just `1`.
      if (is_digit(static_cast<unsigned char>(byte_at(pos_)))) {
        digits(false);
        if (byte_at(pos_) == 'e' || byte_at(pos_) == 'E') exponent(begin);
      }
    } else if (next == 'e' || next == 'E') {
      exponent(begin);
    }
    suffix();
    literal_from(begin);
  }

  void ident_or_prefixed_literal() {
    const std::size_t begin = pos_;
    const char c0 = byte_at(pos_);
    const char c1 = byte_at(pos_ + 1);
    const char c2 = byte_at(pos_ + 2);
    // Must come before the raw string test, since both start with `r#`: `r#abc` is an identifier
    // and `r#"abc"#` a string. The text drops the `r#`, while the range keeps it.
    if (c0 == 'r' && c1 == '#' && is_ident_start(char_at(pos_ + 2))) {
      const std::size_t end = ident_end(pos_ + 2);
      push(FlatKind::Ident, src_.substr(pos_ + 2, end - pos_ - 2), begin, end, true);
      pos_ = end;
      return;
    }
    if (c0 == 'r' && (c1 == '"' || c1 == '#')) {
      pos_ += 1;
      raw_string(begin, "unterminated raw string");
      return;
    }
    // The prefix is skipped so that raw_string starts at the first `#` or quote; `begin` still
    // points at the prefix, which keeps it in the literal's text.
    if ((c0 == 'b' || c0 == 'c') && c1 == 'r' && (c2 == '"' || c2 == '#')) {
      pos_ += 2;
      raw_string(begin, c0 == 'b' ? "unterminated raw byte string" : "unterminated raw C string");
      return;
    }
    if ((c0 == 'b' || c0 == 'c') && c1 == '"') {
      pos_ += 2;
      quoted_string(begin,
                    c0 == 'b' ? "unterminated double quote byte string" : "unterminated C string");
      return;
    }
    // A `b'` goes straight to char_literal: with the prefix there is no lifetime to tell it from.
    if (c0 == 'b' && c1 == '\'') {
      pos_ += 2;
      char_literal(begin, "unterminated byte constant");
      return;
    }
    // Names that merely begin with `r`, `b` or `c`, such as `bar`, end up here. The caller has
    // seen an identifier start, so the text isn't empty.
    const std::size_t end = ident_end(pos_);
    push(FlatKind::Ident, src_.substr(begin, end - begin), begin, end);
    pos_ = end;
  }

  // A punctuation character is joint when another punctuation token follows
  // with nothing in between. Doc comment tokens are always alone.
  void set_spacing() {
    Vec<FlatToken>& tokens = *tokens_;
    // Writing the bound as `i + 1 < size` avoids an underflow on an empty list and leaves the last
    // token alone, as nothing follows it.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      FlatToken& t = tokens[i];
      if (t.kind != FlatKind::Punct || t.from_doc || t.joint) continue;
      const FlatToken& next = tokens[i + 1];
      // In `+=` the `=` begins where the `+` ends, so `+` becomes joint; in `+ =` the offsets
      // differ and it stays alone.
      t.joint = next.kind == FlatKind::Punct && !next.from_doc && next.begin == t.end;
    }
  }

  std::string_view src_;
  std::size_t pos_;
  LexLimits limits_;
  Vec<FlatToken>* tokens_ = nullptr;
  // Indices of the Open tokens not yet closed, innermost last. Pointers wouldn't survive the
  // growth of the token list.
  Vec<std::size_t> open_stack_;
};

// Consumes the texts of `flat`: each moves into its token. Spans are made in
// token order, one per token (a group's spans its whole extent).
TokenStream build_trees(Vec<FlatToken>& flat, const SpanMaker& make_span) {
  TokenStream top;
  // The stream being filled is on top. The pointers stay valid because a parent gets no new
  // elements while one of its groups is open, so the storage holding that group's `children`
  // doesn't move.
  Vec<TokenStream*> stack{&top};
  for (FlatToken& t : flat) {
    if (t.kind == FlatKind::Close) {
      // The scanner has matched the delimiters, so this never removes `top`. A Close makes no
      // token; its end offset already went into the group's span.
      stack.pop_back();
      continue;
    }
    TokenTree& token = stack.back()->emplace_back();
    if (t.kind == FlatKind::Open) {
      token.kind = TokenKind::Group;
      token.delimiter = t.delimiter;
      // The group's span is requested on the Open, before its contents are visited: `a(b)` asks
      // for `a`, then `(b)`, then `b`.
      token.span = make_span(t.begin, flat[t.match].end);
      stack.push_back(&token.children);
      continue;
    }
    token.kind = t.kind == FlatKind::Ident     ? TokenKind::Ident
                 : t.kind == FlatKind::Literal ? TokenKind::Literal
                                               : TokenKind::Punct;
    token.text.swap(t.text);  // a punctuation's text is its one character
    token.raw = t.raw;
    if (t.joint) token.spacing = Spacing::Joint;
    token.span = make_span(t.begin, t.end);
  }
  return top;
}

// `start` is passed as an offset instead of cutting the source, so the offsets given to
// `make_span` still count from the beginning of the source, skipped prefix included.
OneOf<TokenStream, ParseError> lex_from(std::string_view source, std::size_t start,
                                        const SpanMaker& make_span, LexLimits limits) {
  Vec<FlatToken> flat;
  if (Optional<LexFailure> failure = Scanner(source, start, limits).run(flat)) {
    // On failure this is the only span requested, because trees are built only after a scan
    // without errors.
    const Span span = make_span(failure->begin, failure->end);
    return ParseError(std::move(failure->message), span);
  }
  return build_trees(flat, make_span);
}

// Length of a `#!` line at the start of `text` that is not an inner
// attribute `#![...]` (whitespace and comments may stand between `!` and `[`).
std::size_t shebang_length(std::string_view text) {
  // Returns 0 for `#![allow(x)]` and the length of the first line for `#!/bin/sh`.
  if (!text.starts_with("#!")) return 0;
  std::size_t i = 2;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (text.substr(i).starts_with("//")) {
      const std::size_t nl = text.find('\n', i);
      i = nl == std::string_view::npos ? text.size() : nl;
    } else if (text.substr(i).starts_with("/*")) {
      const std::size_t close = text.find("*/", i + 2);
      i = close == std::string_view::npos ? text.size() : close + 2;
    } else {
      break;
    }
  }
  // Running out of text without finding a `[` counts as a shebang, so a source of just `#!` gives
  // 2.
  if (i < text.size() && text[i] == '[') return 0;
  // The newline isn't counted, so the scanner meets it as ordinary whitespace.
  const std::size_t nl = text.find('\n');
  return nl == std::string_view::npos ? text.size() : nl;
}

}  // namespace

OneOf<TokenStream, ParseError> lex(std::string_view source, const SpanMaker& make_span,
                                   LexLimits limits) {
  return lex_from(source, 0, make_span, limits);
}

// The offsets are ignored: every token gets the same span, and so does an error.
OneOf<TokenStream, ParseError> lex_with_span(std::string_view source, Span span) {
  return lex(source, [span](std::size_t, std::size_t) { return span; });
}

OneOf<TokenStream, ParseError> lex_file(std::string_view source, const SpanMaker& make_span,
                                        LexLimits limits) {
  // The UTF-8 byte order mark is three bytes long and must be passed first, since shebang_length
  // looks for `#!` at the very start of its text.
  std::size_t start = source.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  start += shebang_length(source.substr(start));
  return lex_from(source, start, make_span, limits);
}

}  // namespace quarm::syntax
