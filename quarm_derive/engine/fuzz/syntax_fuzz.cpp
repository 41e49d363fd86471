// Fuzz target for the syntax layer: any bytes lex to tokens or a lex error;
// tokens parse to a definition or a parse error; a parsed definition prints
// back to exactly the lexed tokens, and the tokens' plain text lexes back to
// the same tokens. Any crash, hang or broken round trip is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"
#include "syntax/print/print.h"
#include "testing/big_stack.h"

namespace {

using namespace quarm::syntax;

void require(bool condition) {
  if (!condition) std::abort();
}

void check_round_trips(std::string_view text) {
  Span next = 0;
  auto lexed = lex_file(text, [&next](std::size_t, std::size_t) { return ++next; });
  if (quarm::syntax::holds_alternative<ParseError>(lexed)) return;
  const TokenStream& tokens = quarm::syntax::get<TokenStream>(lexed);

  auto again = lex(to_text(tokens), [](std::size_t, std::size_t) { return kCallSite; });
  require(quarm::syntax::holds_alternative<TokenStream>(again));
  require(quarm::syntax::get<TokenStream>(again) == respan(tokens, kCallSite));

  auto parsed = parse_derive_input(tokens);
  if (auto* input = quarm::syntax::get_if<DeriveInput>(&parsed)) {
    require(to_tokens(*input) == tokens);
    (void)impl_generics_tokens(input->generics);
    (void)type_generics_tokens(input->generics);
    (void)where_clause_tokens(input->generics);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A sanitizer build needs more stack at the nesting limits than the main
  // thread has (see fuzz/checks.h).
  quarm::test_stack::run_on_big_stack([text] { check_round_trips(text); });
  return 0;
}
