// Template: compiling template text into a node tree once, expanding it with
// bindings many times.
#include "syntax/quote.h"

#include <optional>
#include <utility>
#include <variant>

#include "internal_error.h"
#include "syntax/lexer.h"

namespace quarm::syntax {

// ---- Bindings --------------------------------------------------------------

Binding::Binding(std::string_view name, const TokenStream& tokens)
    : name_(name), borrowed_tokens_(&tokens) {}
Binding::Binding(std::string_view name, TokenStream&& tokens)
    : name_(name), tokens_(std::move(tokens)) {}
Binding::Binding(std::string_view name, TokenTree token) : name_(name) {
  tokens_.push_back(std::move(token));
}
Binding::Binding(std::string_view name, const List& list)
    : name_(name), depth_(Depth::List), borrowed_list_(&list) {}
Binding::Binding(std::string_view name, List&& list)
    : name_(name), depth_(Depth::List), list_(std::move(list)) {}
Binding::Binding(std::string_view name, const NestedList& nested)
    : name_(name), depth_(Depth::NestedList), borrowed_nested_(&nested) {}
Binding::Binding(std::string_view name, NestedList&& nested)
    : name_(name), depth_(Depth::NestedList), nested_(std::move(nested)) {}

// ---- The compiled form -----------------------------------------------------

struct Template::Node {
  enum class Kind : std::uint8_t {
    Run,     // plain tokens (groups without interpolation included), copied as they are
    Group,   // a delimited group whose contents interpolate
    Interp,  // `#name`
    Repeat,  // `#( ... ) SEP *`
  };
  Kind kind = Kind::Run;
  TokenStream run;                        // Run
  Delimiter delimiter = Delimiter::None;  // Group
  std::vector<Node> children;             // Group, Repeat
  std::uint16_t slot = 0;                 // Interp: index into Template::names_
  std::vector<std::uint16_t> slots;       // Repeat: every name used in the body, nested too
  std::optional<TokenTree> separator;     // Repeat
};

namespace {

using Node = Template::Node;

class Compiler {
 public:
  explicit Compiler(std::vector<std::string>& names) : names_(names) {}

  // Compiles one level of tokens; `used` collects the slots interpolated in it.
  std::vector<Node> compile(const TokenStream& tokens, std::vector<std::uint16_t>& used) {
    std::vector<Node> nodes;
    std::size_t i = 0;
    while (i < tokens.size()) {
      const TokenTree& token = tokens[i];
      const TokenTree* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (token.is_punct('#') && next && next->is_ident()) {
        end_run_before_marker(nodes);
        Node node;
        node.kind = Node::Kind::Interp;
        node.slot = slot_of(next->text);
        add_unique(used, node.slot);
        nodes.push_back(std::move(node));
        i += 2;
      } else if (token.is_punct('#') && next && next->is_group(Delimiter::Parenthesis)) {
        end_run_before_marker(nodes);
        i = compile_repetition(tokens, i, nodes, used);
      } else if (token.is_group() && interpolates(token.children)) {
        Node node;
        node.kind = Node::Kind::Group;
        node.delimiter = token.delimiter;
        node.children = compile(token.children, used);
        nodes.push_back(std::move(node));
        i += 1;
      } else {
        if (nodes.empty() || nodes.back().kind != Node::Kind::Run) nodes.emplace_back();
        nodes.back().run.push_back(token);
        i += 1;
      }
    }
    return nodes;
  }

 private:
  // At `#` `( ... )`: reads the `*` or `SEP *` after the group.
  std::size_t compile_repetition(const TokenStream& tokens, std::size_t i, std::vector<Node>& nodes,
                                 std::vector<std::uint16_t>& used) {
    const TokenTree& body = tokens[i + 1];
    Node node;
    node.kind = Node::Kind::Repeat;
    std::size_t after = i + 2;
    if (after < tokens.size() && tokens[after].is_punct('*')) {
      after += 1;
    } else if (after + 1 < tokens.size() && tokens[after].is_punct() &&
               tokens[after + 1].is_punct('*')) {
      TokenTree separator = tokens[after];
      separator.spacing = Spacing::Alone;
      node.separator = std::move(separator);
      after += 2;
    } else {
      throw InternalError("template repetition `#(...)` must be followed by `*` or `SEP*`");
    }
    node.children = compile(body.children, node.slots);
    for (std::uint16_t slot : node.slots) add_unique(used, slot);
    nodes.push_back(std::move(node));
    return after;
  }

  // A punctuation token written right before `#` is lexed as joint; what
  // follows is interpolated material, so it stands alone (as a separate
  // token of a token-based quote would).
  static void end_run_before_marker(std::vector<Node>& nodes) {
    if (nodes.empty() || nodes.back().kind != Node::Kind::Run) return;
    TokenTree& last = nodes.back().run.back();
    if (last.is_punct()) last.spacing = Spacing::Alone;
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
    return static_cast<std::uint16_t>(names_.size() - 1);
  }

  static void add_unique(std::vector<std::uint16_t>& slots, std::uint16_t slot) {
    for (std::uint16_t s : slots) {
      if (s == slot) return;
    }
    slots.push_back(slot);
  }

  std::vector<std::string>& names_;
};

// What a name stands for at the current repetition depth: exactly one of
// the three pointers is set.
struct View {
  const TokenStream* scalar = nullptr;
  const Binding::List* list = nullptr;
  const Binding::NestedList* nested = nullptr;
};

void set_span(TokenTree& token, Span span) {
  token.span = span;
  for (TokenTree& child : token.children) set_span(child, span);
}

class Expander {
 public:
  Expander(const std::vector<std::string>& names, View* views, Span span)
      : names_(names), views_(views), span_(span) {}

  void expand(const std::vector<Node>& nodes, TokenStream& out) const {
    for (const Node& node : nodes) {
      switch (node.kind) {
        case Node::Kind::Run:
          for (const TokenTree& token : node.run) {
            TokenTree& copy = out.emplace_back(token);
            if (span_ != kCallSite) set_span(copy, span_);
          }
          break;
        case Node::Kind::Group: {
          TokenTree group;
          group.kind = TokenKind::Group;
          group.delimiter = node.delimiter;
          group.span = span_;
          expand(node.children, group.children);
          out.push_back(std::move(group));
          break;
        }
        case Node::Kind::Interp: {
          const View& view = views_[node.slot];
          if (!view.scalar) {
            throw InternalError("template name `" + names_[node.slot] +
                                "` is a list here; use it inside a repetition");
          }
          out.insert(out.end(), view.scalar->begin(), view.scalar->end());
          break;
        }
        case Node::Kind::Repeat:
          repeat(node, out);
          break;
      }
    }
  }

 private:
  void repeat(const Node& node, TokenStream& out) const {
    // The drivers are the names that are still lists at this depth.
    std::vector<std::pair<std::uint16_t, View>> drivers;
    std::optional<std::size_t> count;
    for (std::uint16_t slot : node.slots) {
      const View& view = views_[slot];
      if (view.scalar) continue;
      std::size_t n = view.list ? view.list->size() : view.nested->size();
      if (count && *count != n) {
        throw InternalError("template repetition over lists of unequal length (`" + names_[slot] +
                            "`)");
      }
      count = n;
      drivers.emplace_back(slot, view);
    }
    if (!count) throw InternalError("template repetition uses no list binding");
    for (std::size_t i = 0; i < *count; ++i) {
      if (i > 0 && node.separator) {
        TokenTree& separator = out.emplace_back(*node.separator);
        separator.span = span_;
      }
      for (const auto& [slot, outer] : drivers) {
        views_[slot] = outer.list ? View{&(*outer.list)[i], nullptr, nullptr}
                                  : View{nullptr, &(*outer.nested)[i], nullptr};
      }
      expand(node.children, out);
    }
    for (const auto& [slot, outer] : drivers) views_[slot] = outer;
  }

  const std::vector<std::string>& names_;
  View* views_;
  Span span_;
};

}  // namespace

// ---- Template --------------------------------------------------------------

Template::Template(TemplateText text) {
  auto lexed = lex_with_span(text.text(), kCallSite);
  if (auto* error = std::get_if<ParseError>(&lexed)) {
    throw InternalError("template does not lex: " + error->message() + " in `" +
                        std::string(text.text()) + "`");
  }
  std::vector<std::uint16_t> used;
  nodes_ = Compiler(names_).compile(std::get<TokenStream>(lexed), used);
}

Template::~Template() = default;
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;

TokenStream Template::expand(std::initializer_list<Binding> bindings, Span span) const {
  TokenStream out;
  expand_into(out, bindings.begin(), bindings.size(), span);
  return out;
}

TokenStream Template::expand(const std::vector<Binding>& bindings, Span span) const {
  TokenStream out;
  expand_into(out, bindings.data(), bindings.size(), span);
  return out;
}

void Template::expand_into(TokenStream& out, const Binding* bindings, std::size_t count,
                           Span span) const {
  constexpr std::size_t kInlineViews = 16;
  View inline_views[kInlineViews];
  std::vector<View> heap_views;
  View* views = inline_views;
  if (names_.size() > kInlineViews) {
    heap_views.resize(names_.size());
    views = heap_views.data();
  }
  for (std::size_t slot = 0; slot < names_.size(); ++slot) {
    const Binding* found = nullptr;
    for (std::size_t b = 0; b < count; ++b) {
      if (bindings[b].name() == names_[slot]) {
        found = &bindings[b];
        break;
      }
    }
    if (!found) throw InternalError("template name `" + names_[slot] + "` has no binding");
    switch (found->depth()) {
      case Binding::Depth::Scalar:
        views[slot] = View{&found->tokens(), nullptr, nullptr};
        break;
      case Binding::Depth::List:
        views[slot] = View{nullptr, &found->list(), nullptr};
        break;
      case Binding::Depth::NestedList:
        views[slot] = View{nullptr, nullptr, &found->nested()};
        break;
    }
  }
  Expander(names_, views, span).expand(nodes_, out);
}

}  // namespace quarm::syntax
