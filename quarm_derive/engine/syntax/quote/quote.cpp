// Template: compiling template text into a node tree once, expanding it with
// bindings many times.
#include "syntax/quote/quote.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "base/internal_error.h"
#include "base/optional.h"
#include "syntax/lex/lexer.h"

namespace quarm::syntax {

// ---- The compiled form -----------------------------------------------------

// One template token in flat form: a group is its opening record, its
// contents and a closing record, so a level is walked by jumping over
// groups. Texts view the template text (or, for text only the full lexer
// reads, the strings of its tokens, which the compiled form keeps).
struct Template::Token {
  std::string_view text;
  std::uint32_t end = 0;              // opening record: one past the group's closing record
  std::uint32_t children = 0;         // opening record: direct children
  TokenKind kind = TokenKind::Ident;  // Group for both records of a group
  Spacing spacing = Spacing::Alone;
  Delimiter delimiter = Delimiter::None;
  bool raw = false;
  bool close = false;         // the closing record of a group
  bool marker = false;        // a `#` that starts `#name` or `#(...)`
  bool interpolates = false;  // opening record: a `#` marker inside, at any depth
};

struct Template::Node {
  enum class Kind : std::uint8_t {
    Run,     // plain tokens (groups without interpolation included), built as they are
    Group,   // a delimited group whose contents interpolate
    Interp,  // `#name`
    Repeat,  // `#( ... ) SEP *`
  };
  Kind kind = Kind::Run;
  // Run: the tokens [run_begin, run_end) of Compiled::tokens, one level.
  std::uint32_t run_begin = 0;
  std::uint32_t run_end = 0;
  std::uint32_t run_size = 0;              // Run: top-level tokens
  Delimiter delimiter = Delimiter::None;   // Group
  Vec<Node> children;                      // Group, Repeat
  std::uint16_t slot = 0;                  // Interp: index into Compiled::names
  Vec<std::uint16_t> slots;                // Repeat: every name used in the body, nested too
  std::uint32_t separator = kNoSeparator;  // Repeat: index into Compiled::tokens
  std::size_t children_size_hint = 0;      // Group: top-level tokens the children produce at least

  static constexpr std::uint32_t kNoSeparator = 0xFFFFFFFF;
};

struct Template::Compiled {
  Vec<Token> tokens;        // the lexed text, flat; nodes refer to it by index
  TokenStream fully_lexed;  // text outside the plain subset: owns the texts `tokens` view
  Vec<Node> nodes;
  Vec<std::string> names;  // interpolated names; nodes refer to them by index
  // Per name: whether each value it is bound to reaches the output at most
  // once (one use, at the repetition depth of its binding), so a temporary
  // can be moved there instead of copied.
  Vec<std::uint8_t> single_use_depth;  // kMultiUse, or the depth of the one use
  std::size_t size_hint = 0;           // top-level output tokens, at least
};

namespace {

using Node = Template::Node;
using Token = Template::Token;

// Top-level tokens a node list produces, counting each interpolation and
// repetition as one: enough to reserve most of the output at once.
std::size_t size_hint(const Vec<Node>& nodes) {
  std::size_t n = 0;
  for (const Node& node : nodes) {
    n += node.kind == Node::Kind::Run ? node.run_size : 1;
  }
  return n;
}

bool is_punct(const Token& token, char c) {
  return token.kind == TokenKind::Punct && token.text.size() == 1 && token.text[0] == c;
}

// Whether tokens[i] starts a marker, `#name` or `#(`, within a level that
// ends before `end`.
bool is_marker(const Vec<Token>& tokens, std::size_t i, std::size_t end) {
  const Token& token = tokens[i];
  if (i + 1 >= end || token.kind != TokenKind::Punct || token.text[0] != '#') return false;
  const Token& next = tokens[i + 1];
  return next.kind == TokenKind::Ident ||
         (next.kind == TokenKind::Group && !next.close && next.delimiter == Delimiter::Parenthesis);
}

// The index after the token at `i` of a level: past the whole group for a group.
std::size_t next_index(const Vec<Token>& tokens, std::size_t i) {
  return tokens[i].kind == TokenKind::Group ? tokens[i].end : i + 1;
}

// Links each group's opening record to its end and marks the groups that
// hold a marker, in one pass with a stack of open groups.
void link_groups(Vec<Token>& tokens) {
  Vec<std::uint32_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& token = tokens[i];
    if (token.kind == TokenKind::Group && !token.close) {
      open.push_back(static_cast<std::uint32_t>(i));
    } else if (token.close) {
      Token& group = tokens[open.back()];
      open.pop_back();
      group.end = static_cast<std::uint32_t>(i + 1);
      if (group.interpolates && !open.empty()) tokens[open.back()].interpolates = true;
    } else if (is_marker(tokens, i, tokens.size())) {
      token.marker = true;
      if (!open.empty()) tokens[open.back()].interpolates = true;
    }
  }
}

// Flattens lexed trees into `out` (opening records still unlinked).
void flatten(const TokenStream& trees, Vec<Token>& out) {
  for (const TokenTree& tree : trees) {
    Token& token = out.emplace_back();
    token.kind = tree.kind;
    if (tree.kind != TokenKind::Group) {
      token.text = tree.text;
      token.spacing = tree.spacing;
      token.raw = tree.raw;
      continue;
    }
    token.delimiter = tree.delimiter;
    token.children = static_cast<std::uint32_t>(tree.children.size());
    flatten(tree.children, out);
    Token& close = out.emplace_back();
    close.kind = TokenKind::Group;
    close.close = true;
  }
}

// Marks a name used more than once (or at no single depth).
constexpr std::uint8_t kMultiUse = 0xFF;
constexpr std::uint8_t kUnused = 0xFE;

class Compiler {
 public:
  Compiler(Vec<Token>& tokens, Vec<std::string>& names, Vec<std::uint8_t>& single_use_depth)
      : tokens_(tokens), names_(names), single_use_depth_(single_use_depth) {}

  // Compiles the level of tokens [begin, end) into nodes that refer to them
  // by index; `used` collects the slots interpolated in it.
  Vec<Node> compile(std::size_t begin, std::size_t end, Vec<std::uint16_t>& used) {
    Vec<Node> nodes;
    std::size_t i = begin;
    while (i < end) {
      const Token& token = tokens_[i];
      if (token.marker && tokens_[i + 1].kind == TokenKind::Ident) {
        end_run_before_marker(nodes, i);
        const std::uint16_t slot = slot_of(tokens_[i + 1].text);
        Node& node = nodes.emplace_back();
        node.kind = Node::Kind::Interp;
        node.slot = slot;
        add_unique(used, slot);
        std::uint8_t& use = single_use_depth_[slot];
        use = use == kUnused ? static_cast<std::uint8_t>(depth_) : kMultiUse;
        i += 2;
      } else if (token.marker) {
        end_run_before_marker(nodes, i);
        i = compile_repetition(i, end, nodes, used);
      } else if (token.kind == TokenKind::Group && token.interpolates) {
        // Built in place: compiling the contents fills a list of its own.
        Node& node = nodes.emplace_back();
        node.kind = Node::Kind::Group;
        node.delimiter = token.delimiter;
        node.children = compile(i + 1, token.end - 1, used);
        node.children_size_hint = size_hint(node.children);
        i = token.end;
      } else {
        // A run of plain tokens (what ends it is never plain, so runs
        // never follow each other).
        Node& run = nodes.emplace_back();
        run.run_begin = static_cast<std::uint32_t>(i);
        std::uint32_t size = 0;
        do {
          i = next_index(tokens_, i);
          ++size;
        } while (i < end && is_plain(i));
        run.run_end = static_cast<std::uint32_t>(i);
        run.run_size = size;
      }
    }
    return nodes;
  }

 private:
  // At `#` `( ... )`: reads the `*` or `SEP *` after the group.
  std::size_t compile_repetition(std::size_t i, std::size_t end, Vec<Node>& nodes,
                                 Vec<std::uint16_t>& used) {
    const Token& body = tokens_[i + 1];
    Node& node = nodes.emplace_back();  // in place, as a group is
    node.kind = Node::Kind::Repeat;
    std::size_t after = body.end;
    if (after < end && is_punct(tokens_[after], '*')) {
      after += 1;
    } else if (after + 1 < end && tokens_[after].kind == TokenKind::Punct &&
               is_punct(tokens_[after + 1], '*')) {
      tokens_[after].spacing = Spacing::Alone;
      node.separator = static_cast<std::uint32_t>(after);
      after += 2;
    } else {
      throw InternalError("template repetition `#(...)` must be followed by `*` or `SEP*`");
    }
    depth_ += 1;
    node.children = compile(i + 2, body.end - 1, node.slots);
    depth_ -= 1;
    for (std::uint16_t slot : node.slots) add_unique(used, slot);
    return after;
  }

  // A punctuation token written right before `#` is lexed as joint; what
  // follows is interpolated material, so it stands alone (as a separate
  // token of a token-based quote would).
  // A run before the marker at tokens[i] ends right before it.
  void end_run_before_marker(const Vec<Node>& nodes, std::size_t i) {
    if (nodes.empty() || nodes.back().kind != Node::Kind::Run) return;
    Token& last = tokens_[i - 1];  // a leaf of this level, or a group's closing record
    if (last.kind == TokenKind::Punct) last.spacing = Spacing::Alone;
  }

  // Whether tokens[i] is built as it is: neither a `#` marker nor a group
  // that interpolates.
  bool is_plain(std::size_t i) const {
    const Token& token = tokens_[i];
    return !token.marker && !(token.kind == TokenKind::Group && token.interpolates);
  }

  std::uint16_t slot_of(std::string_view name) {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (names_[k] == name) return static_cast<std::uint16_t>(k);
    }
    names_.emplace_back(name);
    single_use_depth_.push_back(kUnused);
    return static_cast<std::uint16_t>(names_.size() - 1);
  }

  static void add_unique(Vec<std::uint16_t>& slots, std::uint16_t slot) {
    for (std::uint16_t s : slots) {
      if (s == slot) return;
    }
    slots.push_back(slot);
  }

  Vec<Token>& tokens_;
  Vec<std::string>& names_;
  Vec<std::uint8_t>& single_use_depth_;
  std::size_t depth_ = 0;  // repetitions around the tokens being compiled
};

// A position in a token stream whose token is handed out as an rvalue:
// inserting a range of them moves the tokens, with the room made at once.
struct MovingPosition {
  TokenTree* token;

  TokenTree&& operator*() const { return std::move(*token); }
  MovingPosition& operator++() {
    ++token;
    return *this;
  }
  bool operator!=(MovingPosition other) const { return token != other.token; }
  std::ptrdiff_t operator-(MovingPosition other) const { return token - other.token; }
  TokenTree* base() const { return token; }  // what Vec checks for aliasing
};

// What a name stands for at the current repetition depth: exactly one of
// the four pointers is set. `movable`: the values are temporaries of the
// call that reach the output once, so they may be moved there.
struct View {
  const TokenTree* token = nullptr;
  const TokenStream* tokens = nullptr;
  const Binding::List* list = nullptr;
  const Binding::NestedList* nested = nullptr;
  bool movable = false;

  bool is_scalar() const { return token || tokens; }
};

class Expander {
 public:
  Expander(const Vec<Token>& tokens, const Vec<std::string>& names, View* views, Span span)
      : tokens_(tokens), names_(names), views_(views), span_(span) {}

  void expand(const Vec<Node>& nodes, TokenStream& out) const {
    for (const Node& node : nodes) {
      switch (node.kind) {
        case Node::Kind::Run:
          build(node.run_begin, node.run_end, out);
          break;
        case Node::Kind::Group: {
          // Built in place: expanding the contents never touches `out`.
          TokenTree& group = out.emplace_back();
          group.kind = TokenKind::Group;
          group.delimiter = node.delimiter;
          group.span = span_;
          group.children.reserve(node.children_size_hint);
          expand(node.children, group.children);
          break;
        }
        case Node::Kind::Interp: {
          interpolate(views_[node.slot], node.slot, out);
          break;
        }
        case Node::Kind::Repeat:
          repeat(node, out);
          break;
      }
    }
  }

 private:
  // Builds the plain tokens of one level, [begin, end), at the expansion's span.
  void build(std::size_t begin, std::size_t end, TokenStream& out) const {
    for (std::size_t i = begin; i < end;) {
      const Token& token = tokens_[i];
      if (token.kind == TokenKind::Group) {
        TokenTree& group = out.emplace_back();
        group.kind = TokenKind::Group;
        group.delimiter = token.delimiter;
        group.span = span_;
        group.children.reserve(token.children);
        build(i + 1, token.end - 1, group.children);
        i = token.end;
      } else {
        build_leaf(token, out);
        i += 1;
      }
    }
  }

  void build_leaf(const Token& token, TokenStream& out) const {
    TokenTree& leaf = out.emplace_back(token.kind, token.text, token.spacing);
    leaf.raw = token.raw;
    leaf.span = span_;
  }

  void interpolate(const View& view, std::uint16_t slot, TokenStream& out) const {
    if (!view.is_scalar()) {
      throw InternalError("template name `" + names_[slot] +
                          "` is a list here; use it inside a repetition");
    }
    // A movable value is an rvalue the caller handed over for this call.
    if (view.token) {
      if (view.movable) {
        out.push_back(std::move(const_cast<TokenTree&>(*view.token)));
      } else {
        out.push_back(*view.token);
      }
    } else if (!view.movable) {
      out.insert(out.end(), view.tokens->begin(), view.tokens->end());
    } else if (out.empty()) {
      out = std::move(const_cast<TokenStream&>(*view.tokens));
    } else {
      auto& owned = const_cast<TokenStream&>(*view.tokens);
      out.insert(out.end(), MovingPosition{owned.begin()}, MovingPosition{owned.end()});
    }
  }

  void repeat(const Node& node, TokenStream& out) const {
    // The drivers are the names that are still lists at this depth (on the
    // stack: repetitions are expanded often and use few names).
    struct Driver {
      std::uint16_t slot = 0;
      View outer;
    };
    constexpr std::size_t kInlineDrivers = 8;
    Driver inline_drivers[kInlineDrivers];
    Vec<Driver> heap_drivers;
    Driver* drivers = inline_drivers;
    if (node.slots.size() > kInlineDrivers) {
      heap_drivers.resize(node.slots.size());
      drivers = heap_drivers.data();
    }
    std::size_t driver_count = 0;
    Optional<std::size_t> count;
    for (std::uint16_t slot : node.slots) {
      const View& view = views_[slot];
      if (view.is_scalar()) continue;
      std::size_t n = view.list ? view.list->size() : view.nested->size();
      if (count && *count != n) {
        throw InternalError("template repetition over lists of unequal length (`" + names_[slot] +
                            "`)");
      }
      count = n;
      drivers[driver_count++] = Driver{slot, view};
    }
    if (!count) throw InternalError("template repetition uses no list binding");
    for (std::size_t i = 0; i < *count; ++i) {
      if (i > 0 && node.separator != Node::kNoSeparator) build_leaf(tokens_[node.separator], out);
      for (std::size_t d = 0; d < driver_count; ++d) {
        const View& outer = drivers[d].outer;
        views_[drivers[d].slot] =
            outer.list ? View{nullptr, &(*outer.list)[i], nullptr, nullptr, outer.movable}
                       : View{nullptr, nullptr, &(*outer.nested)[i], nullptr, outer.movable};
      }
      expand(node.children, out);
    }
    for (std::size_t d = 0; d < driver_count; ++d) views_[drivers[d].slot] = drivers[d].outer;
  }

  const Vec<Token>& tokens_;
  const Vec<std::string>& names_;
  View* views_;
  Span span_;
};

}  // namespace

// ---- Template --------------------------------------------------------------

namespace {

// Templates are lexed on first use, so this is on the path of every first
// derive: the plain subset templates are written in takes a fast lexer, and
// anything else the full one.
Template::Compiled compile(std::string_view text) {
  Template::Compiled compiled;
  Vec<PlainTemplateToken> plain;
  if (scan_plain_template(text, plain)) {
    compiled.tokens.resize(plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
      const PlainTemplateToken& flat = plain[k];
      Token& token = compiled.tokens[k];
      token.kind = flat.kind;
      token.close = flat.close;
      token.delimiter = flat.delimiter;
      token.children = flat.children;
      token.spacing = flat.joint ? Spacing::Joint : Spacing::Alone;
      if (flat.kind != TokenKind::Group)
        token.text = text.substr(flat.begin, flat.end - flat.begin);
    }
  } else {
    auto lexed = lex_with_span(text, kCallSite);
    if (auto* error = syntax::get_if<ParseError>(&lexed)) {
      throw InternalError("template does not lex: " + error->message() + " in `" +
                          std::string(text) + "`");
    }
    compiled.fully_lexed = syntax::get<TokenStream>(std::move(lexed));
    flatten(compiled.fully_lexed, compiled.tokens);
  }
  link_groups(compiled.tokens);
  Vec<std::uint16_t> used;
  compiled.nodes = Compiler(compiled.tokens, compiled.names, compiled.single_use_depth)
                       .compile(0, compiled.tokens.size(), used);
  compiled.size_hint = size_hint(compiled.nodes);
  return compiled;
}

}  // namespace

void Template::validate(TemplateText text) {
  compile(text.text());
}

// The first expansion compiles the text and publishes the result with a
// compare-exchange; threads that race compile their own copy, and the
// losers free theirs and take the winner's. The acquire loads pair with the
// release of the exchange, so whoever sees the pointer sees the compiled
// form. (GCC and Clang builtins: <atomic> would cost every unit that
// includes this header, and std::atomic_ref the whole of <atomic> here.)
const Template::Compiled& Template::compiled() const {
  if (const Compiled* done = __atomic_load_n(&compiled_, __ATOMIC_ACQUIRE)) return *done;
  const Compiled* fresh = new Compiled(compile(text_));
  const Compiled* expected = nullptr;
  if (__atomic_compare_exchange_n(&compiled_, &expected, fresh, /*weak=*/false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE)) {
    return *fresh;
  }
  delete fresh;
  return *expected;
}

TokenStream Template::expand(std::initializer_list<Binding> bindings, Span span) const {
  TokenStream out;
  expand_bindings(out, bindings.begin(), bindings.size(), span, /*consume=*/true);
  return out;
}

void Template::expand_into(TokenStream& out, const Binding* bindings, std::size_t count,
                           Span span) const {
  expand_bindings(out, bindings, count, span, /*consume=*/false);
}

void Template::expand_bindings(TokenStream& out, const Binding* bindings, std::size_t count,
                               Span span, bool consume) const {
  const Compiled& compiled = this->compiled();
  const Vec<std::string>& names = compiled.names;
  constexpr std::size_t kInlineViews = 16;
  View inline_views[kInlineViews];
  Vec<View> heap_views;
  View* views = inline_views;
  if (names.size() > kInlineViews) {
    heap_views.resize(names.size());
    views = heap_views.data();
  }
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    const Binding* found = nullptr;
    for (std::size_t b = 0; b < count; ++b) {
      if (std::strcmp(bindings[b].name_, names[slot].c_str()) == 0) {
        found = &bindings[b];
        break;
      }
    }
    if (!found) throw InternalError("template name `" + names[slot] + "` has no binding");
    View& view = views[slot];
    view = View{};
    view.movable = consume && found->rvalue() &&
                   compiled.single_use_depth[slot] == static_cast<std::uint8_t>(found->depth());
    switch (found->kind()) {
      case Binding::Kind::Token:
        view.token = found->token_;
        break;
      case Binding::Kind::Tokens:
        view.tokens = found->tokens_;
        break;
      case Binding::Kind::List:
        view.list = found->list_;
        break;
      case Binding::Kind::NestedList:
        view.nested = found->nested_;
        break;
    }
  }
  out.reserve(out.size() + compiled.size_hint);
  Expander(compiled.tokens, names, views, span).expand(compiled.nodes, out);
}

}  // namespace quarm::syntax
