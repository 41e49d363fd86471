// Compiling template text into its flat operations in one pass: a reader
// hands out the tokens one at a time, scanned straight from the bytes for
// the plain ASCII subset templates are written in, and the compiler turns
// them into operations as they come, with a stack of the open groups and
// repetitions. Text outside the subset is lexed by the full lexer and read
// again from its tokens by the same compiler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/internal_error.h"
#include "syntax/lex/lexer.h"
#include "syntax/quote/compiled.h"

namespace quarm::syntax {
namespace {

using Op = Template::Op;

// ---- Reading tokens ----------------------------------------------------------

// What the reader hands out: a leaf, an opening or closing delimiter, the
// end of the text, or Unplain: the text leaves the plain subset here.
struct ReadToken {
  enum class What : std::uint8_t { Leaf, Open, Close, End, Unplain };
  const char* text = nullptr;  // Leaf
  std::uint32_t length = 0;    // Leaf
  What what = What::End;
  TokenKind kind = TokenKind::Ident;
  Spacing spacing = Spacing::Alone;
  bool raw = false;
  Delimiter delimiter = Delimiter::None;  // Open, Close

  bool is_punct(char c) const {
    return what == What::Leaf && kind == TokenKind::Punct && text[0] == c;
  }
};

// How a byte goes on in a token: bits of one table.
enum TemplateByteClass : std::uint8_t {
  kByteSpace = 1,
  kByteIdentContinue = 2,
  kByteJoins = 4,        // starts a punctuation token: punctuation before it is joint
  kByteAfterPrefix = 8,  // makes a raw identifier or prefixed literal of `r`, `b`, ...
};

// How a byte starts a token; zero (NUL and bytes outside the plain subset)
// leaves the scan.
enum class TemplateByteStart : std::uint8_t {
  Unplain,
  Space,
  Ident,
  Digit,
  Punct,
  Slash,  // punctuation, or a comment
  Open,
  Close,
  String,
  Quote,  // a lifetime (or a char literal)
};

struct TemplateByteTable {
  std::uint8_t classes[256] = {};
  TemplateByteStart starts[256] = {};
  constexpr void set(std::string_view bytes, std::uint8_t cls, TemplateByteStart start) {
    for (char c : bytes) {
      classes[static_cast<unsigned char>(c)] = cls;
      starts[static_cast<unsigned char>(c)] = start;
    }
  }
  constexpr TemplateByteTable() {
    for (int c = 0; c < 26; ++c) {
      const char letters[2] = {static_cast<char>('a' + c), static_cast<char>('A' + c)};
      set(std::string_view(letters, 2), kByteIdentContinue, TemplateByteStart::Ident);
    }
    set("_", kByteIdentContinue, TemplateByteStart::Ident);
    set("0123456789", kByteIdentContinue, TemplateByteStart::Digit);
    set(" \t\n\r", kByteSpace, TemplateByteStart::Space);
    // The lexer's punctuation characters.
    set("=<>!~+-*%^&|@.,;:$?", kByteJoins, TemplateByteStart::Punct);
    set("#", kByteJoins | kByteAfterPrefix, TemplateByteStart::Punct);
    set("/", kByteJoins, TemplateByteStart::Slash);
    set("'", kByteJoins | kByteAfterPrefix, TemplateByteStart::Quote);
    set("\"", kByteAfterPrefix, TemplateByteStart::String);
    set("([{", 0, TemplateByteStart::Open);
    set(")]}", 0, TemplateByteStart::Close);
  }
};

constexpr TemplateByteTable kTemplateBytes;

[[gnu::always_inline]] inline bool byte_is(const char* at, std::uint8_t cls) {
  return (kTemplateBytes.classes[static_cast<unsigned char>(*at)] & cls) != 0;
}

// Past the identifier characters from `at` (the NUL at the end stops it).
[[gnu::always_inline]] inline const char* skip_ident(const char* at) {
  while (byte_is(at, kByteIdentContinue)) ++at;
  return at;
}

[[gnu::always_inline]] inline Delimiter delimiter_of(char c) {
  return c == '(' || c == ')'   ? Delimiter::Parenthesis
         : c == '[' || c == ']' ? Delimiter::Bracket
                                : Delimiter::Brace;
}

// Hands out the tokens of a template: scanned from the text, or, once
// `read_lexed` is called, from the full lexer's trees. The scan yields
// exactly the tokens the full lexer makes for the plain subset (every
// token at the call site) and Unplain where the text leaves it (comments,
// floats, chars, raw or prefixed literals, raw identifiers, non-ASCII,
// deep nesting). The text ends in a NUL byte, which stops every loop of the
// scan without a bounds check. One token of lookahead.
class TemplateReader {
 public:
  // `text[size]` is NUL.
  TemplateReader(const char* text, std::size_t size) : at_(text), end_(text + size) {}

  // Reads the flattened tokens of `trees` instead of the text.
  void read_lexed(const TokenStream& trees) {
    lexed_.clear();
    flatten(trees);
    next_lexed_ = 0;
    from_lexed_ = true;
    peeked_ = false;
  }

  void next(ReadToken& token) {
    if (peeked_) {
      peeked_ = false;
      token = peek_;
    } else if (!from_lexed_) {
      scan(token);
    } else {
      read_lexed_token(token);
    }
  }
  const ReadToken& peek() {
    if (!peeked_) {
      next(peek_);
      peeked_ = true;
    }
    return peek_;
  }
  // Consumes the token `peek` handed out.
  void drop_peeked() { peeked_ = false; }

  // Scans identifiers and punctuation other than `#` (most of a template)
  // straight into leaves at the end of `ops`, up to the first other token,
  // which `next` then reads; returns how many it added. The path most
  // tokens take: no token handed over and looked at again.
  std::size_t scan_leaves(Vec<Op>& ops) {
    if (peeked_ || from_lexed_ || after_quote_) return 0;
    const char* at = at_;
    std::size_t added = 0;
    while (true) {
      Start start;
      while ((start = kTemplateBytes.starts[static_cast<unsigned char>(*at)]) == Start::Space) ++at;
      const char* const begin = at;
      if (start == Start::Ident) {
        do {
          ++at;
        } while (byte_is(at, kByteIdentContinue));
        if (byte_is(at, kByteAfterPrefix) && is_prefix(begin, at)) {
          at = begin;
          break;
        }
        Op& op = ops.emplace_back();  // all zero: a Leaf, an Ident, Alone
        op.text = begin;
        op.length = static_cast<std::uint32_t>(at - begin);
      } else if (start == Start::Punct && *at != '#') {
        at += 1;
        Op& op = ops.emplace_back();
        op.text = begin;
        op.length = 1;
        op.kind = TokenKind::Punct;
        // Joint when the next token is punctuation right after it.
        if (byte_is(at, kByteJoins)) op.spacing = Spacing::Joint;
      } else {
        break;
      }
      ++added;
    }
    at_ = at;
    return added;
  }

 private:
  using What = ReadToken::What;
  using Start = TemplateByteStart;

  void read_lexed_token(ReadToken& token) {
    if (next_lexed_ < lexed_.size()) {
      token = lexed_[next_lexed_++];
    } else {
      token = ReadToken{};
    }
  }

  [[gnu::always_inline]] static void set(ReadToken& token, What what, TokenKind kind,
                                         const char* begin, const char* end) {
    token.text = begin;
    token.length = static_cast<std::uint32_t>(end - begin);
    token.what = what;
    token.kind = kind;
    token.spacing = Spacing::Alone;  // (`raw` stays false: the scan makes no raw identifier)
  }

  // Scans one token from `at_` into `token` (the tokens scan_leaves
  // leaves over).
  void scan(ReadToken& token) {
    const char* at = at_;
    Start start;
    while ((start = kTemplateBytes.starts[static_cast<unsigned char>(*at)]) == Start::Space) ++at;
    const char* const begin = at;
    const char c = *at;
    switch (start) {
      case Start::Unplain:
      case Start::Space:
        set(token, at == end_ ? What::End : What::Unplain, TokenKind::Ident, at, at);
        break;
      case Start::Ident: {
        do {
          ++at;
        } while (byte_is(at, kByteIdentContinue));
        // Raw identifiers and prefixed literals (`r#x`, `b"..."`, `br#"..."#`).
        if (byte_is(at, kByteAfterPrefix) && !after_quote_ && is_prefix(begin, at)) {
          set(token, What::Unplain, TokenKind::Ident, at, at);
          break;
        }
        after_quote_ = false;
        set(token, What::Leaf, TokenKind::Ident, begin, at);
        break;
      }
      case Start::Punct:
      case Start::Slash:
        if (c == '/' && (at[1] == '/' || at[1] == '*')) {  // a comment
          set(token, What::Unplain, TokenKind::Ident, at, at);
          break;
        }
        at += 1;
        set(token, What::Leaf, TokenKind::Punct, begin, at);
        // Joint when the next token is punctuation right after it.
        if (byte_is(at, kByteJoins)) token.spacing = Spacing::Joint;
        break;
      case Start::Open:
        if (depth_ >= LexLimits{}.max_depth) {
          set(token, What::Unplain, TokenKind::Ident, at, at);
          break;
        }
        ++depth_;
        at += 1;
        set(token, What::Open, TokenKind::Group, begin, at);
        token.delimiter = delimiter_of(c);
        break;
      case Start::Close:
        if (depth_ == 0) {
          set(token, What::Unplain, TokenKind::Ident, at, at);
          break;
        }
        --depth_;
        at += 1;
        set(token, What::Close, TokenKind::Group, begin, at);
        token.delimiter = delimiter_of(c);
        break;
      case Start::Digit:
        at = integer_literal(at);
        set(token, at ? What::Leaf : What::Unplain, TokenKind::Literal, begin, at ? at : begin);
        break;
      case Start::String:
        at = string_literal(at);
        set(token, at ? What::Leaf : What::Unplain, TokenKind::Literal, begin, at ? at : begin);
        break;
      case Start::Quote: {
        // Only lifetimes: `'name` not followed by `'`; the name comes next.
        const char* name_end = skip_ident(at + 1);
        if (kTemplateBytes.starts[static_cast<unsigned char>(at[1])] != Start::Ident ||
            *name_end == '\'' || (at[1] == 'r' && at[2] == '#')) {
          set(token, What::Unplain, TokenKind::Ident, at, at);
          break;
        }
        at += 1;
        set(token, What::Leaf, TokenKind::Punct, begin, at);
        token.spacing = Spacing::Joint;
        after_quote_ = true;
        break;
      }
    }
    at_ = at;
  }

  static bool is_prefix(const char* begin, const char* end) {
    const std::string_view word(begin, static_cast<std::size_t>(end - begin));
    return word == "r" || word == "b" || word == "c" || word == "br" || word == "cr";
  }

  // Past a decimal integer with an optional suffix; null for fractions,
  // exponents and other bases, which follow the full lexer's rules.
  static const char* integer_literal(const char* at) {
    const char* end = at + 1;
    if (*at == '0' && (*end == 'b' || *end == 'o' || *end == 'x')) return nullptr;
    while ((*end >= '0' && *end <= '9') || *end == '_') ++end;
    if (*end == '.' || *end == 'e' || *end == 'E') return nullptr;
    return skip_ident(end);
  }

  // Past a plain string literal of ASCII text without a suffix; null for
  // anything else.
  const char* string_literal(const char* at) const {
    const char* end = at + 1;
    while (true) {
      if (end >= end_) return nullptr;
      const char k = *end++;
      if (k == '"') break;
      if (k == '\\') ++end;
      if (static_cast<unsigned char>(k) >= 0x80) return nullptr;
    }
    if (kTemplateBytes.starts[static_cast<unsigned char>(*end)] == Start::Ident) return nullptr;
    return end;
  }

  void flatten(const TokenStream& trees) {
    for (const TokenTree& tree : trees) {
      ReadToken token;
      if (tree.kind == TokenKind::Group) {
        token.what = What::Open;
        token.delimiter = tree.delimiter;
        lexed_.push_back(token);
        flatten(tree.children);
        token.what = What::Close;
        lexed_.push_back(token);
        continue;
      }
      token.what = What::Leaf;
      token.kind = tree.kind;
      token.spacing = tree.spacing;
      token.raw = tree.raw;
      token.text = tree.text.data();
      token.length = static_cast<std::uint32_t>(tree.text.size());
      lexed_.push_back(token);
    }
  }

  const char* at_;
  const char* end_;
  std::size_t depth_ = 0;     // open groups
  bool after_quote_ = false;  // a lifetime's `'` was handed out last
  bool from_lexed_ = false;
  Vec<ReadToken> lexed_;
  std::size_t next_lexed_ = 0;
  ReadToken peek_;
  bool peeked_ = false;
};

// ---- Compiling ---------------------------------------------------------------

constexpr std::uint32_t kTopLevel = 0xFFFFFFFF;

class TemplateCompiler {
 public:
  TemplateCompiler(TemplateReader& reader, Template::Compiled& out, bool plain)
      : reader_(reader), out_(out), plain_(plain) {}

  // Compiles the whole text; false when the reader leaves the plain subset
  // or (plain text only: the full lexer then decides) the structure is
  // wrong. Throws InternalError for a malformed template read from the
  // full lexer.
  bool run() {
    ReadToken token;
    while (true) {
      level_.fixed += static_cast<std::uint32_t>(reader_.scan_leaves(out_.ops));
      reader_.next(token);
      switch (token.what) {
        case ReadToken::What::Leaf:
          if (token.is_punct('#') && marker()) break;
          leaf(token);
          break;
        case ReadToken::What::Open:
          open_group(token.delimiter);
          break;
        case ReadToken::What::Close:
          if (!close(token.delimiter)) return false;
          break;
        case ReadToken::What::End:
          if (depth_ != 0) return fail("template has an unclosed delimiter");
          out_.top_fixed = level_.fixed;
          out_.top_dynamic = level_.dynamic;
          return true;
        case ReadToken::What::Unplain:
          return false;
      }
    }
  }

 private:
  struct Frame {
    std::uint32_t op;  // the Group or Repeat operation, or kTopLevel
    Delimiter delimiter;
    bool repeat;
    std::uint32_t fixed;
    bool dynamic;
  };
  static constexpr std::size_t kInlineFrames = 32;

  // Plain text that does not compile is handed to the full lexer, which
  // rejects it or gives the tokens for a second try, so both paths fail
  // alike; from the full lexer it is an error of the template.
  bool fail(const char* message) const {
    if (plain_) return false;
    throw InternalError(message);
  }

  [[gnu::always_inline]] void leaf(const ReadToken& token) {
    Op& op = out_.ops.emplace_back();
    op.text = token.text;
    op.length = token.length;
    op.kind = token.kind;
    op.spacing = token.spacing;
    op.raw = token.raw;
    level_.fixed += 1;
  }

  // Makes the level of the operation just emitted the current one.
  void enter(Delimiter delimiter, bool repeat) {
    if (depth_ == capacity_) {
      // Deeper than the inline frames hold: they move to the heap, which
      // grows from then on.
      heap_frames_.resize(capacity_ * 2);
      if (frames_ == inline_frames_) {
        for (std::size_t k = 0; k < depth_; ++k) heap_frames_[k] = inline_frames_[k];
      }
      frames_ = heap_frames_.data();
      capacity_ = heap_frames_.size();
    }
    frames_[depth_++] = level_;
    level_ = Frame{static_cast<std::uint32_t>(out_.ops.size() - 1), delimiter, repeat, 0, false};
  }

  void open_group(Delimiter delimiter) {
    level_.fixed += 1;
    Op& op = out_.ops.emplace_back();
    op.code = Op::Code::Group;
    op.delimiter = delimiter;
    enter(delimiter, false);
  }

  // At a `#` just read: compiles `#name` or opens `#(`, true; false for a
  // plain `#`.
  bool marker() {
    const ReadToken& next = reader_.peek();
    const bool interp = next.what == ReadToken::What::Leaf && next.kind == TokenKind::Ident;
    const bool repeat =
        next.what == ReadToken::What::Open && next.delimiter == Delimiter::Parenthesis;
    if (!interp && !repeat) return false;
    // Punctuation written right before `#` is lexed as joint; what follows
    // is interpolated material, so it stands alone (as a separate token of
    // a token-based quote would).
    if (!out_.ops.empty() && out_.ops.back().code == Op::Code::Leaf &&
        out_.ops.back().kind == TokenKind::Punct) {
      out_.ops.back().spacing = Spacing::Alone;
    }
    level_.dynamic = true;
    const std::string_view name(next.text, next.length);
    reader_.drop_peeked();
    Op& op = out_.ops.emplace_back();
    if (interp) {
      op.code = Op::Code::Interp;
      op.slot = slot_of(name);
    } else {
      op.code = Op::Code::Repeat;
      enter(Delimiter::Parenthesis, true);
      repeat_depth_ += 1;
    }
    return true;
  }

  bool close(Delimiter delimiter) {
    if (depth_ == 0 || level_.delimiter != delimiter) {
      return fail("template has an unbalanced delimiter");
    }
    const Frame frame = level_;
    level_ = frames_[--depth_];
    Op& op = out_.ops[frame.op];
    op.end = static_cast<std::uint32_t>(out_.ops.size());
    if (!frame.repeat) {
      op.fixed = frame.fixed;
      op.dynamic = frame.dynamic;
      return true;
    }
    repeat_depth_ -= 1;
    collect_slots(frame.op);
    // `*`, or one punctuation token and `*`.
    ReadToken after;
    reader_.next(after);
    if (after.is_punct('*')) return true;
    if (after.what == ReadToken::What::Leaf && after.kind == TokenKind::Punct &&
        reader_.peek().is_punct('*')) {
      ReadToken star;
      reader_.next(star);
      return separate(frame.op, after);
    }
    return fail("template repetition `#(...)` must be followed by `*` or `SEP*`");
  }

  // Puts the separator leaf after the body of the repetition at `repeat`.
  bool separate(std::uint32_t repeat, ReadToken separator) {
    separator.spacing = Spacing::Alone;
    out_.ops[repeat].separated = true;
    leaf(separator);
    level_.fixed -= 1;  // counted with the repetition, not the level
    return true;
  }

  // Gives the repetition at `repeat` the names its body uses.
  void collect_slots(std::uint32_t repeat) {
    Op& op = out_.ops[repeat];
    const std::size_t first = out_.repeat_slots.size();
    for (std::size_t i = repeat + 1; i < op.end; ++i) {
      if (out_.ops[i].code != Op::Code::Interp) continue;
      const std::uint16_t slot = out_.ops[i].slot;
      bool seen = false;
      for (std::size_t k = first; k < out_.repeat_slots.size(); ++k) {
        seen = seen || out_.repeat_slots[k] == slot;
      }
      if (!seen) out_.repeat_slots.push_back(slot);
    }
    op.slot = static_cast<std::uint16_t>(first);
    op.slot_count = static_cast<std::uint16_t>(out_.repeat_slots.size() - first);
  }

  std::uint16_t slot_of(std::string_view name) {
    auto& names = out_.names;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (names[k].text == name) {
        names[k].single_use_depth = kMultiUse;
        return static_cast<std::uint16_t>(k);
      }
    }
    names.push_back(TemplateName{name, static_cast<std::uint8_t>(repeat_depth_)});
    return static_cast<std::uint16_t>(names.size() - 1);
  }

  TemplateReader& reader_;
  Template::Compiled& out_;
  bool plain_;
  Frame level_{kTopLevel, Delimiter::None, false, 0, false};  // the innermost open level
  // The levels around it, outermost first: `depth_` of them.
  Frame inline_frames_[kInlineFrames];
  Vec<Frame> heap_frames_;
  Frame* frames_ = inline_frames_;
  std::size_t depth_ = 0;
  std::size_t capacity_ = kInlineFrames;
  std::size_t repeat_depth_ = 0;  // repetitions around the tokens being compiled
};

void reset(Template::Compiled& out) {
  out.ops.clear();
  out.repeat_slots.clear();
  out.names.clear();
  out.top_fixed = 0;
  out.top_dynamic = false;
}

}  // namespace

void compile_template(std::string_view text, bool nul_terminated, Template::Compiled& out) {
  if (!nul_terminated || text.data()[text.size()] != '\0') {
    // The scan needs a NUL after the text; the leaves then view this copy.
    out.own_text.assign(text.data(), text.size());
    text = out.own_text;
  }
  TemplateReader reader(text.data(), text.size());
  // About one token per four bytes of template text.
  out.ops.reserve(text.size() / 4 + 4);
  if (TemplateCompiler(reader, out, /*plain=*/true).run()) return;
  reset(out);
  auto lexed = lex_with_span(text, kCallSite);
  if (auto* error = syntax::get_if<ParseError>(&lexed)) {
    throw InternalError("template does not lex: " + error->message() + " in `" + std::string(text) +
                        "`");
  }
  out.fully_lexed = syntax::get<TokenStream>(std::move(lexed));
  reader.read_lexed(out.fully_lexed);
  TemplateCompiler(reader, out, /*plain=*/false).run();
}

}  // namespace quarm::syntax
