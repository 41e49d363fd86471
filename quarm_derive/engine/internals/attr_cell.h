// Cells that collect one attribute value each while a node's attributes are
// read, and report a keyword given twice.
//
// Everything that does not depend on the value type (remembering where a
// value came from, reporting a duplicate) lives in CellState, compiled once;
// the templates only store the value.
#pragma once

#include <utility>

#include "base/optional.h"
#include "base/vec.h"
#include "internals/ctxt.h"
#include "internals/symbol.h"
#include "syntax/ast.h"

namespace quarm::internals {

class Item;  // attr_read.h

// A reader of one keyword's value: (cx, attr_name, item) -> optional value.
template <class T>
using ValueParser = Optional<T> (*)(const Ctxt& cx, Symbol attr_name, const Item& item);

// The first and last span of what a keyword occurrence prints as: all a
// diagnostic spanned by it needs.
struct SpanRange {
  syntax::Span start = syntax::kCallSite;
  syntax::Span end = syntax::kCallSite;
};
SpanRange span_range_of(const syntax::Path& occurrence);

// The keyword of a cell and where its value was set.
class CellState {
 public:
  CellState(const Ctxt& cx, Symbol name) noexcept : cx_(&cx), name_(name) {}

  // True when a value given at `occurrence` is to be stored: when the cell
  // holds none yet (`taken` false). Otherwise reports the duplicate there.
  bool claim(const syntax::Path& occurrence, bool taken);
  // Reports "duplicate quarm attribute" spanned by `at`.
  void report_duplicate(SpanRange at) const;
  // Where the stored value came from (the call site for set_if_none).
  SpanRange where() const { return where_; }
  const Ctxt& cx() const { return *cx_; }
  Symbol name() const { return name_; }

 private:
  const Ctxt* cx_;
  Symbol name_;
  SpanRange where_;
};

// A single-valued cell; a second value is reported at its occurrence and
// dropped.
template <class T>
class Attr {
 public:
  static Attr none(const Ctxt& cx, Symbol name) noexcept { return Attr(cx, name); }

  void set(const syntax::Path& occurrence, T value) {
    if (state_.claim(occurrence, value_.has_value())) value_ = std::move(value);
  }

  void set_opt(const syntax::Path& occurrence, Optional<T> value) {
    if (value) set(occurrence, std::move(*value));
  }

  void set_if_none(T value) {
    if (!value_) value_ = std::move(value);
  }

  const Optional<T>& get() const { return value_; }
  Optional<T> take() { return std::move(value_); }
  // Where the value was given; meaningful while get() holds one.
  SpanRange where() const { return state_.where(); }

 private:
  Attr(const Ctxt& cx, Symbol name) noexcept : state_(cx, name) {}

  CellState state_;
  Optional<T> value_;
};

// A single-valued cell that stores straight into a member of the record
// being built, so that nothing is moved when the record is complete.
template <class T>
class AttrInto {
 public:
  AttrInto(const Ctxt& cx, Symbol name, Optional<T>& slot) noexcept
      : state_(cx, name), slot_(&slot) {}

  void set(const syntax::Path& occurrence, T value) {
    if (state_.claim(occurrence, slot_->has_value())) *slot_ = std::move(value);
  }

  void set_opt(const syntax::Path& occurrence, Optional<T> value) {
    if (value) set(occurrence, std::move(*value));
  }

  void set_if_none(T value) {
    if (!*slot_) *slot_ = std::move(value);
  }

  // Stores what `parse` reads from `item` for the cell's keyword, if
  // anything. Keeps the parsed temporary out of the callers.
  void set_parsed(const syntax::Path& occurrence, ValueParser<T> parse, const Item& item) {
    set_opt(occurrence, parse(state_.cx(), state_.name(), item));
  }

 private:
  CellState state_;
  Optional<T>* slot_;
};

// A flag: set once, true when set.
class BoolAttr {
 public:
  static BoolAttr none(const Ctxt& cx, Symbol name) noexcept { return BoolAttr(cx, name); }

  void set_true(const syntax::Path& occurrence) {
    if (state_.claim(occurrence, value_)) value_ = true;
  }
  bool get() const { return value_; }
  // Where the flag was set; meaningful while get() is true.
  SpanRange where() const { return state_.where(); }

 private:
  BoolAttr(const Ctxt& cx, Symbol name) noexcept : state_(cx, name) {}

  CellState state_;
  bool value_ = false;
};

// A multi-valued cell: keeps every value in arrival order, and remembers
// where the second one came from for at_most_one().
template <class T>
class VecAttr {
 public:
  static VecAttr none(const Ctxt& cx, Symbol name) noexcept { return VecAttr(cx, name); }

  void insert(const syntax::Path& occurrence, T value) {
    if (values_.size() == 1) second_ = span_range_of(occurrence);
    values_.push_back(std::move(value));
  }

  Optional<T> at_most_one() const {
    if (values_.size() > 1) {
      state_.report_duplicate(second_);
      return kNone;
    }
    if (values_.empty()) return kNone;
    return values_.front();
  }

  const Vec<T>& get() const { return values_; }

 private:
  VecAttr(const Ctxt& cx, Symbol name) noexcept : state_(cx, name) {}

  CellState state_;
  SpanRange second_;
  Vec<T> values_;
};

}  // namespace quarm::internals
