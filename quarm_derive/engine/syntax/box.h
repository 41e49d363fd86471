// Box<T>: an owning, never-null pointer with value semantics (copies deep).
// Lets recursive syntax nodes (a type inside a type) stay plain values.
#pragma once

#include <memory>
#include <utility>

namespace quarm::syntax {

template <class T>
class Box {
 public:
  Box() : ptr_(std::make_unique<T>()) {}
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit by design
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&& other) noexcept : ptr_(std::move(other.ptr_)) {}
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&& other) noexcept {
    ptr_ = std::move(other.ptr_);
    return *this;
  }
  ~Box() = default;

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  T& get() { return *ptr_; }
  const T& get() const { return *ptr_; }

 private:
  // Moved-from boxes hold null; they are only ever assigned to or destroyed.
  std::unique_ptr<T> ptr_;
};

}  // namespace quarm::syntax
