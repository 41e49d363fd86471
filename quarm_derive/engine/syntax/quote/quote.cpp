// Template: compiling template text into a node tree once, expanding it with
// bindings many times.
#include "syntax/quote/quote.h"

#include <cstddef>
#include <utility>

#include "base/internal_error.h"
#include "base/optional.h"
#include "syntax/lex/lexer.h"

namespace quarm::syntax {

// ---- The compiled form -----------------------------------------------------

struct Template::Node {
  enum class Kind : std::uint8_t {
    Run,     // plain tokens (groups without interpolation included), copied as they are
    Group,   // a delimited group whose contents interpolate
    Interp,  // `#name`
    Repeat,  // `#( ... ) SEP *`
  };
  Kind kind = Kind::Run;
  // Run: tokens of Compiled::tokens, which the nodes refer into.
  const TokenTree* run = nullptr;
  std::uint32_t run_size = 0;
  Delimiter delimiter = Delimiter::None;  // Group
  Vec<Node> children;                     // Group, Repeat
  std::uint16_t slot = 0;                 // Interp: index into Compiled::names
  Vec<std::uint16_t> slots;               // Repeat: every name used in the body, nested too
  const TokenTree* separator = nullptr;   // Repeat: in Compiled::tokens, or none
  std::size_t children_size_hint = 0;     // Group: top-level tokens the children produce at least
};

struct Template::Compiled {
  TokenStream tokens;  // the lexed text; runs and separators point into it
  Vec<Node> nodes;
  Vec<std::string> names;  // interpolated names; nodes refer to them by index
  // Per name: whether each value it is bound to reaches the output at most
  // once (one use, at the repetition depth of its binding), so a temporary
  // can be moved there instead of copied.
  Vec<std::uint8_t> single_use_depth;  // kMultiUse, or the depth of the one use
  std::size_t size_hint = 0;           // top-level output tokens, at least
};

namespace {

// Top-level tokens a node list produces, counting each interpolation and
// repetition as one: enough to reserve most of the output at once.
std::size_t size_hint(const Vec<Template::Node>& nodes) {
  std::size_t n = 0;
  for (const Template::Node& node : nodes) {
    n += node.kind == Template::Node::Kind::Run ? node.run_size : 1;
  }
  return n;
}

}  // namespace

namespace {

using Node = Template::Node;

// Marks a name used more than once (or at no single depth).
constexpr std::uint8_t kMultiUse = 0xFF;
constexpr std::uint8_t kUnused = 0xFE;

class Compiler {
 public:
  Compiler(Vec<std::string>& names, Vec<std::uint8_t>& single_use_depth)
      : names_(names), single_use_depth_(single_use_depth) {}

  // Compiles one level of tokens into nodes that refer to them (so they
  // must stay where they are); `used` collects the slots interpolated in it.
  Vec<Node> compile(TokenStream& tokens, Vec<std::uint16_t>& used) {
    Vec<Node> nodes;
    std::size_t i = 0;
    while (i < tokens.size()) {
      TokenTree& token = tokens[i];
      const TokenTree* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (token.is_punct('#') && next && next->is_ident()) {
        end_run_before_marker(nodes, tokens, i);
        Node node;
        node.kind = Node::Kind::Interp;
        node.slot = slot_of(next->text);
        add_unique(used, node.slot);
        std::uint8_t& use = single_use_depth_[node.slot];
        use = use == kUnused ? static_cast<std::uint8_t>(depth_) : kMultiUse;
        nodes.push_back(std::move(node));
        i += 2;
      } else if (token.is_punct('#') && next && next->is_group(Delimiter::Parenthesis)) {
        end_run_before_marker(nodes, tokens, i);
        i = compile_repetition(tokens, i, nodes, used);
      } else if (token.is_group() && interpolates(token.children)) {
        Node node;
        node.kind = Node::Kind::Group;
        node.delimiter = token.delimiter;
        node.children = compile(token.children, used);
        node.children_size_hint = size_hint(node.children);
        nodes.push_back(std::move(node));
        i += 1;
      } else {
        // A run of plain tokens (what ends it is never plain, so runs
        // never follow each other).
        std::size_t end = i + 1;
        while (end < tokens.size() && is_plain(tokens, end)) ++end;
        Node& run = nodes.emplace_back();
        run.run = &token;
        run.run_size = static_cast<std::uint32_t>(end - i);
        i = end;
      }
    }
    return nodes;
  }

 private:
  // At `#` `( ... )`: reads the `*` or `SEP *` after the group.
  std::size_t compile_repetition(TokenStream& tokens, std::size_t i, Vec<Node>& nodes,
                                 Vec<std::uint16_t>& used) {
    TokenTree& body = tokens[i + 1];
    Node node;
    node.kind = Node::Kind::Repeat;
    std::size_t after = i + 2;
    if (after < tokens.size() && tokens[after].is_punct('*')) {
      after += 1;
    } else if (after + 1 < tokens.size() && tokens[after].is_punct() &&
               tokens[after + 1].is_punct('*')) {
      tokens[after].spacing = Spacing::Alone;
      node.separator = &tokens[after];
      after += 2;
    } else {
      throw InternalError("template repetition `#(...)` must be followed by `*` or `SEP*`");
    }
    depth_ += 1;
    node.children = compile(body.children, node.slots);
    depth_ -= 1;
    for (std::uint16_t slot : node.slots) add_unique(used, slot);
    nodes.push_back(std::move(node));
    return after;
  }

  // A punctuation token written right before `#` is lexed as joint; what
  // follows is interpolated material, so it stands alone (as a separate
  // token of a token-based quote would).
  // A run before the marker at tokens[i] ends right before it.
  static void end_run_before_marker(const Vec<Node>& nodes, TokenStream& tokens, std::size_t i) {
    if (nodes.empty() || nodes.back().kind != Node::Kind::Run) return;
    TokenTree& last = tokens[i - 1];
    if (last.is_punct()) last.spacing = Spacing::Alone;
  }

  // Whether tokens[i] is copied as it is: neither a `#` marker nor a group
  // that interpolates.
  static bool is_plain(const TokenStream& tokens, std::size_t i) {
    const TokenTree& token = tokens[i];
    if (token.is_punct('#') && i + 1 < tokens.size() &&
        (tokens[i + 1].is_ident() || tokens[i + 1].is_group(Delimiter::Parenthesis))) {
      return false;
    }
    return !(token.is_group() && interpolates(token.children));
  }

  static bool interpolates(const TokenStream& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const TokenTree& token = tokens[i];
      if (token.is_punct('#') && i + 1 < tokens.size() &&
          (tokens[i + 1].is_ident() || tokens[i + 1].is_group(Delimiter::Parenthesis))) {
        return true;
      }
      if (token.is_group() && interpolates(token.children)) return true;
    }
    return false;
  }

  std::uint16_t slot_of(const std::string& name) {
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (names_[k] == name) return static_cast<std::uint16_t>(k);
    }
    names_.push_back(name);
    single_use_depth_.push_back(kUnused);
    return static_cast<std::uint16_t>(names_.size() - 1);
  }

  static void add_unique(Vec<std::uint16_t>& slots, std::uint16_t slot) {
    for (std::uint16_t s : slots) {
      if (s == slot) return;
    }
    slots.push_back(slot);
  }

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

void set_span(TokenTree& token, Span span) {
  token.span = span;
  for (TokenTree& child : token.children) set_span(child, span);
}

class Expander {
 public:
  Expander(const Vec<std::string>& names, View* views, Span span)
      : names_(names), views_(views), span_(span) {}

  void expand(const Vec<Node>& nodes, TokenStream& out) const {
    for (const Node& node : nodes) {
      switch (node.kind) {
        case Node::Kind::Run: {
          std::size_t first = out.size();
          out.insert(out.end(), node.run, node.run + node.run_size);
          if (span_ != kCallSite) {
            for (std::size_t i = first; i < out.size(); ++i) set_span(out[i], span_);
          }
          break;
        }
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
      if (i > 0 && node.separator) {
        TokenTree& separator = out.emplace_back(*node.separator);
        separator.span = span_;
      }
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
  TokenStream tokens;
  if (!lex_plain_template(text, tokens)) {
    auto lexed = lex_with_span(text, kCallSite);
    if (auto* error = syntax::get_if<ParseError>(&lexed)) {
      throw InternalError("template does not lex: " + error->message() + " in `" +
                          std::string(text) + "`");
    }
    tokens = syntax::get<TokenStream>(std::move(lexed));
  }
  Template::Compiled compiled;
  compiled.tokens = std::move(tokens);
  Vec<std::uint16_t> used;
  compiled.nodes =
      Compiler(compiled.names, compiled.single_use_depth).compile(compiled.tokens, used);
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
      if (bindings[b].name() == names[slot]) {
        found = &bindings[b];
        break;
      }
    }
    if (!found) throw InternalError("template name `" + names[slot] + "` has no binding");
    View& view = views[slot];
    view = View{};
    view.movable = consume && found->rvalue_ &&
                   compiled.single_use_depth[slot] == static_cast<std::uint8_t>(found->depth());
    switch (found->kind_) {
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
  Expander(names, views, span).expand(compiled.nodes, out);
}

}  // namespace quarm::syntax
