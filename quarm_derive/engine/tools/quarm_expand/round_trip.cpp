#include "round_trip.h"

#include "syntax/parse/parse.h"
#include "syntax/parse/parse_stream.h"
#include "syntax/print/print.h"

namespace quarm::expand {
namespace {

using syntax::Delimiter;
using syntax::ParseStream;

bool is_inner_attribute(const ParseStream& input) {
  return input.peek_punct('#') && input.peek_punct('!', 1) &&
         input.peek_group(Delimiter::Bracket, 2);
}

// How the item at the front of `input` begins, after its outer attributes
// and visibility.
enum class ItemKind { Definition, InlineModule, Other };

struct ItemStart {
  ItemKind kind = ItemKind::Other;
  std::size_t keyword = 0;  // tokens ahead of the item's keyword
};

ItemStart classify_item(const ParseStream& input) {
  std::size_t i = 0;
  while (input.peek_punct('#', i) && input.peek_group(Delimiter::Bracket, i + 1)) i += 2;
  if (input.peek_ident("pub", i)) {
    i += 1;
    if (input.peek_group(Delimiter::Parenthesis, i)) i += 1;
  }
  if (input.peek_ident("struct", i) || input.peek_ident("enum", i) ||
      input.peek_ident("union", i)) {
    return ItemStart{ItemKind::Definition, i};
  }
  if (input.peek_ident("mod", i) && input.peek(i + 1) != nullptr && input.peek(i + 1)->is_ident() &&
      input.peek_group(Delimiter::Brace, i + 2)) {
    return ItemStart{ItemKind::InlineModule, i};
  }
  return ItemStart{ItemKind::Other, i};
}

// Skips one item that is not a type definition: up to and including the
// next top-level `;` or brace group.
void skip_item(ParseStream& input) {
  while (!input.is_empty()) {
    const syntax::TokenTree& token = input.advance();
    if (token.is_punct(';') || token.is_group(Delimiter::Brace)) return;
  }
}

// Parses the definition at the front of `input` and compares it with its
// printed form; false (with the failure recorded) when they differ.
bool check_definition(ParseStream& input, RoundTripReport& report) {
  const syntax::TokenTree* begin = input.position();
  syntax::DeriveInput definition;
  try {
    definition = syntax::parse_derive_input(input);
  } catch (const syntax::ParseError& error) {
    report.failure = "a definition does not parse: " + error.message();
    return false;
  }
  ++report.definitions;
  const syntax::TokenStream original(begin, input.position());
  const syntax::TokenStream printed = syntax::to_tokens(definition);
  if (printed != original) {
    report.failure = "`" + definition.ident.name +
                     "` prints back differently:\n  read:    " + syntax::debug_string(original) +
                     "\n  printed: " + syntax::debug_string(printed);
    return false;
  }
  return true;
}

// Checks the items of a file or of an inline module's body, as expansion
// finds them: inner attributes (and inner doc comments) are stepped over,
// inline modules are entered. False at the first failure.
bool check_items(ParseStream input, RoundTripReport& report) {
  while (!input.is_empty()) {
    if (is_inner_attribute(input)) {
      for (int k = 0; k < 3; ++k) input.advance();
      continue;
    }
    ItemStart item = classify_item(input);
    switch (item.kind) {
      case ItemKind::Definition:
        if (!check_definition(input, report)) return false;
        break;
      case ItemKind::InlineModule: {
        const syntax::TokenTree& body = *input.peek(item.keyword + 2);
        if (!check_items(input.nested(body), report)) return false;
        for (std::size_t k = 0; k < item.keyword + 3; ++k) input.advance();
        break;
      }
      case ItemKind::Other:
        skip_item(input);
        break;
    }
  }
  return true;
}

}  // namespace

RoundTripReport check_round_trip(const syntax::TokenStream& file) {
  RoundTripReport report;
  std::size_t depth = 0;
  check_items(ParseStream(file, syntax::kCallSite, &depth), report);
  return report;
}

}  // namespace quarm::expand
