/*
 * Turns a token stream into indented Rust text without parsing it. A Printer walks the tokens
 * recursively and decides on a space from two things alone: the token at hand and `previous_`, a
 * summary of what was printed last. Lines end after `;` and after most brace groups. Indentation
 * is written lazily, when the next token arrives, so the depth can still change after a line
 * break.
 */
#include "token_printer.h"

#include <string_view>

namespace quarm::expand {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenTree;

// Keywords after which a parenthesis is not a call (`match (a, b)`).
bool is_spaced_keyword(const TokenTree& token) {
  constexpr std::string_view kKeywords[] = {
      "as",   "in",   "return", "mut",   "dyn",    "impl", "let", "if",  "match", "for",   "while",
      "move", "else", "where",  "const", "static", "type", "use", "pub", "crate", "extern"};
  // A raw identifier such as `r#match` is an ordinary name, so a parenthesis after it is spaced
  // like a call.
  if (!token.is_ident() || token.raw) return false;
  for (std::string_view keyword : kKeywords) {
    if (token.text == keyword) return true;
  }
  return false;
}

// What the last printed token was, as far as spacing cares.
struct Previous {
  enum Kind { Nothing, Word, Keyword, Lifetime, Literal, Punct, Open, Close } kind = Nothing;
  char ch = 0;  // Punct
  Spacing spacing = Spacing::Alone;
  bool ends_path_sep = false;  // the second `:` of `::`
  bool ends_arrow = false;     // the `>` of `->` or `=>`
  bool is_impl = false;        // `impl<...>` has no space
};

// The order of the tests matters: a joint punctuation mark sticks to whatever follows before any
// other rule is asked, which keeps `::`, `->` and `=>` in one piece.
bool need_space(const Previous& p, const TokenTree& t) {
  if (p.kind == Previous::Nothing || p.kind == Previous::Open) return false;
  if (p.kind == Previous::Punct && p.spacing == Spacing::Joint) return false;
  if (t.is_group(Delimiter::Brace)) return true;
  if (t.is_group()) {
    if (t.delimiter == Delimiter::None) return true;
    // No space in `f(x)`, `f()(x)`, `vec![x]` or `#[x]`, but one in `-> (a, b)`, where the `>`
    // closes an arrow and not a generic list.
    bool call_like =
        p.kind == Previous::Word || p.kind == Previous::Close ||
        (p.kind == Previous::Punct && !p.ends_arrow && (p.ch == '>' || p.ch == '!' || p.ch == '#'));
    return !call_like;
  }
  if (t.is_punct()) {
    char c = t.punct_char();
    if (c == ',' || c == ';' || c == '?' || c == '.') return false;
    if (c == ':') {
      // `x: T` and `a::b`, but `: ::a` and `use ::a` keep their space.
      if (p.kind == Previous::Keyword) return t.spacing == Spacing::Joint;
      return p.kind == Previous::Punct && !p.ends_path_sep;
    }
    // `Vec<T>`, `a::<T>` and `impl<T>` stay closed up.
    if (c == '<') return !(p.kind == Previous::Word || p.ends_path_sep || p.is_impl);
    if (c == '>') return t.spacing == Spacing::Joint && p.kind == Previous::Punct && p.ch != '>';
    if (c == '!') return p.kind != Previous::Word;
  }
  if (p.kind == Previous::Punct) {
    // These marks bind to what follows, as in `a::b`, `&x` and `x.y`.
    if (p.ends_path_sep || p.ch == '&' || p.ch == '#' || p.ch == '.' || p.ch == '\'' ||
        p.ch == '$' || p.ch == '!') {
      return false;
    }
    if (p.ch == '<' && !p.ends_arrow) return false;
    return true;
  }
  return true;
}

class Printer {
 public:
  std::string finish() {
    // Ends non-empty text with a line break, and leaves empty text empty. The buffer is moved out,
    // so this is the last call on a Printer.
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    return std::move(out_);
  }

  void print(const syntax::TokenStream& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const TokenTree& token = tokens[i];
      const TokenTree* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (token.is_group()) {
        print_group(token);
      } else {
        emit(token, token.raw ? "r#" + token.text : token.text);
        // Must come after emit, which still needs the summary of the token before this one.
        remember(token);
      }
      // Commas do not end a line, so simple struct fields share one.
      if (token.is_punct(';') || (token.is_group(Delimiter::Brace) && !continues(next))) {
        line_break();
      }
    }
  }

 private:
  // A closing brace followed by these stays on its line.
  static bool continues(const TokenTree* next) {
    return next && (next->is_punct(';') || next->is_punct(',') || next->is_punct('.') ||
                    next->is_punct('?') || next->is_ident("else"));
  }

  void emit(const TokenTree& token, const std::string& text) {
    // At the start of a line the indentation replaces the spacing rule, so `previous_` is not
    // consulted.
    if (at_line_start_) {
      out_.append(indent_ * 4, ' ');
      at_line_start_ = false;
    } else if (need_space(previous_, token)) {
      out_ += ' ';
    }
    out_ += text;
  }

  void remember(const TokenTree& token) {
    Previous p;
    if (token.is_punct()) {
      p.kind = Previous::Punct;
      p.ch = token.punct_char();
      p.spacing = token.spacing;
      // Both flags look back at the old `previous_`, so it is replaced only at the end. In `a::b`
      // the first `:` is joint, the second sets this flag, and `b` then follows without a space;
      // in `x: T` the flag stays false and `T` gets one.
      p.ends_path_sep = p.ch == ':' && previous_.kind == Previous::Punct && previous_.ch == ':' &&
                        previous_.spacing == Spacing::Joint;
      p.ends_arrow = p.ch == '>' && previous_.kind == Previous::Punct &&
                     previous_.spacing == Spacing::Joint &&
                     (previous_.ch == '-' || previous_.ch == '=');
    } else if (token.is_literal()) {
      p.kind = Previous::Literal;
    } else if (previous_.kind == Previous::Punct && previous_.ch == '\'') {
      p.kind = Previous::Lifetime;
    } else {
      p.kind = is_spaced_keyword(token) ? Previous::Keyword : Previous::Word;
      p.is_impl = token.is_ident("impl");
    }
    previous_ = p;
  }

  void line_break() {
    // A second call in a row adds nothing, so a body that ends in `;` leaves no blank line before
    // its closing brace.
    if (!at_line_start_) out_ += '\n';
    at_line_start_ = true;
  }

  void print_group(const TokenTree& group) {
    if (group.delimiter == Delimiter::None) {
      // A group without delimiters leaves no mark in the text; its children are spaced against the
      // token before the group.
      print(group.children);
      return;
    }
    if (group.delimiter == Delimiter::Brace) {
      if (group.children.empty()) {
        emit(group, "{}");
        previous_ = Previous{Previous::Close};
        return;
      }
      emit(group, "{");
      line_break();
      indent_ += 1;
      previous_ = Previous{Previous::Open};
      print(group.children);
      // Has to drop before the closing brace is emitted, so that the brace gets the outer
      // indentation.
      indent_ -= 1;
      line_break();
      emit(group, "}");
      previous_ = Previous{Previous::Close};
      return;
    }
    bool paren = group.delimiter == Delimiter::Parenthesis;
    emit(group, paren ? "(" : "[");
    previous_ = Previous{Previous::Open};
    print(group.children);
    // Contents that end in a block or `;` leave the output at a line start, so the closing mark is
    // indented there. Otherwise it is appended directly, with no space before it.
    if (at_line_start_) out_.append(indent_ * 4, ' ');
    at_line_start_ = false;
    out_ += paren ? ")" : "]";
    previous_ = Previous{Previous::Close};
  }

  std::string out_;
  std::size_t indent_ = 0;
  bool at_line_start_ = true;
  Previous previous_;
};

}  // namespace

std::string print_readable(const syntax::TokenStream& tokens) {
  Printer printer;
  printer.print(tokens);
  return printer.finish();
}

}  // namespace quarm::expand
