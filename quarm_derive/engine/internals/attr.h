// Attribute records of the container, its variants and its fields, with the
// value types they use. Built by the readers in attr_container.cpp,
// attr_variant.cpp and attr_field.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "base/optional.h"
#include "base/vec.h"
#include "internals/case.h"
#include "internals/ctxt.h"
#include "syntax/ast.h"

namespace quarm::internals {

// A set kept as a sorted Vec without duplicates: iteration is in ascending
// order of `Less`, lookup a binary search. Of equivalent elements the first
// inserted stays. New elements wait in a short unsorted list that is merged
// in once it holds about the square root of the set's size, so n inserts in
// any order cost O(n sqrt n) element moves, not the O(n^2) of inserting each
// in place (a type may name thousands of lifetimes). A whole list (the
// aliases a user writes) is sorted at once.
template <class T, class Less>
class SortedSet {
 public:
  SortedSet() = default;
  // The elements of [first, last); of equal ones the first. Implicit, so
  // `{first, last}` builds a set.
  SortedSet(const T* first, const T* last) : items_(first, last) { sort_keeping_first(items_); }

  // Adds `value` unless an equivalent one is there; the element (valid
  // until the next insert) and whether it was added.
  std::pair<const T*, bool> insert(const T& value) {
    const std::size_t index = lower_bound(value);
    if (index < items_.size() && !Less()(value, items_[index])) return {&items_[index], false};
    for (const T& waiting : pending_) {
      if (!Less()(value, waiting) && !Less()(waiting, value)) return {&waiting, false};
    }
    const T* added = &pending_.emplace_back(value);
    if (pending_.size() * pending_.size() > items_.size() + kPendingFloor) {
      merge_pending();
      return {&items_[lower_bound(value)], true};
    }
    return {added, true};
  }
  bool contains(const T& value) const {
    merge_pending();
    const std::size_t index = lower_bound(value);
    return index < items_.size() && !Less()(value, items_[index]);
  }

  bool empty() const { return items_.empty() && pending_.empty(); }
  std::size_t size() const { return items_.size() + pending_.size(); }
  const T* begin() const {
    merge_pending();
    return items_.begin();
  }
  const T* end() const {
    merge_pending();
    return items_.end();
  }

 private:
  // Below this many waiting elements squared, no merge: small sets stay a
  // plain list until they are read.
  static constexpr std::size_t kPendingFloor = 64;

  // Sorts the waiting elements (no two are equivalent, nor to a sorted one)
  // and merges them into the sorted ones.
  void merge_pending() const {
    if (pending_.empty()) return;
    Vec<T> waiting;
    waiting.swap(pending_);
    sort_keeping_first(waiting);
    Vec<T> merged;
    merged.reserve(items_.size() + waiting.size());
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < items_.size() && b < waiting.size()) {
      merged.push_back(std::move(Less()(waiting[b], items_[a]) ? waiting[b++] : items_[a++]));
    }
    while (a < items_.size()) merged.push_back(std::move(items_[a++]));
    while (b < waiting.size()) merged.push_back(std::move(waiting[b++]));
    items_.swap(merged);
  }

  // The index of the first element not less than `value`.
  std::size_t lower_bound(const T& value) const {
    std::size_t low = 0;
    std::size_t high = items_.size();
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (Less()(items_[middle], value)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  // Sorts the elements stably (a bottom-up merge sort: n log n whatever
  // their order), then drops each element equal to the one before it.
  static void sort_keeping_first(Vec<T>& items) {
    const std::size_t count = items.size();
    Vec<T> merged;
    merged.reserve(count);
    for (std::size_t width = 1; width < count; width *= 2) {
      merged.clear();
      for (std::size_t low = 0; low < count; low += 2 * width) {
        const std::size_t middle = low + width < count ? low + width : count;
        const std::size_t high = middle + width < count ? middle + width : count;
        std::size_t left = low;
        std::size_t right = middle;
        while (left < middle && right < high) {
          merged.push_back(
              std::move(Less()(items[right], items[left]) ? items[right++] : items[left++]));
        }
        while (left < middle) merged.push_back(std::move(items[left++]));
        while (right < high) merged.push_back(std::move(items[right++]));
      }
      items.swap(merged);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (kept > 0 && !Less()(items[kept - 1], items[i])) continue;
      if (kept != i) items[kept] = std::move(items[i]);
      ++kept;
    }
    while (items.size() > kept) items.pop_back();
  }

  // Mutable: reading the set first merges what waits (the set's value does
  // not change).
  mutable Vec<T> items_;
  mutable Vec<T> pending_;
};

struct StringLess {
  bool operator()(const std::string& a, const std::string& b) const { return a < b; }
};
using StringSet = SortedSet<std::string, StringLess>;

// Ordered set of lifetimes, compared by name.
struct LifetimeLess {
  bool operator()(const syntax::Lifetime& a, const syntax::Lifetime& b) const {
    return a.ident.name < b.ident.name;
  }
};
using LifetimeSet = SortedSet<syntax::Lifetime, LifetimeLess>;

class Name {
 public:
  Name() = default;
  Name(std::string serialize, bool serialize_explicit, std::string deserialize,
       bool deserialize_explicit, StringSet aliases);

  const std::string& serialize_name() const { return serialize_; }
  const std::string& deserialize_name() const { return deserialize_; }
  const StringSet& deserialize_aliases() const { return aliases_; }
  bool serialize_explicit() const { return serialize_explicit_; }
  bool deserialize_explicit() const { return deserialize_explicit_; }

  // Applies `rules` to names not given explicitly, then adds the deserialize
  // name to the alias set.
  void rename_by_rules(RenameAllRules rules, bool is_variant);

 private:
  std::string serialize_;
  bool serialize_explicit_ = false;
  std::string deserialize_;
  bool deserialize_explicit_ = false;
  StringSet aliases_;
};

struct Default {
  enum Kind { None, Default_, Path };
  Kind kind = None;
  Optional<syntax::ExprPath> path;  // Kind::Path

  bool is_none() const { return kind == None; }
};

struct TagType {
  enum Kind { External, Internal, Adjacent, None };
  Kind kind = External;
  std::string tag;      // Internal, Adjacent
  std::string content;  // Adjacent
};

enum class Identifier { No, Field, Variant };

struct BorrowAttribute {
  syntax::Path path;                // the `borrow` keyword as written
  Optional<LifetimeSet> lifetimes;  // absent for a bare `borrow`
};

using WherePredicates = Vec<syntax::WherePredicate>;

namespace attr {

class Container {
 public:
  static Container from_ast(const Ctxt& cx, const syntax::DeriveInput& item);

  const Name& name() const { return name_; }
  bool transparent() const { return transparent_; }
  bool deny_unknown_fields() const { return deny_unknown_fields_; }
  const internals::Default& default_() const { return default_value_; }
  RenameAllRules rename_all_rules() const { return rename_all_rules_; }
  RenameAllRules rename_all_fields_rules() const { return rename_all_fields_rules_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  const TagType& tag() const { return tag_; }
  const Optional<syntax::Type>& type_from() const { return type_from_; }
  const Optional<syntax::Type>& type_try_from() const { return type_try_from_; }
  const Optional<syntax::Type>& type_into() const { return type_into_; }
  const Optional<syntax::Path>& remote() const { return remote_; }
  Identifier identifier() const { return identifier_; }
  bool has_flatten() const { return has_flatten_; }
  const Optional<syntax::Path>& custom_quarm_path() const { return custom_quarm_path_; }
  bool is_packed() const { return is_packed_; }
  const Optional<std::string>& expecting() const { return expecting_; }
  bool non_exhaustive() const { return non_exhaustive_; }

  void mark_has_flatten() { has_flatten_ = true; }
  // The custom crate path, or the one-segment path `_quarm`.
  syntax::Path quarm_path() const;

 private:
  friend class ContainerReader;
  Name name_;
  bool transparent_ = false;
  bool deny_unknown_fields_ = false;
  internals::Default default_value_;
  RenameAllRules rename_all_rules_;
  RenameAllRules rename_all_fields_rules_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  TagType tag_;
  Optional<syntax::Type> type_from_;
  Optional<syntax::Type> type_try_from_;
  Optional<syntax::Type> type_into_;
  Optional<syntax::Path> remote_;
  Identifier identifier_ = Identifier::No;
  bool has_flatten_ = false;
  Optional<syntax::Path> custom_quarm_path_;
  bool is_packed_ = false;
  Optional<std::string> expecting_;
  bool non_exhaustive_ = false;
};

class Variant {
 public:
  static Variant from_ast(const Ctxt& cx, const syntax::Variant& variant);

  const Name& name() const { return name_; }
  const StringSet& aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(RenameAllRules rules) { name_.rename_by_rules(rules, true); }
  RenameAllRules rename_all_rules() const { return rename_all_rules_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  bool skip_deserializing() const { return skip_deserializing_; }
  bool skip_serializing() const { return skip_serializing_; }
  bool other() const { return other_; }
  const Optional<syntax::ExprPath>& serialize_with() const { return serialize_with_; }
  const Optional<syntax::ExprPath>& deserialize_with() const { return deserialize_with_; }
  bool untagged() const { return untagged_; }
  // Read only by the field reader, for the fields of this variant.
  const Optional<BorrowAttribute>& borrow() const { return borrow_; }

 private:
  friend class VariantReader;
  Name name_;
  RenameAllRules rename_all_rules_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  bool skip_deserializing_ = false;
  bool skip_serializing_ = false;
  bool other_ = false;
  Optional<syntax::ExprPath> serialize_with_;
  Optional<syntax::ExprPath> deserialize_with_;
  Optional<BorrowAttribute> borrow_;
  bool untagged_ = false;
};

class Field {
 public:
  // `index`: position in the field list; `variant`: the enclosing variant's
  // record (null for struct fields).
  static Field from_ast(const Ctxt& cx, std::size_t index, const syntax::Field& field,
                        const Variant* variant, const internals::Default& container_default);

  const Name& name() const { return name_; }
  const StringSet& aliases() const { return name_.deserialize_aliases(); }
  void rename_by_rules(RenameAllRules rules) { name_.rename_by_rules(rules, false); }
  bool skip_serializing() const { return skip_serializing_; }
  bool skip_deserializing() const { return skip_deserializing_; }
  const Optional<syntax::ExprPath>& skip_serializing_if() const { return skip_serializing_if_; }
  const internals::Default& default_() const { return default_value_; }
  const Optional<syntax::ExprPath>& serialize_with() const { return serialize_with_; }
  const Optional<syntax::ExprPath>& deserialize_with() const { return deserialize_with_; }
  const Optional<WherePredicates>& ser_bound() const { return ser_bound_; }
  const Optional<WherePredicates>& de_bound() const { return de_bound_; }
  const LifetimeSet& borrowed_lifetimes() const { return borrowed_lifetimes_; }
  const Optional<syntax::ExprPath>& getter() const { return getter_; }
  bool flatten() const { return flatten_; }
  bool transparent() const { return transparent_; }
  void mark_transparent() { transparent_ = true; }

 private:
  friend class FieldReader;
  Name name_;
  bool skip_serializing_ = false;
  bool skip_deserializing_ = false;
  Optional<syntax::ExprPath> skip_serializing_if_;
  internals::Default default_value_;
  Optional<syntax::ExprPath> serialize_with_;
  Optional<syntax::ExprPath> deserialize_with_;
  Optional<WherePredicates> ser_bound_;
  Optional<WherePredicates> de_bound_;
  LifetimeSet borrowed_lifetimes_;
  Optional<syntax::ExprPath> getter_;
  bool flatten_ = false;
  bool transparent_ = false;
};

}  // namespace attr

// Type tests (each looks through invisible groups first).
bool is_implicitly_borrowed(const syntax::Type& ty);
bool is_implicitly_borrowed_reference(const syntax::Type& ty);
bool is_str(const syntax::Type& ty);
bool is_slice_u8(const syntax::Type& ty);
bool is_primitive_type(const syntax::Type& ty, std::string_view name);
bool is_primitive_path(const syntax::Path& path, std::string_view name);
bool is_reference(const syntax::Type& ty, bool (*elem)(const syntax::Type&));
bool is_option(const syntax::Type& ty, bool (*elem)(const syntax::Type&));
bool is_cow(const syntax::Type& ty, bool (*elem)(const syntax::Type&));

void collect_lifetimes(const syntax::Type& ty, LifetimeSet& out);
void collect_lifetimes_from_tokens(const syntax::TokenStream& tokens, LifetimeSet& out);

// The identifier text with every leading `r#` removed.
std::string unraw(const syntax::Ident& ident);

}  // namespace quarm::internals
