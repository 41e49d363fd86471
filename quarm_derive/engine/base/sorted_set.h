// SortedSet<T, Less>: a set kept as a sorted Vec, for the engine's sets of
// names and lifetimes.
#pragma once

#include <cstddef>
#include <utility>

#include "base/vec.h"

namespace quarm {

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
      merged.push_back(
          static_cast<T&&>(Less()(waiting[b], items_[a]) ? waiting[b++] : items_[a++]));
    }
    while (a < items_.size()) merged.push_back(static_cast<T&&>(items_[a++]));
    while (b < waiting.size()) merged.push_back(static_cast<T&&>(waiting[b++]));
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
              static_cast<T&&>(Less()(items[right], items[left]) ? items[right++] : items[left++]));
        }
        while (left < middle) merged.push_back(static_cast<T&&>(items[left++]));
        while (right < high) merged.push_back(static_cast<T&&>(items[right++]));
      }
      items.swap(merged);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (kept > 0 && !Less()(items[kept - 1], items[i])) continue;
      if (kept != i) items[kept] = static_cast<T&&>(items[i]);
      ++kept;
    }
    while (items.size() > kept) items.pop_back();
  }

  // Mutable: reading the set first merges what waits (the set's value does
  // not change).
  mutable Vec<T> items_;
  mutable Vec<T> pending_;
};

}  // namespace quarm
