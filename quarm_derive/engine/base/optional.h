// Optional<T>: a T or nothing, without the layers a general-purpose optional
// instantiates for every type (each one costs compile time in every unit).
//
//   Optional<Ident> name;          // nothing
//   name = Ident{...};             // a value
//   if (name) use(*name);
//   name = kNone;                  // nothing again
#pragma once

#include <type_traits>
#include <utility>

#include "base/check.h"

namespace quarm {

struct NoneType {
  explicit constexpr NoneType(int) {}
};
inline constexpr NoneType kNone{0};

template <class T>
class Optional {
  template <class U>
  static constexpr bool kConverts = __is_constructible(T, U&&) &&
                                    !__is_same(std::remove_cvref_t<U>, Optional) &&
                                    !__is_same(std::remove_cvref_t<U>, NoneType);

 public:
  // The members that construct, assign or destroy a T are defined below the
  // class, not inside it, so they are not implicitly inline: each use calls
  // one shared copy instead of inlining the T's special members.
  Optional() noexcept : empty_() {}
  Optional(NoneType) noexcept : empty_() {}  // NOLINT: implicit like kNone
  template <class U = T>
  Optional(U&& value) requires kConverts<U>;  // NOLINT: implicit like the value it holds
  Optional(const Optional& other);
  Optional(Optional&& other) noexcept;
  // Assignments build the new value first, so the source may live inside
  // the value being replaced.
  Optional& operator=(const Optional& other);
  Optional& operator=(Optional&& other) noexcept;
  Optional& operator=(NoneType) noexcept {
    reset();
    return *this;
  }
  template <class U = T>
  Optional& operator=(U&& value) requires kConverts<U>;
  ~Optional();

  bool has_value() const { return engaged_; }
  explicit operator bool() const { return engaged_; }

  T& operator*() & {
    QUARM_DCHECK(engaged_, "Optional", "read of an empty Optional");
    return value_;
  }
  const T& operator*() const& {
    QUARM_DCHECK(engaged_, "Optional", "read of an empty Optional");
    return value_;
  }
  T&& operator*() && {
    QUARM_DCHECK(engaged_, "Optional", "read of an empty Optional");
    return static_cast<T&&>(value_);
  }
  T* operator->() {
    QUARM_DCHECK(engaged_, "Optional", "read of an empty Optional");
    return &value_;
  }
  const T* operator->() const {
    QUARM_DCHECK(engaged_, "Optional", "read of an empty Optional");
    return &value_;
  }

  template <class U>
  T value_or(U&& fallback) const& {
    return engaged_ ? value_ : static_cast<T>(static_cast<U&&>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return engaged_ ? static_cast<T&&>(value_) : static_cast<T>(static_cast<U&&>(fallback));
  }

  template <class... Args>
  T& emplace(Args&&... args);
  void reset() noexcept;

  friend bool operator==(const Optional& a, NoneType) { return !a.engaged_; }
  friend bool operator==(const Optional& a, const Optional& b) {
    if (a.engaged_ != b.engaged_) return false;
    return !a.engaged_ || a.value_ == b.value_;
  }

 private:
  template <class U>
  void construct(U&& value) {
    ::new (static_cast<void*>(&value_)) T(static_cast<U&&>(value));
    engaged_ = true;
  }

  // `empty_` is the member set while nothing is held, so that no path
  // reads an unset member.
  union {
    char empty_;
    T value_;
  };
  bool engaged_ = false;
};

// The constructors build the value in place themselves rather than through
// construct(): unoptimised, that would be one more function per type and
// argument form.
template <class T>
template <class U>
Optional<T>::Optional(U&& value) requires kConverts<U> : value_(static_cast<U&&>(value)),
                                                         engaged_(true) {}

template <class T>
Optional<T>::Optional(const Optional& other) : empty_() {
  if (other.engaged_) {
    ::new (static_cast<void*>(&value_)) T(other.value_);
    engaged_ = true;
  }
}

template <class T>
Optional<T>::Optional(Optional&& other) noexcept : empty_() {
  if (other.engaged_) {
    ::new (static_cast<void*>(&value_)) T(static_cast<T&&>(other.value_));
    engaged_ = true;
  }
}

template <class T>
Optional<T>& Optional<T>::operator=(const Optional& other) {
  if (this != &other) {
    Optional copy(other);
    *this = static_cast<Optional&&>(copy);
  }
  return *this;
}

template <class T>
Optional<T>& Optional<T>::operator=(Optional&& other) noexcept {
  if (this == &other) return *this;
  if (!other.engaged_) {
    reset();
  } else if (engaged_) {
    T taken(static_cast<T&&>(other.value_));
    value_ = static_cast<T&&>(taken);
  } else {
    construct(static_cast<T&&>(other.value_));
  }
  return *this;
}

template <class T>
template <class U>
Optional<T>& Optional<T>::operator=(U&& value) requires kConverts<U> {
  T made(static_cast<U&&>(value));
  if (engaged_) {
    value_ = static_cast<T&&>(made);
  } else {
    construct(static_cast<T&&>(made));
  }
  return *this;
}

template <class T>
Optional<T>::~Optional() {
  reset();
}

template <class T>
template <class... Args>
T& Optional<T>::emplace(Args&&... args) {
  T made(static_cast<Args&&>(args)...);
  reset();
  construct(static_cast<T&&>(made));
  return value_;
}

template <class T>
void Optional<T>::reset() noexcept {
  if (engaged_) {
    value_.~T();
    engaged_ = false;
  }
}

}  // namespace quarm
