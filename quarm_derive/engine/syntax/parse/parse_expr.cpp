// Expressions: a precedence-climbing parser for the operator forms a type
// definition can hold (discriminants, array lengths, const arguments,
// attribute values). Blocks, arrays, macro calls and the control-flow forms
// are kept whole as tokens.
#include <array>
#include <utility>

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_internal.h"
#include "syntax/print/print.h"

namespace quarm::syntax {
namespace detail {
namespace {

// Longest chain of binary operators or postfix forms in one expression
// (`1 + 1 + ...` with 6001 terms is too long). Each link deepens the tree,
// which printing and destruction walk recursively, at well under 1 KiB of
// stack per link; the compiler itself overflows its stack on sums of about
// 5,300 terms.
constexpr std::size_t kMaxChain = 6000;

enum class Assoc : std::uint8_t { Left, Right };

struct BinaryOp {
  std::string_view text;
  int precedence;
  Assoc assoc;
};

// Longest operators first so `<<=` wins over `<<` and `<`.
constexpr std::array<BinaryOp, 29> kBinaryOps = {{
    {"<<=", 1, Assoc::Right}, {">>=", 1, Assoc::Right}, {"..=", 2, Assoc::Left},
    {"+=", 1, Assoc::Right},  {"-=", 1, Assoc::Right},  {"*=", 1, Assoc::Right},
    {"/=", 1, Assoc::Right},  {"%=", 1, Assoc::Right},  {"^=", 1, Assoc::Right},
    {"&=", 1, Assoc::Right},  {"|=", 1, Assoc::Right},  {"..", 2, Assoc::Left},
    {"||", 3, Assoc::Left},   {"&&", 4, Assoc::Left},   {"==", 5, Assoc::Left},
    {"!=", 5, Assoc::Left},   {"<=", 5, Assoc::Left},   {">=", 5, Assoc::Left},
    {"<<", 9, Assoc::Left},   {">>", 9, Assoc::Left},   {"=", 1, Assoc::Right},
    {"<", 5, Assoc::Left},    {">", 5, Assoc::Left},    {"|", 6, Assoc::Left},
    {"^", 7, Assoc::Left},    {"&", 8, Assoc::Left},    {"+", 10, Assoc::Left},
    {"-", 10, Assoc::Left},   {"*", 11, Assoc::Left},
}};
constexpr std::array<BinaryOp, 2> kMoreOps = {{{"/", 11, Assoc::Left}, {"%", 11, Assoc::Left}}};
constexpr int kCastPrecedence = 12;

const BinaryOp* peek_binary_op(const ParseStream& input) {
  for (const BinaryOp& op : kBinaryOps) {
    if (input.peek_op(op.text)) return &op;
  }
  for (const BinaryOp& op : kMoreOps) {
    if (input.peek_op(op.text)) return &op;
  }
  return nullptr;
}

void check_chain(const ParseStream& input, std::size_t& chain) {
  if (++chain > kMaxChain) {
    const TokenTree* next = input.peek();
    throw ParseError("expression chains more than " + std::to_string(kMaxChain) + " operators",
                     next != nullptr ? next->span : input.end_span());
  }
}

bool peek_verbatim_start(const ParseStream& input) {
  static constexpr std::array<std::string_view, 14> kKeywords = {
      "if",     "match", "loop",     "while", "for",    "move",  "async",
      "return", "break", "continue", "let",   "static", "yield", "become"};
  const TokenTree* t = input.peek();
  if (t == nullptr) return false;
  if (t->is_punct('|') || input.peek_lifetime() || input.peek_op("..")) return true;
  if (!t->is_ident() || t->raw) return false;
  for (std::string_view k : kKeywords) {
    if (t->text == k) return true;
  }
  return false;
}

// The rest of the expression, up to a `,` or `;` outside any group.
Expr parse_verbatim_rest(ParseStream& input, TokenStream tokens = {}) {
  while (!input.is_empty() && !input.peek_punct(',') && !input.peek_punct(';')) {
    tokens.push_back(input.advance());
  }
  return Expr(ExprVerbatim{std::move(tokens)});
}

Punctuated<Expr> parse_call_args(ParseStream& content) {
  Punctuated<Expr> args;
  while (!content.is_empty()) {
    args.items.push_back(parse_expr(content));
    if (content.is_empty()) break;
    args.separators.push_back(take_punct(content, ','));
  }
  return args;
}

Expr parse_paren_expr(ParseStream& input) {
  const TokenTree& group = input.advance();
  ParseStream content = input.nested(group);
  if (content.is_empty()) return Expr(ExprTuple{group.span, {}});
  Expr first = parse_expr(content);
  if (content.is_empty()) return Expr(ExprParen{group.span, Box<Expr>(std::move(first))});
  ExprTuple tuple;
  tuple.paren_span = group.span;
  tuple.elems.items.push_back(std::move(first));
  while (!content.is_empty()) {
    tuple.elems.separators.push_back(take_punct(content, ','));
    if (content.is_empty()) break;
    tuple.elems.items.push_back(parse_expr(content));
  }
  return Expr(std::move(tuple));
}

Expr parse_path_expr(ParseStream& input) {
  ExprPath path = parse_expr_path(input);
  const TokenTree* bang = input.peek();
  const TokenTree* group = input.peek(1);
  if (!path.qself && bang != nullptr && bang->is_punct('!') && bang->spacing == Spacing::Alone &&
      group != nullptr && group->is_group() && group->delimiter != Delimiter::None) {
    Macro mac;
    mac.path = std::move(path.path);
    mac.bang = to_punct(input.advance());
    const TokenTree& g = input.advance();
    mac.delimiter = g.delimiter;
    mac.delimiter_span = g.span;
    mac.tokens = g.children;
    return Expr(ExprMacro{std::move(mac)});
  }
  if (input.peek_group(Delimiter::Brace)) {
    // A struct literal `Path { .. }`, kept as tokens.
    TokenStream tokens = to_tokens(path);
    tokens.push_back(input.advance());
    return Expr(ExprVerbatim{std::move(tokens)});
  }
  return Expr(std::move(path));
}

Expr parse_primary(ParseStream& input) {
  const TokenTree* t = input.peek();
  if (t == nullptr) throw input.error("expected expression");
  if (peek_literal(input)) return Expr(ExprLit{parse_lit(input)});
  if (t->is_group(Delimiter::Parenthesis)) return parse_paren_expr(input);
  if (t->is_group(Delimiter::None)) {
    const TokenTree& group = input.advance();
    ParseStream content = input.nested(group);
    Expr inner = parse_expr(content);
    content.expect_end();
    return Expr(ExprGroup{group.span, Box<Expr>(std::move(inner))});
  }
  if (t->is_group()) return Expr(ExprVerbatim{{input.advance()}});  // block or array
  if ((t->is_ident("unsafe") || t->is_ident("const")) && input.peek_group(Delimiter::Brace, 1)) {
    TokenStream tokens{input.advance()};
    tokens.push_back(input.advance());
    return Expr(ExprVerbatim{std::move(tokens)});
  }
  if (peek_verbatim_start(input)) return parse_verbatim_rest(input);
  if (t->is_punct('<') || peek_path_start(input)) return parse_path_expr(input);
  throw input.error("expected expression");
}

// A primary expression and the calls, indexing, fields and `?` after it.
Expr parse_postfix(ParseStream& input) {
  Expr expr = parse_primary(input);
  std::size_t chain = 0;
  while (true) {
    if (input.peek_group(Delimiter::Parenthesis)) {
      check_chain(input, chain);
      const TokenTree& group = input.advance();
      ParseStream content = input.nested(group);
      ExprCall call{Box<Expr>(std::move(expr)), group.span, parse_call_args(content)};
      expr = Expr(std::move(call));
    } else if (input.peek_group(Delimiter::Bracket)) {
      check_chain(input, chain);
      const TokenTree& group = input.advance();
      ParseStream content = input.nested(group);
      Expr index = parse_expr(content);
      content.expect_end();
      expr = Expr(ExprIndex{Box<Expr>(std::move(expr)), group.span, Box<Expr>(std::move(index))});
    } else if (input.peek_punct('.') && !input.peek_op("..") && input.peek(1) != nullptr &&
               (input.peek(1)->is_ident() || input.peek(1)->is_literal())) {
      check_chain(input, chain);
      Punct dot = take_punct(input, '.');
      if (input.peek()->is_literal()) {
        ExprField field{Box<Expr>(std::move(expr)), dot, parse_lit(input)};
        expr = Expr(std::move(field));
        continue;
      }
      Ident member = parse_ident_any(input);
      const bool turbofish = peek_path_sep(input) && input.peek_punct('<', 2);
      if (turbofish || input.peek_group(Delimiter::Parenthesis)) {
        ExprMethodCall call;
        *call.receiver = std::move(expr);
        call.dot = dot;
        call.method = std::move(member);
        if (turbofish) {
          Optional<Op> colon2 = take_op(input, "::");
          call.turbofish = parse_angle_args(input, std::move(colon2));
        }
        if (!input.peek_group(Delimiter::Parenthesis)) input.fail_expected("(");
        const TokenTree& group = input.advance();
        call.paren_span = group.span;
        ParseStream content = input.nested(group);
        call.args = parse_call_args(content);
        expr = Expr(std::move(call));
      } else {
        expr = Expr(ExprField{Box<Expr>(std::move(expr)), dot, std::move(member)});
      }
    } else if (input.peek_punct('?')) {
      TokenStream tokens = to_tokens(expr);
      tokens.push_back(input.advance());
      expr = Expr(ExprVerbatim{std::move(tokens)});
    } else {
      return expr;
    }
  }
}

Expr parse_unary(ParseStream& input) {
  const bool prefix = input.peek_punct('-') || input.peek_punct('!') || input.peek_punct('*');
  const bool reference = !prefix && input.peek_punct('&') && !input.peek_op("&&=");
  // An operand of a prefix operator is one expression level deeper.
  DepthGuard guard(input, Nesting::Expression, prefix || reference);
  if (prefix) {
    Punct op = to_punct(input.advance());
    return Expr(ExprUnary{op, Box<Expr>(parse_unary(input))});
  }
  if (reference) {
    ExprReference ref;
    ref.and_token = take_punct(input, '&');
    if (input.peek_ident("mut")) ref.mut_kw = take_keyword(input, "mut");
    // Parsed into the box the node was made with, not a second one.
    *ref.expr = parse_unary(input);
    return Expr(std::move(ref));
  }
  return parse_postfix(input);
}

Expr parse_binary(ParseStream& input, int min_precedence) {
  DepthGuard guard(input, Nesting::Expression);
  Expr left = parse_unary(input);
  std::size_t chain = 0;
  while (true) {
    if (input.peek_ident("as") && kCastPrecedence >= min_precedence) {
      check_chain(input, chain);
      Ident as_kw = take_keyword(input, "as");
      Type ty = parse_type(input, false);
      left = Expr(ExprCast{Box<Expr>(std::move(left)), std::move(as_kw), Box<Type>(std::move(ty))});
      continue;
    }
    const BinaryOp* op = peek_binary_op(input);
    if (op == nullptr || op->precedence < min_precedence) return left;
    if (op->text.starts_with("..")) {
      // `a..` without an end, or any range: kept as tokens.
      return parse_verbatim_rest(input, to_tokens(left));
    }
    check_chain(input, chain);
    Op taken = take_op(input, op->text);
    const int next = op->assoc == Assoc::Right ? op->precedence : op->precedence + 1;
    Expr right = parse_binary(input, next);
    left = Expr(ExprBinary{Box<Expr>(std::move(left)), taken, Box<Expr>(std::move(right))});
  }
}

}  // namespace

Expr parse_const_arg(ParseStream& input) {
  if (peek_literal(input)) return Expr(ExprLit{parse_lit(input)});
  if (input.peek_punct('-') && peek_literal(input, 1)) {
    Punct minus = take_punct(input, '-');
    return Expr(ExprUnary{minus, Box<Expr>(Expr(ExprLit{parse_lit(input)}))});
  }
  if (input.peek_group(Delimiter::Brace)) return Expr(ExprVerbatim{{input.advance()}});
  if (peek_path_start(input)) return Expr(parse_expr_path(input));
  throw input.error("expected const argument");
}

}  // namespace detail

Expr parse_expr(ParseStream& input) {
  return detail::parse_binary(input, 0);
}

}  // namespace quarm::syntax
