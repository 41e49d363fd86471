// Vec<T>: a growable array with the interface of the standard vector that
// the engine uses. Growth, copy, insertion and destruction are compiled once
// for all element types (vec.cpp), driven by a small table of per-type
// operations; only the few lines that touch a T are instantiated per type.
// The standard vector instantiates a few dozen functions per element type
// in every unit, which was most of the engine's machine code.
//
//   Vec<TokenTree> out;
//   out.push_back(make_ident("x"));
//   for (const TokenTree& t : out) ...
//
// Iterators are plain pointers. Element types must be nothrow movable (they
// are relocated by move and destroy when the storage grows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "base/check.h"

namespace quarm {

// What the shared code needs to know about an element type. A null function
// means the operation is a plain byte move (trivially copyable types) or
// nothing at all (trivially destructible types).
struct VecElementOps {
  std::size_t size;
  // Move-constructs `count` elements from `from` into `to` and destroys the
  // originals; the ranges do not overlap.
  void (*relocate)(void* to, void* from, std::size_t count);
  void (*destroy)(void* first, std::size_t count);
};

// What copying needs: apart from VecElementOps, so that only the Vecs that
// are copied instantiate an element copy (and with it the element type's
// copy constructor and the copies of all its members).
struct VecCopyOps {
  std::size_t size;
  // Copy-constructs `count` elements; on an exception, destroys the ones
  // made. Null for a plain byte copy (trivially copyable types).
  void (*copy)(void* to, const void* from, std::size_t count);
};

// The storage of every Vec: a pointer, a size and a capacity, in elements.
struct VecStorage {
  void* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

namespace vec_detail {

// Each grows, moves or frees `storage` for elements described by `ops`.
void reserve(VecStorage& storage, std::size_t capacity, const VecElementOps& ops);
void grow_for_one(VecStorage& storage, const VecElementOps& ops);
// Grows geometrically to room for at least `needed` elements.
void grow_for(VecStorage& storage, std::size_t needed, const VecElementOps& ops);
void copy_from(VecStorage& storage, const VecStorage& from, const VecCopyOps& ops);
void release(VecStorage& storage, const VecElementOps& ops);
// Destroys the elements from `size` on and keeps the storage.
void truncate(VecStorage& storage, std::size_t size, const VecElementOps& ops);
// Moves the elements of `from` (leaving it empty) in before element `index`.
void splice(VecStorage& storage, std::size_t index, VecStorage& from, const VecElementOps& ops);
// Destroys elements [first, last) and closes the gap.
void erase(VecStorage& storage, std::size_t first, std::size_t last, const VecElementOps& ops);

template <class T>
void relocate(void* to, void* from, std::size_t count) {
  static_assert(__is_nothrow_constructible(T, T &&), "Vec elements move without throwing");
  T* source = static_cast<T*>(from);
  T* target = static_cast<T*>(to);
  for (std::size_t i = 0; i < count; ++i) {
    ::new (static_cast<void*>(target + i)) T(static_cast<T&&>(source[i]));
    source[i].~T();
  }
}

template <class T>
void copy(void* to, const void* from, std::size_t count) {
  const T* source = static_cast<const T*>(from);
  T* target = static_cast<T*>(to);
  std::size_t made = 0;
  try {
    for (; made < count; ++made) ::new (static_cast<void*>(target + made)) T(source[made]);
  } catch (...) {
    for (std::size_t i = 0; i < made; ++i) target[i].~T();
    throw;
  }
}

template <class T>
void destroy(void* first, std::size_t count) {
  T* elements = static_cast<T*>(first);
  for (std::size_t i = 0; i < count; ++i) elements[i].~T();
}

// The traits are the compilers' built-ins: the standard ones instantiate a
// chain of helper templates for every element type in every unit.
template <class T>
inline constexpr bool kTriviallyDestructible =
#if defined(__clang__)
    __is_trivially_destructible(T);
#else
    __has_trivial_destructor(T);
#endif

template <class T>
inline constexpr VecElementOps kOps{
    sizeof(T),
    __is_trivially_copyable(T) ? nullptr : &relocate<T>,
    kTriviallyDestructible<T> ? nullptr : &destroy<T>,
};

template <class T>
inline constexpr VecCopyOps kCopyOps{sizeof(T), __is_trivially_copyable(T) ? nullptr : &copy<T>};

}  // namespace vec_detail

template <class T>
class Vec {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  Vec() noexcept = default;
  Vec(const Vec& other) {
    vec_detail::copy_from(storage_, other.storage_, vec_detail::kCopyOps<T>);
  }
  Vec(Vec&& other) noexcept : storage_(other.storage_) { other.storage_ = VecStorage{}; }
  Vec(std::initializer_list<T> values) { append_copies(values.begin(), values.size()); }
  explicit Vec(std::size_t count) { resize(count); }
  template <class Iterator>
  Vec(Iterator first, Iterator last) {
    append_range(first, last);
  }
  ~Vec() {
    if (storage_.data != nullptr) vec_detail::release(storage_, vec_detail::kOps<T>);
  }

  // The assignments are defined below the class, so they are not implicitly
  // inline: the many assignments of node members call one copy per element
  // type instead of each inlining a temporary and its destruction.
  Vec& operator=(const Vec& other);
  Vec& operator=(Vec&& other) noexcept;
  Vec& operator=(std::initializer_list<T> values) {
    Vec copy(values);
    swap(copy);
    return *this;
  }

  std::size_t size() const { return storage_.size; }
  std::size_t capacity() const { return storage_.capacity; }
  bool empty() const { return storage_.size == 0; }

  // The accessors read the storage directly instead of calling each other,
  // so a use instantiates (and, unoptimised, calls) one member, not a chain.
  T* data() { return static_cast<T*>(storage_.data); }
  const T* data() const { return static_cast<const T*>(storage_.data); }
  T* begin() { return static_cast<T*>(storage_.data); }
  T* end() { return static_cast<T*>(storage_.data) + storage_.size; }
  const T* begin() const { return static_cast<const T*>(storage_.data); }
  const T* end() const { return static_cast<const T*>(storage_.data) + storage_.size; }
  const T* cbegin() const { return static_cast<const T*>(storage_.data); }
  const T* cend() const { return static_cast<const T*>(storage_.data) + storage_.size; }

  T& operator[](std::size_t i) {
    QUARM_DCHECK_INDEX(i, storage_.size, "Vec");
    return static_cast<T*>(storage_.data)[i];
  }
  const T& operator[](std::size_t i) const {
    QUARM_DCHECK_INDEX(i, storage_.size, "Vec");
    return static_cast<T*>(storage_.data)[i];
  }
  T& front() {
    QUARM_DCHECK(storage_.size != 0, "Vec", "front() of an empty Vec");
    return static_cast<T*>(storage_.data)[0];
  }
  const T& front() const {
    QUARM_DCHECK(storage_.size != 0, "Vec", "front() of an empty Vec");
    return static_cast<T*>(storage_.data)[0];
  }
  T& back() {
    QUARM_DCHECK(storage_.size != 0, "Vec", "back() of an empty Vec");
    return static_cast<T*>(storage_.data)[storage_.size - 1];
  }
  const T& back() const {
    QUARM_DCHECK(storage_.size != 0, "Vec", "back() of an empty Vec");
    return static_cast<T*>(storage_.data)[storage_.size - 1];
  }

  void reserve(std::size_t capacity) {
    if (capacity > storage_.capacity) vec_detail::reserve(storage_, capacity, vec_detail::kOps<T>);
  }
  void clear() { vec_detail::truncate(storage_, 0, vec_detail::kOps<T>); }
  void pop_back() {
    QUARM_DCHECK(storage_.size != 0, "Vec", "pop_back() of an empty Vec");
    vec_detail::truncate(storage_, storage_.size - 1, vec_detail::kOps<T>);
  }
  void resize(std::size_t size) {
    if (size <= storage_.size) {
      vec_detail::truncate(storage_, size, vec_detail::kOps<T>);
      return;
    }
    reserve(size);
    while (storage_.size < size) emplace_back();
  }
  void resize(std::size_t size, const T& value) {
    if (size <= storage_.size) {
      vec_detail::truncate(storage_, size, vec_detail::kOps<T>);
      return;
    }
    reserve(size);
    while (storage_.size < size) emplace_back(value);
  }
  void swap(Vec& other) noexcept {
    VecStorage mine = storage_;
    storage_ = other.storage_;
    other.storage_ = mine;
  }

  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(static_cast<T&&>(value)); }
  // The arguments may refer into this Vec: when the storage must grow, the
  // new element is made before the old ones move.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (storage_.size == storage_.capacity)
      return emplace_back_growing(static_cast<Args&&>(args)...);
    T* slot = static_cast<T*>(storage_.data) + storage_.size;
    ::new (static_cast<void*>(slot)) T(static_cast<Args&&>(args)...);
    ++storage_.size;
    return *slot;
  }

  // Insertion copies (or, through move iterators, moves) the new elements
  // into a Vec of their own first, so the source may be this Vec.
  T* insert(const T* position, const T& value) { return insert(position, Vec{value}); }
  T* insert(const T* position, T&& value) {
    Vec one;
    one.emplace_back(static_cast<T&&>(value));
    return insert(position, static_cast<Vec&&>(one));
  }
  template <class Iterator>
  T* insert(const T* position, Iterator first, Iterator last) {
    // Appending from elsewhere (the common case) constructs in place.
    if (position == end() && !points_into_this(first)) {
      const std::size_t index = size();
      append_range(first, last);
      return begin() + index;
    }
    return insert(position, Vec(first, last));
  }
  T* insert(const T* position, std::initializer_list<T> values) {
    return insert(position, Vec(values));
  }
  T* erase(const T* position) { return erase(position, position + 1); }
  T* erase(const T* first, const T* last) {
    const std::size_t index = static_cast<std::size_t>(first - begin());
    vec_detail::erase(storage_, index, static_cast<std::size_t>(last - begin()),
                      vec_detail::kOps<T>);
    return begin() + index;
  }
  template <class Iterator>
  void assign(Iterator first, Iterator last) {
    Vec values(first, last);
    swap(values);
  }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.storage_.size != b.storage_.size) return false;
    const T* x = a.begin();
    const T* y = b.begin();
    for (std::size_t i = 0; i < a.storage_.size; ++i) {
      if (!(x[i] == y[i])) return false;
    }
    return true;
  }

 private:
  T* insert(const T* position, Vec&& values) {
    const std::size_t index = static_cast<std::size_t>(position - begin());
    vec_detail::splice(storage_, index, values.storage_, vec_detail::kOps<T>);
    return begin() + index;
  }

  // Appends [first, last), reserving first when the length is known.
  template <class Iterator>
  void append_range(Iterator first, Iterator last) {
    if constexpr (requires { last - first; }) {
      const std::size_t needed = storage_.size + static_cast<std::size_t>(last - first);
      if (needed > storage_.capacity) vec_detail::grow_for(storage_, needed, vec_detail::kOps<T>);
    }
    for (; first != last; ++first) emplace_back(*first);
  }

  // Whether an iterator that is (or wraps) a pointer points into this Vec's
  // storage, whose growth would invalidate it. The end counts too: a
  // reverse iterator from the end wraps the end pointer and reads the
  // element before it.
  template <class Iterator>
  bool points_into_this(const Iterator& it) const {
    const void* address = nullptr;
    if constexpr (requires { static_cast<const void*>(it); }) {
      address = it;
    } else if constexpr (requires { static_cast<const void*>(it.base()); }) {
      address = it.base();
    }
    const auto first = reinterpret_cast<std::uintptr_t>(storage_.data);
    const auto p = reinterpret_cast<std::uintptr_t>(address);
    return address != nullptr && p >= first && p - first <= storage_.size * sizeof(T);
  }

  void append_copies(const T* values, std::size_t count) {
    VecStorage from{const_cast<T*>(values), count, count};
    vec_detail::copy_from(storage_, from, vec_detail::kCopyOps<T>);
  }

  template <class... Args>
  T& emplace_back_growing(Args&&... args) {
    T made(static_cast<Args&&>(args)...);
    vec_detail::grow_for_one(storage_, vec_detail::kOps<T>);
    T* slot = static_cast<T*>(storage_.data) + storage_.size;
    ::new (static_cast<void*>(slot)) T(static_cast<T&&>(made));
    ++storage_.size;
    return *slot;
  }

  VecStorage storage_;
};

template <class T>
Vec<T>& Vec<T>::operator=(const Vec& other) {
  if (this != &other) {
    Vec copy(other);
    swap(copy);
  }
  return *this;
}

template <class T>
Vec<T>& Vec<T>::operator=(Vec&& other) noexcept {
  if (this != &other) {
    Vec taken(static_cast<Vec&&>(other));
    swap(taken);
  }
  return *this;
}

}  // namespace quarm
