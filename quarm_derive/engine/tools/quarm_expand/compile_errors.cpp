/*
 * Recognises a token stream that consists wholly of compile-error invocations and turns each one
 * into a diagnostic, checking the stream in fixed strides of eight tokens.
 */
#include "compile_errors.h"

#include "syntax/lex/literal.h"

namespace quarm::expand {

quarm::Optional<quarm::Vec<syntax::Diagnostic>> decode_compile_errors(
    const syntax::TokenStream& tokens) {
  constexpr std::size_t kInvocationLength = 8;  // : : core : : compile_error ! { }
  // An empty stream gives nothing, not an empty list. The length check also keeps `t[0]` to `t[7]`
  // in range for every stride.
  if (tokens.empty() || tokens.size() % kInvocationLength != 0) return quarm::kNone;
  quarm::Vec<syntax::Diagnostic> diagnostics;
  for (std::size_t i = 0; i < tokens.size(); i += kInvocationLength) {
    const syntax::TokenTree* t = &tokens[i];
    bool shaped = t[0].is_punct(':') && t[1].is_punct(':') && t[2].is_ident("core") &&
                  t[3].is_punct(':') && t[4].is_punct(':') && t[5].is_ident("compile_error") &&
                  t[6].is_punct('!') && t[7].is_group(syntax::Delimiter::Brace) &&
                  t[7].children.size() == 1 && t[7].children[0].is_literal();
    // One stride of another shape rejects the whole stream, dropping the diagnostics already
    // gathered.
    if (!shaped) return quarm::kNone;
    quarm::Optional<std::string> message = syntax::string_literal_value(t[7].children[0].text);
    if (!message) return quarm::kNone;
    diagnostics.push_back(syntax::Diagnostic{std::move(*message), t[0].span, t[7].span});
  }
  return diagnostics;
}

}  // namespace quarm::expand
