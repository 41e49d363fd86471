// Box<T>: an owning, never-null pointer with value semantics (copies deep).
// Lets recursive syntax nodes (a type inside a type) stay plain values.
#pragma once

#include <utility>

#include "base/check.h"

namespace quarm {

template <class T>
class Box {
 public:
  // The members that allocate, copy or free are defined below the class, not
  // inside it, so they are not implicitly inline: each use calls one shared
  // copy instead of inlining the allocation and its cleanup.
  Box();
  // By reference, so that boxing a value moves it once (into the heap) with
  // no by-value parameter to build and destroy at the call.
  Box(T&& value);       // NOLINT: implicit by design
  Box(const T& value);  // NOLINT: implicit by design
  Box(const Box& other);
  Box(Box&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  // Both assignments take the new value before the old one goes, so the
  // source may live inside the value being replaced.
  Box& operator=(const Box& other);
  Box& operator=(Box&& other) noexcept;
  ~Box();

  T& operator*() {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return *ptr_;
  }
  const T& operator*() const {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return *ptr_;
  }
  T* operator->() {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return ptr_;
  }
  const T* operator->() const {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return ptr_;
  }
  T& get() {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return *ptr_;
  }
  const T& get() const {
    QUARM_DCHECK(ptr_ != nullptr, "Box", kMovedFrom);
    return *ptr_;
  }

 private:
  static constexpr const char* kMovedFrom = "read of a moved-from Box";

  // Moved-from boxes hold null; they are only ever assigned to or destroyed.
  T* ptr_;
};

template <class T>
Box<T>::Box() : ptr_(new T()) {}

template <class T>
Box<T>::Box(T&& value) : ptr_(new T(static_cast<T&&>(value))) {}

template <class T>
Box<T>::Box(const T& value) : ptr_(new T(value)) {}

template <class T>
Box<T>::Box(const Box& other) : ptr_(new T(*other)) {}

template <class T>
Box<T>& Box<T>::operator=(const Box& other) {
  if (this != &other) {
    T* copy = new T(*other);
    delete ptr_;
    ptr_ = copy;
  }
  return *this;
}

template <class T>
Box<T>& Box<T>::operator=(Box&& other) noexcept {
  if (this != &other) {
    T* taken = other.ptr_;
    other.ptr_ = nullptr;
    delete ptr_;
    ptr_ = taken;
  }
  return *this;
}

template <class T>
Box<T>::~Box() {
  delete ptr_;
}

}  // namespace quarm
