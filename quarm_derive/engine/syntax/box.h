// Box<T>: an owning, never-null pointer with value semantics (copies deep).
// Lets recursive syntax nodes (a type inside a type) stay plain values.
#pragma once

#include <utility>

namespace quarm::syntax {

template <class T>
class Box {
 public:
  Box() : ptr_(new T()) {}
  Box(T value) : ptr_(new T(std::move(value))) {}  // NOLINT: implicit by design
  Box(const Box& other) : ptr_(new T(*other.ptr_)) {}
  Box(Box&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  // Both assignments take the new value before the old one goes, so the
  // source may live inside the value being replaced.
  Box& operator=(const Box& other) {
    if (this != &other) {
      T* copy = new T(*other.ptr_);
      delete ptr_;
      ptr_ = copy;
    }
    return *this;
  }
  Box& operator=(Box&& other) noexcept {
    if (this != &other) {
      T* taken = other.ptr_;
      other.ptr_ = nullptr;
      delete ptr_;
      ptr_ = taken;
    }
    return *this;
  }
  ~Box() { delete ptr_; }

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_; }
  const T* operator->() const { return ptr_; }
  T& get() { return *ptr_; }
  const T& get() const { return *ptr_; }

 private:
  // Moved-from boxes hold null; they are only ever assigned to or destroyed.
  T* ptr_;
};

}  // namespace quarm::syntax
