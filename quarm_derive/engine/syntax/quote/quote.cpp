// Template: compiled once (template_compiler.cpp), expanded with bindings
// many times by walking its flat operations.
#include "syntax/quote/quote.h"

#include <cstddef>
#include <string>
#include <utility>

#include "base/internal_error.h"
#include "base/optional.h"
#include "syntax/quote/compiled.h"

namespace quarm::syntax {
namespace {

using Op = Template::Op;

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
// call that reach the output once, so they may be moved there. No default
// values: the arrays of them on the stack are filled as they are used.
struct View {
  const TokenTree* token;
  const TokenStream* tokens;
  const Binding::List* list;
  const Binding::NestedList* nested;
  bool movable;

  bool is_scalar() const { return token || tokens; }
};

// The names of a repetition that are still lists at its depth, and how
// often it repeats; on the stack, as repetitions are expanded often and use
// few names.
class RepeatDrivers {
 public:
  struct Driver {
    std::uint16_t slot;
    View outer;
  };

  RepeatDrivers(const Template::Compiled& compiled, const Op& op, const View* views) {
    if (op.slot_count > kInline) {
      heap_.resize(op.slot_count);
      drivers_ = heap_.data();
    }
    for (std::size_t k = 0; k < op.slot_count; ++k) {
      const std::uint16_t slot = compiled.repeat_slots[op.slot + k];
      const View& view = views[slot];
      if (view.is_scalar()) continue;
      const std::size_t n = view.list ? view.list->size() : view.nested->size();
      if (count_ && *count_ != n && !unequal_) unequal_ = slot;
      count_ = n;
      drivers_[size_++] = Driver{slot, view};
    }
  }

  // Throws for a repetition that cannot expand (see Template::expand).
  void check(const Template::Compiled& compiled) const {
    if (unequal_) {
      throw InternalError("template repetition over lists of unequal length (`" +
                          std::string(compiled.names[*unequal_].text) + "`)");
    }
    if (!count_) throw InternalError("template repetition uses no list binding");
  }
  // Whether the repetition can expand; how often it repeats.
  bool valid() const { return count_ && !unequal_; }
  std::size_t count() const { return *count_; }

  // Points every driver at its element `i`.
  void step(View* views, std::size_t i) const {
    for (std::size_t d = 0; d < size_; ++d) {
      const View& outer = drivers_[d].outer;
      views[drivers_[d].slot] =
          outer.list ? View{nullptr, &(*outer.list)[i], nullptr, nullptr, outer.movable}
                     : View{nullptr, nullptr, &(*outer.nested)[i], nullptr, outer.movable};
    }
  }
  void restore(View* views) const {
    for (std::size_t d = 0; d < size_; ++d) views[drivers_[d].slot] = drivers_[d].outer;
  }

 private:
  static constexpr std::size_t kInline = 8;
  Driver inline_[kInline];
  Vec<Driver> heap_;
  Driver* drivers_ = inline_;
  std::size_t size_ = 0;
  Optional<std::size_t> count_;
  Optional<std::uint16_t> unequal_;
};

class Expander {
 public:
  Expander(const Template::Compiled& compiled, View* views, Span span)
      : compiled_(compiled), ops_(compiled.ops.data()), views_(views), span_(span) {}

  // Appends the tokens of the operations [begin, end), one level, to `out`.
  void expand(std::size_t begin, std::size_t end, TokenStream& out) const {
    for (std::size_t i = begin; i < end;) {
      const Op& op = ops_[i];
      switch (op.code) {
        case Op::Code::Leaf:
          build_leaf(op, out);
          i += 1;
          break;
        case Op::Code::Group: {
          // Built in place: expanding the contents never touches `out`.
          TokenTree& group = out.emplace_back();
          group.kind = TokenKind::Group;
          group.delimiter = op.delimiter;
          group.span = span_;
          group.children.reserve(op.dynamic ? measure(i + 1, op.end) : op.fixed);
          expand(i + 1, op.end, group.children);
          i = op.end;
          break;
        }
        case Op::Code::Interp:
          interpolate(op.slot, out);
          i += 1;
          break;
        case Op::Code::Repeat:
          repeat(i, out);
          i = op.end + (op.separated ? 1 : 0);
          break;
      }
    }
  }

  // The top-level tokens the operations [begin, end) make, so that each
  // stream is allocated once at its final size. Misuse counts as nothing
  // here: expanding throws for it.
  std::size_t measure(std::size_t begin, std::size_t end) const {
    std::size_t n = 0;
    for (std::size_t i = begin; i < end;) {
      const Op& op = ops_[i];
      switch (op.code) {
        case Op::Code::Leaf:
          n += 1;
          i += 1;
          break;
        case Op::Code::Group:
          n += 1;
          i = op.end;
          break;
        case Op::Code::Interp: {
          const View& view = views_[op.slot];
          n += view.token ? 1 : view.tokens ? view.tokens->size() : 0;
          i += 1;
          break;
        }
        case Op::Code::Repeat: {
          const RepeatDrivers drivers(compiled_, op, views_);
          if (drivers.valid()) {
            for (std::size_t k = 0; k < drivers.count(); ++k) {
              drivers.step(views_, k);
              n += measure(i + 1, op.end) + (k > 0 && op.separated ? 1 : 0);
            }
            drivers.restore(views_);
          }
          i = op.end + (op.separated ? 1 : 0);
          break;
        }
      }
    }
    return n;
  }

 private:
  void build_leaf(const Op& op, TokenStream& out) const {
    TokenTree& leaf = out.emplace_back(op.kind, std::string_view(op.text, op.length), op.spacing);
    leaf.raw = op.raw;
    leaf.span = span_;
  }

  void interpolate(std::uint16_t slot, TokenStream& out) const {
    const View& view = views_[slot];
    if (!view.is_scalar()) {
      throw InternalError("template name `" + std::string(compiled_.names[slot].text) +
                          "` is a list here; use it inside a repetition");
    }
    // A movable value is an rvalue the caller handed over for this call.
    if (view.token) {
      if (view.movable) {
        out.push_back(std::move(const_cast<TokenTree&>(*view.token)));
      } else {
        out.push_back(*view.token);
      }
      return;
    }
    if (!view.movable) {
      out.insert(out.end(), view.tokens->begin(), view.tokens->end());
      return;
    }
    auto& owned = const_cast<TokenStream&>(*view.tokens);
    // Taking the whole stream saves moving its tokens where its storage is
    // as large as the room made for the output.
    if (out.empty() && owned.capacity() >= out.capacity()) {
      out = std::move(owned);
    } else {
      out.insert(out.end(), MovingPosition{owned.begin()}, MovingPosition{owned.end()});
    }
  }

  void repeat(std::size_t at, TokenStream& out) const {
    const Op& op = ops_[at];
    const RepeatDrivers drivers(compiled_, op, views_);
    drivers.check(compiled_);
    for (std::size_t k = 0; k < drivers.count(); ++k) {
      if (k > 0 && op.separated) build_leaf(ops_[op.end], out);
      drivers.step(views_, k);
      expand(at + 1, op.end, out);
    }
    drivers.restore(views_);
  }

  const Template::Compiled& compiled_;
  const Op* ops_;
  View* views_;
  Span span_;
};

// Whether the NUL-terminated `name` equals `text` (inlined: it runs for
// every pair of a template name and a binding until they match).
[[gnu::always_inline]] inline bool names_equal(const char* name, std::string_view text) {
  for (char c : text) {
    if (*name++ != c) return false;
  }
  return *name == '\0';
}

}  // namespace

// ---- Template --------------------------------------------------------------

void Template::validate(TemplateText text) {
  Compiled compiled;
  compile_template(text.text(), text.nul_terminated(), compiled);
}

// The first expansion compiles the text and publishes the result with a
// compare-exchange; threads that race compile their own copy, and the
// losers free theirs and take the winner's. The acquire loads pair with the
// release of the exchange, so whoever sees the pointer sees the compiled
// form. (GCC and Clang builtins: <atomic> would cost every unit that
// includes this header, and std::atomic_ref the whole of <atomic> here.)
const Template::Compiled& Template::compiled() const {
  if (const Compiled* done = __atomic_load_n(&compiled_, __ATOMIC_ACQUIRE)) return *done;
  Compiled* fresh = new Compiled;
  try {
    compile_template(text_, nul_terminated_, *fresh);
  } catch (...) {
    delete fresh;
    throw;
  }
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
  const auto& names = compiled.names;
  constexpr std::size_t kInlineViews = 16;
  View inline_views[kInlineViews];
  Vec<View> heap_views;
  View* views = inline_views;
  if (names.size() > kInlineViews) {
    heap_views.resize(names.size());
    views = heap_views.data();
  }
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    const TemplateName& name = names[slot];
    const Binding* found = nullptr;
    for (std::size_t b = 0; b < count; ++b) {
      if (names_equal(bindings[b].name_, name.text)) {
        found = &bindings[b];
        break;
      }
    }
    if (!found) {
      throw InternalError("template name `" + std::string(name.text) + "` has no binding");
    }
    View& view = views[slot];
    view = View{};
    view.movable = consume && found->rvalue() &&
                   name.single_use_depth == static_cast<std::uint8_t>(found->depth());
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
  const Expander expander(compiled, views, span);
  const std::size_t ops = compiled.ops.size();
  out.reserve(out.size() + (compiled.top_dynamic ? expander.measure(0, ops) : compiled.top_fixed));
  expander.expand(0, ops, out);
}

}  // namespace quarm::syntax
