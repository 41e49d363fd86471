// Runs a test body on a thread with a large stack. Nesting at the engine's
// limits takes more stack in a sanitizer build than the 8 MiB of the main
// thread; the shipped, optimised engine stays well within it (see
// nesting_limits_test.cpp).
#pragma once

#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace quarm::test_stack {

// Nearly four times the deepest case at the limits under AddressSanitizer at
// -O0 (8.9 MB measured).
inline constexpr std::size_t kBigStack = std::size_t{32} << 20;

// Runs `body` on a fresh thread whose stack is `stack_size` bytes (pages
// are committed only as they are touched) and waits for it.
inline void run_on_big_stack(const std::function<void()>& body,
                             std::size_t stack_size = kBigStack) {
  void* stack = mmap(nullptr, stack_size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) throw std::runtime_error("cannot map a test stack");
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, stack_size);
  pthread_t thread;
  auto start = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  int created = pthread_create(&thread, &attr, start, const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attr);
  if (created == 0) pthread_join(thread, nullptr);
  munmap(stack, stack_size);
  if (created != 0) throw std::runtime_error("cannot start a test thread");
}

}  // namespace quarm::test_stack
