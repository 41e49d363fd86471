// Ctxt: the per-call list of diagnostics and its armed-drop rule.
#include "internals/ctxt.h"

#include <exception>
#include <utility>

#include "base/internal_error.h"

namespace quarm::internals {

Ctxt::Ctxt() : errors_(Vec<syntax::Diagnostic>{}) {}

Ctxt::~Ctxt() noexcept(false) {
  // While another exception unwinds the stack, that one is the failure to
  // report; throwing here would terminate the process instead.
  if (errors_ && std::uncaught_exceptions() == 0) {
    throw InternalError("forgot to check for errors");
  }
}

void Ctxt::error_spanned_by_tokens(const syntax::TokenStream& tokens, std::string message) const {
  error_spanned(syntax::first_span(tokens), syntax::last_span(tokens), std::move(message));
}

void Ctxt::error_spanned(syntax::Span start, syntax::Span end, std::string message) const {
  if (!errors_) throw InternalError("error reported after the context was checked");
  errors_->push_back(syntax::Diagnostic{std::move(message), start, end});
}

void Ctxt::add_parse_error(const syntax::ParseError& error) const {
  if (!errors_) throw InternalError("error reported after the context was checked");
  errors_->insert(errors_->end(), error.diagnostics.begin(), error.diagnostics.end());
}

Vec<syntax::Diagnostic> Ctxt::check() {
  if (!errors_) throw InternalError("context checked twice");
  Vec<syntax::Diagnostic> errors = std::move(*errors_);
  errors_.reset();
  return errors;
}

}  // namespace quarm::internals
