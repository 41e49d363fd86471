// InternalError: a condition the engine's own invariants rule out. It is
// never a user's diagnostic; the boundary turns it into a failure status and
// the host side panics with the message.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace quarm {

// An exception that carries its message as a string: the base of the
// engine's own exception types (the standard ones with a message live in a
// costly header).
class MessageError : public std::exception {
 public:
  explicit MessageError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class InternalError : public MessageError {
 public:
  using MessageError::MessageError;
};

}  // namespace quarm
