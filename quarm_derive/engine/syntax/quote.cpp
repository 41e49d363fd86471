// Template: compiling template text into a node tree once, expanding it with
// bindings many times.
#include "syntax/quote.h"

#include <iterator>
#include <optional>
#include <utility>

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
  Vec<Node> children;                     // Group, Repeat
  std::uint16_t slot = 0;                 // Interp: index into Template::names_
  Vec<std::uint16_t> slots;               // Repeat: every name used in the body, nested too
  std::optional<TokenTree> separator;     // Repeat
  std::size_t children_size_hint = 0;     // Group: top-level tokens the children produce at least
};

namespace {

// Top-level tokens a node list produces, counting each interpolation and
// repetition as one: enough to reserve most of the output at once.
std::size_t size_hint(const Vec<Template::Node>& nodes) {
  std::size_t n = 0;
  for (const Template::Node& node : nodes) {
    n += node.kind == Template::Node::Kind::Run ? node.run.size() : 1;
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

  // Compiles one level of tokens, moving them into the nodes; `used`
  // collects the slots interpolated in it.
  Vec<Node> compile(TokenStream& tokens, Vec<std::uint16_t>& used) {
    Vec<Node> nodes;
    std::size_t i = 0;
    while (i < tokens.size()) {
      TokenTree& token = tokens[i];
      const TokenTree* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      if (token.is_punct('#') && next && next->is_ident()) {
        end_run_before_marker(nodes);
        Node node;
        node.kind = Node::Kind::Interp;
        node.slot = slot_of(next->text);
        add_unique(used, node.slot);
        std::uint8_t& use = single_use_depth_[node.slot];
        use = use == kUnused ? static_cast<std::uint8_t>(depth_) : kMultiUse;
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
        node.children_size_hint = size_hint(node.children);
        nodes.push_back(std::move(node));
        i += 1;
      } else {
        // A run of plain tokens, moved over at once.
        std::size_t end = i + 1;
        while (end < tokens.size() && is_plain(tokens, end)) ++end;
        if (nodes.empty() || nodes.back().kind != Node::Kind::Run) nodes.emplace_back();
        TokenStream& run = nodes.back().run;
        run.insert(run.end(),
                   std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(i)),
                   std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(end)));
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
      TokenTree separator = std::move(tokens[after]);
      separator.spacing = Spacing::Alone;
      node.separator = std::move(separator);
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
  static void end_run_before_marker(Vec<Node>& nodes) {
    if (nodes.empty() || nodes.back().kind != Node::Kind::Run) return;
    TokenTree& last = nodes.back().run.back();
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

// What a name stands for at the current repetition depth: exactly one of
// the three pointers is set. `movable`: the values are owned by a temporary
// binding and reach the output once, so they may be moved there.
struct View {
  const TokenStream* scalar = nullptr;
  const Binding::List* list = nullptr;
  const Binding::NestedList* nested = nullptr;
  bool movable = false;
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
          out.insert(out.end(), node.run.begin(), node.run.end());
          if (span_ != kCallSite) {
            for (std::size_t i = first; i < out.size(); ++i) set_span(out[i], span_);
          }
          break;
        }
        case Node::Kind::Group: {
          TokenTree group;
          group.kind = TokenKind::Group;
          group.delimiter = node.delimiter;
          group.span = span_;
          group.children.reserve(node.children_size_hint);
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
          if (view.movable) {
            auto& owned = const_cast<TokenStream&>(*view.scalar);  // a mutable member
            if (out.empty()) {
              out = std::move(owned);
            } else {
              out.insert(out.end(), std::make_move_iterator(owned.begin()),
                         std::make_move_iterator(owned.end()));
            }
          } else {
            out.insert(out.end(), view.scalar->begin(), view.scalar->end());
          }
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
    Vec<std::pair<std::uint16_t, View>> drivers;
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
        views_[slot] = outer.list ? View{&(*outer.list)[i], nullptr, nullptr, outer.movable}
                                  : View{nullptr, &(*outer.nested)[i], nullptr, outer.movable};
      }
      expand(node.children, out);
    }
    for (const auto& [slot, outer] : drivers) views_[slot] = outer;
  }

  const Vec<std::string>& names_;
  View* views_;
  Span span_;
};

}  // namespace

// ---- Template --------------------------------------------------------------

// Templates are lexed on first use, so this is on the path of every first
// derive: the plain subset templates are written in takes a fast lexer, and
// anything else the full one.
Template::Template(TemplateText text) {
  TokenStream tokens;
  if (!lex_plain_template(text.text(), tokens)) {
    auto lexed = lex_with_span(text.text(), kCallSite);
    if (auto* error = syntax::get_if<ParseError>(&lexed)) {
      throw InternalError("template does not lex: " + error->message() + " in `" +
                          std::string(text.text()) + "`");
    }
    tokens = syntax::get<TokenStream>(std::move(lexed));
  }
  Vec<std::uint16_t> used;
  nodes_ = Compiler(names_, single_use_depth_).compile(tokens, used);
  size_hint_ = size_hint(nodes_);
}

Template::~Template() = default;
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;

TokenStream Template::expand(std::initializer_list<Binding> bindings, Span span) const {
  TokenStream out;
  expand_bindings(out, bindings.begin(), bindings.size(), span, /*consume=*/true);
  return out;
}

TokenStream Template::expand(const Vec<Binding>& bindings, Span span) const {
  TokenStream out;
  expand_bindings(out, bindings.data(), bindings.size(), span, /*consume=*/false);
  return out;
}

void Template::expand_into(TokenStream& out, const Binding* bindings, std::size_t count,
                           Span span) const {
  expand_bindings(out, bindings, count, span, /*consume=*/false);
}

void Template::expand_bindings(TokenStream& out, const Binding* bindings, std::size_t count,
                               Span span, bool consume) const {
  constexpr std::size_t kInlineViews = 16;
  View inline_views[kInlineViews];
  Vec<View> heap_views;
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
    bool owned = !found->borrowed_tokens_ && !found->borrowed_list_ && !found->borrowed_nested_;
    bool movable =
        consume && owned && single_use_depth_[slot] == static_cast<std::uint8_t>(found->depth());
    switch (found->depth()) {
      case Binding::Depth::Scalar:
        views[slot] = View{&found->tokens(), nullptr, nullptr, movable};
        break;
      case Binding::Depth::List:
        views[slot] = View{nullptr, &found->list(), nullptr, movable};
        break;
      case Binding::Depth::NestedList:
        views[slot] = View{nullptr, nullptr, &found->nested(), movable};
        break;
    }
  }
  out.reserve(out.size() + size_hint_);
  Expander(names_, views, span).expand(nodes_, out);
}

}  // namespace quarm::syntax
