// FunctionRef<R(Args...)>: a non-owning reference to something callable,
// for callbacks that are only called during the call they are passed to.
// It holds a pointer to the callable, so the callable must outlive it: pass
// a lambda directly as an argument, never store a FunctionRef made from a
// temporary.
#pragma once

#include <type_traits>

namespace quarm {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  requires(!__is_same(std::remove_cvref_t<F>, FunctionRef) &&
           !std::is_function_v<std::remove_reference_t<F>>)
      FunctionRef(F&& callable)  // NOLINT: implicit like the callable it refers to
      : call_(&call_object<std::remove_reference_t<F>>) {
    target_.object = const_cast<void*>(static_cast<const void*>(&callable));
  }
  FunctionRef(R (*function)(Args...))  // NOLINT: implicit like the function it refers to
      : call_(&call_function) {
    target_.function = function;
  }

  R operator()(Args... args) const { return call_(target_, static_cast<Args&&>(args)...); }

 private:
  union Target {
    void* object;
    R (*function)(Args...);
  };

  // The callers are static members rather than lambdas: a lambda turned
  // into a function pointer is three functions per callable type when
  // compiled without optimisation (its call operator, its static invoker
  // and its conversion), a member one.
  template <class F>
  static R call_object(Target target, Args... args) {
    return (*static_cast<F*>(target.object))(static_cast<Args&&>(args)...);
  }
  static R call_function(Target target, Args... args) {
    return target.function(static_cast<Args&&>(args)...);
  }

  Target target_{};
  R (*call_)(Target, Args...);
};

}  // namespace quarm
