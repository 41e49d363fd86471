// InternalError: a condition the engine's own invariants rule out. It is
// never a user's diagnostic; the boundary turns it into a failure status and
// the host side panics with the message.
#pragma once

#include <stdexcept>
#include <string>

namespace quarm {

class InternalError : public std::runtime_error {
 public:
  explicit InternalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quarm
