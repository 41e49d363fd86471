#include "token_printer.h"

namespace quarm::expand {
namespace {

class Printer {
 public:
  std::string finish() {
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    return std::move(out_);
  }

  void print(const syntax::TokenStream& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const syntax::TokenTree& token = tokens[i];
      const syntax::TokenTree* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (token.is_group()) {
        print_group(token);
      } else {
        if (token.is_punct() && glues_before(token)) glue_ = true;
        word(token.raw ? "r#" + token.text : token.text);
        glue_ = token.is_punct() && (token.spacing == syntax::Spacing::Joint || glues_after(token));
      }
      if (token.is_punct(';') || (token.is_group(syntax::Delimiter::Brace) && !continues(next))) {
        line_break();
      }
    }
  }

 private:
  static bool glues_after(const syntax::TokenTree& token) {
    return token.is_punct('#') || token.is_punct('.') || token.is_punct('&') ||
           token.is_punct('\'') || token.is_punct('$');
  }
  static bool glues_before(const syntax::TokenTree& token) {
    return token.is_punct(',') || token.is_punct(';') || token.is_punct('.') ||
           token.is_punct('?') || token.is_punct(':');
  }
  // A closing brace followed by these stays on its line.
  static bool continues(const syntax::TokenTree* next) {
    return next && (next->is_punct(';') || next->is_punct(',') || next->is_punct('.') ||
                    next->is_punct(')') || next->is_ident("else"));
  }

  void word(const std::string& text) {
    space();
    out_ += text;
  }

  void space() {
    if (at_line_start_) {
      out_.append(indent_ * 4, ' ');
      at_line_start_ = false;
    } else if (!glue_ && !out_.empty()) {
      out_ += ' ';
    }
    glue_ = false;
  }

  void line_break() {
    if (!at_line_start_) out_ += '\n';
    at_line_start_ = true;
    glue_ = false;
  }

  void print_group(const syntax::TokenTree& group) {
    switch (group.delimiter) {
      case syntax::Delimiter::Brace:
        if (group.children.empty()) {
          word("{}");
          return;
        }
        word("{");
        line_break();
        indent_ += 1;
        print(group.children);
        indent_ -= 1;
        line_break();
        word("}");
        return;
      case syntax::Delimiter::Parenthesis:
        print_inline(group, "(", ")");
        return;
      case syntax::Delimiter::Bracket:
        print_inline(group, "[", "]");
        return;
      case syntax::Delimiter::None:
        print(group.children);
        return;
    }
  }

  void print_inline(const syntax::TokenTree& group, const char* open, const char* close) {
    // Calls and indexing are written without a space before the delimiter.
    if (!out_.empty() && !at_line_start_ && out_.back() != ' ' && last_is_word()) glue_ = true;
    word(open);
    glue_ = true;
    print(group.children);
    glue_ = true;
    word(close);
  }

  bool last_is_word() const {
    char c = out_.back();
    return c == '_' || c == '!' || c == '>' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == ')' || c == ']' || c == '#';
  }

  std::string out_;
  std::size_t indent_ = 0;
  bool at_line_start_ = true;
  bool glue_ = false;
};

}  // namespace

std::string print_readable(const syntax::TokenStream& tokens) {
  Printer printer;
  printer.print(tokens);
  return printer.finish();
}

}  // namespace quarm::expand
