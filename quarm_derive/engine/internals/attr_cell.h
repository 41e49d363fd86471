// Cells that collect one attribute value each while a node's attributes are
// read, and report a keyword given twice.
#pragma once

#include <string>
#include <utility>

#include "internals/ctxt.h"
#include "internals/symbol.h"
#include "optional.h"
#include "syntax/print.h"
#include "vec.h"

namespace quarm::internals {

inline std::string duplicate_message(Symbol name) {
  return "duplicate quarm attribute `" + std::string(name.text) + "`";
}

// The tokens an occurrence prints as (the keyword's path, usually).
template <class Node>
syntax::TokenStream occurrence_tokens(const Node& node) {
  return syntax::to_tokens(node);
}
inline syntax::TokenStream occurrence_tokens(const syntax::TokenStream& tokens) {
  return tokens;
}

// A single-valued cell; a second value is reported at its occurrence and
// dropped.
template <class T>
class Attr {
 public:
  static Attr none(const Ctxt& cx, Symbol name) { return Attr(cx, name); }

  template <class Occurrence>
  void set(const Occurrence& occurrence, T value) {
    syntax::TokenStream tokens = occurrence_tokens(occurrence);
    if (value_) {
      cx_->error_spanned_by_tokens(tokens, duplicate_message(name_));
      return;
    }
    tokens_ = std::move(tokens);
    value_ = std::move(value);
  }

  template <class Occurrence>
  void set_opt(const Occurrence& occurrence, Optional<T> value) {
    if (value) set(occurrence, std::move(*value));
  }

  void set_if_none(T value) {
    if (!value_) value_ = std::move(value);
  }

  const Optional<T>& get() const { return value_; }
  Optional<T> take() { return std::move(value_); }

  Optional<std::pair<syntax::TokenStream, T>> get_with_tokens() const {
    if (!value_) return kNone;
    return std::pair<syntax::TokenStream, T>{tokens_, *value_};
  }

 private:
  Attr(const Ctxt& cx, Symbol name) : cx_(&cx), name_(name) {}

  const Ctxt* cx_;
  Symbol name_;
  syntax::TokenStream tokens_;
  Optional<T> value_;
};

struct Unit {};

// A flag: set once, true when set.
class BoolAttr {
 public:
  static BoolAttr none(const Ctxt& cx, Symbol name) { return BoolAttr(cx, name); }

  template <class Occurrence>
  void set_true(const Occurrence& occurrence) {
    cell_.set(occurrence, Unit{});
  }
  bool get() const { return cell_.get().has_value(); }
  Optional<syntax::TokenStream> get_tokens() const {
    auto with_tokens = cell_.get_with_tokens();
    if (!with_tokens) return kNone;
    return std::move(with_tokens->first);
  }

 private:
  BoolAttr(const Ctxt& cx, Symbol name) : cell_(Attr<Unit>::none(cx, name)) {}
  Attr<Unit> cell_;
};

// A multi-valued cell: keeps every value in arrival order, and remembers
// where the second one came from for at_most_one().
template <class T>
class VecAttr {
 public:
  static VecAttr none(const Ctxt& cx, Symbol name) { return VecAttr(cx, name); }

  template <class Occurrence>
  void insert(const Occurrence& occurrence, T value) {
    if (values_.size() == 1) second_tokens_ = occurrence_tokens(occurrence);
    values_.push_back(std::move(value));
  }

  Optional<T> at_most_one() const {
    if (values_.size() > 1) {
      cx_->error_spanned_by_tokens(second_tokens_, duplicate_message(name_));
      return kNone;
    }
    if (values_.empty()) return kNone;
    return values_.front();
  }

  const Vec<T>& get() const { return values_; }

 private:
  VecAttr(const Ctxt& cx, Symbol name) : cx_(&cx), name_(name) {}

  const Ctxt* cx_;
  Symbol name_;
  syntax::TokenStream second_tokens_;
  Vec<T> values_;
};

}  // namespace quarm::internals
