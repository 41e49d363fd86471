// The compiled form of a template: one flat array of operations, made in
// one pass over the text (template_compiler.cpp) and walked by every
// expansion (quote.cpp). Texts view the template text, or, for text only
// the full lexer reads, the strings of its tokens, which the compiled form
// keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/vec.h"
#include "syntax/lex/token.h"
#include "syntax/quote/quote.h"

namespace quarm::syntax {

// One operation. The contents of a group and the body of a repetition
// follow their operation directly and end before `end`, so a level is
// walked by jumping from an operation to its `end`. No default values: an
// operation is made all zero (a Leaf of nothing) and given its fields, with
// a few wide stores where default values would take one store each.
struct Template::Op {
  enum class Code : std::uint8_t {
    Leaf,    // an identifier, punctuation or literal of the text
    Group,   // a delimited group; its contents follow
    Interp,  // `#name`
    Repeat,  // `#( ... ) SEP *`; its body follows, then the separator leaf if any
  };
  const char* text;      // Leaf
  std::uint32_t length;  // Leaf: of the text
  std::uint32_t end;     // Group, Repeat: one past the contents or body
  // Group: top-level tokens its contents make besides interpolations and
  // repetitions (all of them when not `dynamic`).
  std::uint32_t fixed;
  std::uint16_t slot;        // Interp: index into Compiled::names; Repeat: first of its names
  std::uint16_t slot_count;  // Repeat: in Compiled::repeat_slots, from `slot`
  Code code;
  TokenKind kind;       // Leaf
  Spacing spacing;      // Leaf
  bool raw;             // Leaf
  Delimiter delimiter;  // Group
  bool dynamic;         // Group: an interpolation or repetition among its direct contents
  bool separated;       // Repeat: the leaf at `end` separates repetitions
};

// Marks a name used more than once.
inline constexpr std::uint8_t kMultiUse = 0xFF;

// A name the template interpolates. `single_use_depth`: whether each value
// it is bound to reaches the output at most once (one use, at the
// repetition depth of its binding), so a temporary can be moved there
// instead of copied: kMultiUse, or the depth of the one use.
struct TemplateName {
  std::string_view text;
  std::uint8_t single_use_depth;
};

// A list that keeps its first `N` values in itself and the rest on the
// heap, so that the few names of most templates take no allocation of
// their own. It stays where it is made.
template <class T, std::size_t N>
class InlineList {
 public:
  InlineList() = default;
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return i < N ? inline_[i] : heap_[i - N]; }
  T& operator[](std::size_t i) { return i < N ? inline_[i] : heap_[i - N]; }
  void push_back(const T& value) {
    if (size_ < N) {
      inline_[size_] = value;
    } else {
      heap_.push_back(value);
    }
    ++size_;
  }
  void clear() {
    heap_.clear();
    size_ = 0;
  }

 private:
  T inline_[N] = {};
  Vec<T> heap_;
  std::size_t size_ = 0;
};

struct Template::Compiled {
  Vec<Op> ops;
  // Per repetition: every name its body uses, nested repetitions too.
  InlineList<std::uint16_t, 16> repeat_slots;
  InlineList<TemplateName, 8> names;  // operations refer to them by index
  TokenStream fully_lexed;            // text outside the plain subset: owns the texts leaves view
  std::string own_text;               // a copy of text not known to end in NUL, which leaves view
  // The top level, as for a group.
  std::uint32_t top_fixed = 0;
  bool top_dynamic = false;
};

// Compiles `text` into `out` (fresh); throws InternalError for text that is
// not a well-formed template. `nul_terminated`: a NUL byte follows the text
// (as it follows a literal), so the scan can view it in place. `out` must
// stay where it is: leaves may view the strings it owns.
void compile_template(std::string_view text, bool nul_terminated, Template::Compiled& out);

}  // namespace quarm::syntax
