// Ctxt: collects every diagnostic of one derive call.
//
// Readers and checks report through a shared reference and keep going; the
// generator calls check() once. Destroying a context that was never checked
// is a programming error and throws InternalError "forgot to check for
// errors" (unless another exception is already propagating).
#pragma once

#include <string>

#include "base/optional.h"
#include "base/vec.h"
#include "syntax/diagnostic.h"
#include "syntax/lex/token.h"
#include "syntax/print/print.h"

namespace quarm::internals {

class Ctxt {
 public:
  Ctxt();
  Ctxt(const Ctxt&) = delete;
  Ctxt& operator=(const Ctxt&) = delete;
  ~Ctxt() noexcept(false);

  // One diagnostic spanned from the first to the last token of `tokens`
  // (both the call site when `tokens` is empty).
  void error_spanned_by_tokens(const syntax::TokenStream& tokens, std::string message) const;
  // One diagnostic from `start` to `end`.
  void error_spanned(syntax::Span start, syntax::Span end, std::string message) const;

  // Spanned by whatever `node` prints as.
  template <class Node>
  void error_spanned_by(const Node& node, std::string message) const {
    error_spanned_by_tokens(syntax::to_tokens(node), std::move(message));
  }
  // The same for a literal message: its string is made here, once per node
  // type, instead of at every call site.
  template <class Node>
  void error_spanned_by(const Node& node, const char* message) const {
    error_spanned_by(node, std::string(message));
  }

  void add_parse_error(const syntax::ParseError& error) const;

  // Disarms the context; returns every diagnostic in reporting order (empty
  // on success).
  Vec<syntax::Diagnostic> check();

 private:
  mutable Optional<Vec<syntax::Diagnostic>> errors_;
};

// Overload for a token sequence itself.
template <>
inline void Ctxt::error_spanned_by<syntax::TokenStream>(const syntax::TokenStream& tokens,
                                                        std::string message) const {
  error_spanned_by_tokens(tokens, std::move(message));
}

}  // namespace quarm::internals
