// A check of template text that needs no lexer (constexpr, so tests can
// also run it in static_assert).
//
// The scanner knows just enough of Rust's lexical grammar to find delimiters
// and `#` markers outside literals and comments: identifiers (raw too),
// string, raw string, byte and C string literals, char literals versus
// lifetimes, line and nested block comments. Everything else is skipped
// character by character; the lexer checks the rest when the template is
// constructed at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace quarm::syntax {

enum class TemplateCheck {
  Ok,
  UnclosedDelimiter,      // `(`, `[` or `{` without its closer
  UnexpectedCloser,       // a closer without an opener, or of the wrong kind
  UnterminatedLiteral,    // string or char literal (or block comment) runs to the end
  RepetitionWithoutStar,  // `#( ... )` not followed by `*` or by one separator and `*`
  TooDeep,                // more nested delimiters than a template needs
};

namespace template_scan {

constexpr bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
constexpr bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
constexpr bool is_ident_continue(char c) {
  return is_ident_start(c) || (c >= '0' && c <= '9');
}
constexpr bool is_opener(char c) {
  return c == '(' || c == '[' || c == '{';
}
constexpr bool is_closer(char c) {
  return c == ')' || c == ']' || c == '}';
}
constexpr char closer_of(char opener) {
  return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}
// Punctuation that may separate repetitions: one character, not a delimiter,
// quote, `#` or `*` (a `*` right after the group ends the repetition).
constexpr bool is_separator(char c) {
  constexpr std::string_view kSeparators = ",;:+|&.=<>-/%^!?@~$";
  return kSeparators.find(c) != std::string_view::npos;
}

struct Scanner {
  std::string_view text;
  std::size_t pos = 0;

  constexpr bool at_end() const { return pos >= text.size(); }
  constexpr char peek(std::size_t n = 0) const {
    return pos + n < text.size() ? text[pos + n] : '\0';
  }

  // Skips whitespace and comments; false when a block comment is unterminated.
  constexpr bool skip_trivia() {
    while (!at_end()) {
      if (is_space(peek())) {
        ++pos;
      } else if (peek() == '/' && peek(1) == '/') {
        while (!at_end() && peek() != '\n') ++pos;
      } else if (peek() == '/' && peek(1) == '*') {
        pos += 2;
        std::size_t depth = 1;
        while (depth > 0) {
          if (at_end()) return false;
          if (peek() == '/' && peek(1) == '*') {
            depth += 1;
            pos += 2;
          } else if (peek() == '*' && peek(1) == '/') {
            depth -= 1;
            pos += 2;
          } else {
            ++pos;
          }
        }
      } else {
        return true;
      }
    }
    return true;
  }

  // At the opening quote of a (non-raw) string: skips to after the closing one.
  constexpr bool skip_quoted(char quote) {
    ++pos;
    while (!at_end()) {
      char c = peek();
      if (c == '\\') {
        pos += 2;
      } else if (c == quote) {
        ++pos;
        return true;
      } else {
        ++pos;
      }
    }
    return false;
  }

  // At `#`* `"` of a raw string (after its `r`): skips to after `"` `#`*.
  constexpr bool skip_raw_string() {
    std::size_t hashes = 0;
    while (peek() == '#') {
      ++hashes;
      ++pos;
    }
    if (peek() != '"') return false;
    ++pos;
    while (!at_end()) {
      if (peek() == '"') {
        std::size_t n = 0;
        while (n < hashes && peek(1 + n) == '#') ++n;
        if (n == hashes) {
          pos += 1 + hashes;
          return true;
        }
      }
      ++pos;
    }
    return false;
  }

  // At `'`: a char literal (`'a'`, `'\n'`) or a lifetime (`'a`).
  constexpr bool skip_apostrophe() {
    if (peek(1) == '\\' || (peek(1) != '\0' && peek(2) == '\'')) return skip_quoted('\'');
    ++pos;  // lifetime: the name is scanned as an identifier next
    return true;
  }

  // At an identifier start: an identifier, a raw identifier, or the prefix of
  // a byte, C or raw string literal. False for an unterminated literal.
  constexpr bool skip_word() {
    std::size_t start = pos;
    while (!at_end() && is_ident_continue(peek())) ++pos;
    std::string_view word = text.substr(start, pos - start);
    bool raw_prefix = word == "r" || word == "br" || word == "cr";
    if (raw_prefix && (peek() == '"' || (peek() == '#' && (peek(1) == '"' || peek(1) == '#')))) {
      return skip_raw_string();
    }
    if (word == "r" && peek() == '#' && is_ident_start(peek(1))) {  // raw identifier
      ++pos;
      while (!at_end() && is_ident_continue(peek())) ++pos;
      return true;
    }
    if ((word == "b" || word == "c") && peek() == '"') return skip_quoted('"');
    if (word == "b" && peek() == '\'') return skip_quoted('\'');
    return true;
  }
};

// The result of checking `text`; also callable at run time (tests).
constexpr TemplateCheck check_template(std::string_view text) {
  // Open delimiters; a repetition's `(` is recorded as 'R'.
  constexpr std::size_t kMaxDepth = 64;
  char stack[kMaxDepth] = {};
  std::size_t depth = 0;
  Scanner s{text};
  while (true) {
    if (!s.skip_trivia()) return TemplateCheck::UnterminatedLiteral;
    if (s.at_end()) break;
    char c = s.peek();
    if (is_ident_start(c)) {
      if (!s.skip_word()) return TemplateCheck::UnterminatedLiteral;
    } else if (c == '"') {
      if (!s.skip_quoted('"')) return TemplateCheck::UnterminatedLiteral;
    } else if (c == '\'') {
      if (!s.skip_apostrophe()) return TemplateCheck::UnterminatedLiteral;
    } else if (c == '#') {
      ++s.pos;
      if (!s.skip_trivia()) return TemplateCheck::UnterminatedLiteral;
      if (s.peek() == '(') {
        if (depth == kMaxDepth) return TemplateCheck::TooDeep;
        stack[depth++] = 'R';
        ++s.pos;
      } else if (is_ident_start(s.peek())) {
        while (!s.at_end() && is_ident_continue(s.peek())) ++s.pos;
      }
      // Anything else: a plain `#`, the next character is scanned normally.
    } else if (is_opener(c)) {
      if (depth == kMaxDepth) return TemplateCheck::TooDeep;
      stack[depth++] = c;
      ++s.pos;
    } else if (is_closer(c)) {
      if (depth == 0) return TemplateCheck::UnexpectedCloser;
      char open = stack[--depth];
      ++s.pos;
      if (open == 'R') {
        if (c != ')') return TemplateCheck::UnexpectedCloser;
        if (!s.skip_trivia()) return TemplateCheck::UnterminatedLiteral;
        if (s.peek() != '*') {
          if (!is_separator(s.peek())) return TemplateCheck::RepetitionWithoutStar;
          ++s.pos;
          if (!s.skip_trivia()) return TemplateCheck::UnterminatedLiteral;
          if (s.peek() != '*') return TemplateCheck::RepetitionWithoutStar;
        }
        ++s.pos;
      } else if (c != closer_of(open)) {
        return TemplateCheck::UnexpectedCloser;
      }
    } else {
      ++s.pos;
    }
  }
  return depth == 0 ? TemplateCheck::Ok : TemplateCheck::UnclosedDelimiter;
}

}  // namespace template_scan

}  // namespace quarm::syntax
