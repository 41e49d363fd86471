// OneOf<Ts...>: a value that holds exactly one of the listed types, with a
// tag telling which. A small tagged union for the engine's closed sets (kinds
// of type, expression, generic argument, ...). Each operation is one function
// that tests the tag in turn, which keeps the compiled code small compared
// with table-driven general-purpose variants.
//
// Free functions, found by argument-dependent lookup:
//   holds_alternative<T>(v)  whether `v` holds a T
//   get<T>(v)                the T inside (InternalError when it holds another)
//   get_if<T>(&v)            pointer to the T inside, or null
//   visit(f, v)              f(the held value); every call must return one type
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "base/check.h"

namespace quarm {

namespace one_of_detail {

inline constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

// Position of T in Ts (kNotListed when absent).
template <class T, class... Ts>
constexpr std::size_t index_of() {
  std::size_t found = kNotListed;
  std::size_t i = 0;
  ((__is_same(T, Ts) && found == kNotListed ? (found = i, ++i) : ++i), ...);
  return found;
}

template <class... Ts>
constexpr std::size_t max_size() {
  std::size_t size = 1;
  ((size = sizeof(Ts) > size ? sizeof(Ts) : size), ...);
  return size;
}

template <class First, class... Rest>
struct FirstOf {
  using type = First;
};

// Throws InternalError: get<T> on a value holding another type.
[[noreturn]] void wrong_alternative();

}  // namespace one_of_detail

template <class... Ts>
class OneOf {
 public:
  template <class T>
  static constexpr std::size_t index_of = one_of_detail::index_of<T, Ts...>();
  template <class T>
  static constexpr bool listed = index_of<T> != one_of_detail::kNotListed;

  // The members that construct, assign or destroy an alternative are defined
  // below the class, not inside it, so they are not implicitly inline: each
  // use calls one shared copy instead of inlining the alternatives' special
  // members.

  // Holds a default-constructed first type.
  OneOf();
  template <class T>
  OneOf(T&& value) requires listed<std::remove_cvref_t<T>>;  // NOLINT: implicit like the value
  OneOf(const OneOf& other) { copy_from(other); }
  OneOf(OneOf&& other) noexcept { move_from(other); }
  // Assignment builds the new value before the old one goes, so the source
  // may live inside the value being replaced (`ty = inner_of(ty)`).
  OneOf& operator=(const OneOf& other);
  OneOf& operator=(OneOf&& other) noexcept;
  template <class T>
  OneOf& operator=(T&& value) requires listed<std::remove_cvref_t<T>> {
    emplace<std::remove_cvref_t<T>>(static_cast<T&&>(value));
    return *this;
  }
  ~OneOf() { destroy(); }

  std::size_t index() const { return index_; }

  template <class T, class... Args>
  T& emplace(Args&&... args);

  // The held T; it must be the alternative held (checked in debug builds).
  // The built-in launder: std::launder is a function template of its own,
  // one more function per alternative when compiled without optimisation.
  template <class T>
  T* as() {
    QUARM_DCHECK(index_ == index_of<T>, "OneOf", kWrongAlternative);
    return __builtin_launder(reinterpret_cast<T*>(storage_));
  }
  template <class T>
  const T* as() const {
    QUARM_DCHECK(index_ == index_of<T>, "OneOf", kWrongAlternative);
    return __builtin_launder(reinterpret_cast<const T*>(storage_));
  }

 private:
  static constexpr const char* kWrongAlternative = "read as an alternative it does not hold";

  void destroy();
  void copy_from(const OneOf& other);
  void move_from(OneOf& other);

  alignas(Ts...) unsigned char storage_[one_of_detail::max_size<Ts...>()];
  unsigned char index_ = 0;
};

template <class... Ts>
OneOf<Ts...>::OneOf() {
  using First = typename one_of_detail::FirstOf<Ts...>::type;
  ::new (static_cast<void*>(storage_)) First();
  index_ = 0;
}

template <class... Ts>
template <class T>
OneOf<Ts...>::OneOf(T&& value) requires listed<std::remove_cvref_t<T>> {
  using U = std::remove_cvref_t<T>;
  ::new (static_cast<void*>(storage_)) U(static_cast<T&&>(value));
  index_ = static_cast<unsigned char>(index_of<U>);
}

template <class... Ts>
OneOf<Ts...>& OneOf<Ts...>::operator=(const OneOf& other) {
  if (this != &other) {
    OneOf copy(other);
    destroy();
    move_from(copy);
  }
  return *this;
}

template <class... Ts>
OneOf<Ts...>& OneOf<Ts...>::operator=(OneOf&& other) noexcept {
  if (this != &other) {
    OneOf moved(static_cast<OneOf&&>(other));
    destroy();
    move_from(moved);
  }
  return *this;
}

template <class... Ts>
template <class T, class... Args>
T& OneOf<Ts...>::emplace(Args&&... args) {
  static_assert(listed<T>);
  T value(static_cast<Args&&>(args)...);
  destroy();
  ::new (static_cast<void*>(storage_)) T(static_cast<T&&>(value));
  index_ = static_cast<unsigned char>(index_of<T>);
  return *as<T>();
}

// These three test the tag themselves, so they read the storage directly
// rather than through as<T>(), which would be one more function per
// alternative when compiled without optimisation.
template <class... Ts>
void OneOf<Ts...>::destroy() {
  std::size_t i = 0;
  ((index_ == i++ ? __builtin_launder(reinterpret_cast<Ts*>(storage_))->~Ts() : void()), ...);
}

template <class... Ts>
void OneOf<Ts...>::copy_from(const OneOf& other) {
  std::size_t i = 0;
  ((other.index_ == i++ ? void(::new (static_cast<void*>(storage_)) Ts(
                              *__builtin_launder(reinterpret_cast<const Ts*>(other.storage_))))
                        : void()),
   ...);
  index_ = other.index_;
}

template <class... Ts>
void OneOf<Ts...>::move_from(OneOf& other) {
  std::size_t i = 0;
  ((other.index_ == i++ ? void(::new (static_cast<void*>(storage_)) Ts(static_cast<Ts&&>(
                              *__builtin_launder(reinterpret_cast<Ts*>(other.storage_)))))
                        : void()),
   ...);
  index_ = other.index_;
}

template <class T, class... Ts>
bool holds_alternative(const OneOf<Ts...>& v) {
  static_assert(OneOf<Ts...>::template listed<T>);
  return v.index() == OneOf<Ts...>::template index_of<T>;
}

template <class T, class... Ts>
T* get_if(OneOf<Ts...>* v) {
  return v != nullptr && holds_alternative<T>(*v) ? v->template as<T>() : nullptr;
}
template <class T, class... Ts>
const T* get_if(const OneOf<Ts...>* v) {
  return v != nullptr && holds_alternative<T>(*v) ? v->template as<T>() : nullptr;
}

template <class T, class... Ts>
T& get(OneOf<Ts...>& v) {
  if (!holds_alternative<T>(v)) one_of_detail::wrong_alternative();
  return *v.template as<T>();
}
template <class T, class... Ts>
const T& get(const OneOf<Ts...>& v) {
  if (!holds_alternative<T>(v)) one_of_detail::wrong_alternative();
  return *v.template as<T>();
}
template <class T, class... Ts>
T&& get(OneOf<Ts...>&& v) {
  return static_cast<T&&>(get<T>(v));
}

namespace one_of_detail {

// A visit whose calls return nothing is one function that tests the tag
// against each alternative in turn; one that returns a value walks the
// alternatives recursively, so the result needs no temporary.
template <class... Ts, class F, class V>
void visit_each(F& f, V& v) {
  const std::size_t held = v.index();
  std::size_t i = 0;
  // Stops at the first match.
  (void)(((held == i++) && (void(f(*v.template as<Ts>())), true)) || ...);
}

template <std::size_t I, class First, class... Rest, class F, class V>
decltype(auto) visit_from(F& f, V& v) {
  if constexpr (sizeof...(Rest) == 0) {
    return f(*v.template as<First>());
  } else {
    if (v.index() == I) return f(*v.template as<First>());
    return visit_from<I + 1, Rest...>(f, v);
  }
}

}  // namespace one_of_detail

template <class F, class... Ts>
decltype(auto) visit(F&& f, OneOf<Ts...>& v) {
  using First = typename one_of_detail::FirstOf<Ts...>::type;
  if constexpr (__is_same(decltype(f(*v.template as<First>())), void)) {
    one_of_detail::visit_each<Ts...>(f, v);
  } else {
    return one_of_detail::visit_from<0, Ts...>(f, v);
  }
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, const OneOf<Ts...>& v) {
  using First = typename one_of_detail::FirstOf<Ts...>::type;
  if constexpr (__is_same(decltype(f(*v.template as<First>())), void)) {
    one_of_detail::visit_each<Ts...>(f, v);
  } else {
    return one_of_detail::visit_from<0, Ts...>(f, v);
  }
}

}  // namespace quarm
