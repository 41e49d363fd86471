/*
 * Scans a file's tokens for structs, enums and unions that derive Serialize or Deserialize and
 * copies each definition without its derive attributes. The scan goes into the braces of inline
 * modules but steps over other groups, so a type declared inside a function body is not found.
 * Requests come out in source order.
 */
#include "derive_items.h"

namespace quarm::expand {
namespace {

using syntax::Delimiter;
using syntax::TokenStream;
using syntax::TokenTree;

bool is_outer_attribute(const TokenStream& tokens, std::size_t i) {
  return i + 1 < tokens.size() && tokens[i].is_punct('#') &&
         tokens[i + 1].is_group(Delimiter::Bracket);
}

bool is_inner_attribute(const TokenStream& tokens, std::size_t i) {
  return i + 2 < tokens.size() && tokens[i].is_punct('#') && tokens[i + 1].is_punct('!') &&
         tokens[i + 2].is_group(Delimiter::Bracket);
}

// The paren group of `derive(...)` when `bracket` holds a derive attribute.
const TokenTree* derive_list(const TokenTree& bracket) {
  const TokenStream& inside = bracket.children;
  if (inside.size() == 2 && inside[0].is_ident("derive") &&
      inside[1].is_group(Delimiter::Parenthesis)) {
    return &inside[1];
  }
  return nullptr;
}

// Records the names in one derive list: each entry is a path, its last
// identifier is the derive's name.
void read_derive_list(const TokenTree& list, DeriveRequest& request) {
  const TokenStream& entries = list.children;
  std::size_t start = 0;
  // Runs one step past the last entry so that a list without a trailing comma still has its final
  // path read.
  for (std::size_t i = 0; i <= entries.size(); ++i) {
    if (i < entries.size() && !entries[i].is_punct(',')) continue;
    // Skips the empty entry that a trailing comma leaves. For `a::Serialize, Debug` the token
    // before the comma is `Serialize`, whatever path leads to it.
    if (i > start) {
      const TokenTree& last = entries[i - 1];
      if (last.is_ident("Serialize") && !request.serialize_name) request.serialize_name = last;
      if (last.is_ident("Deserialize") && !request.deserialize_name) {
        request.deserialize_name = last;
      }
    }
    start = i + 1;
  }
}

// Index one past the end of the struct, enum or union whose keyword is at `i`.
std::size_t item_end(const TokenStream& tokens, std::size_t i) {
  bool is_struct = tokens[i].is_ident("struct");
  // Braces and semicolons count only outside angle brackets, so the default in `<const N: usize =
  // { 1 }>` does not end the item. The `>` of `->` closes nothing and is left out of the count.
  int angle_depth = 0;
  for (std::size_t k = i + 1; k < tokens.size(); ++k) {
    const TokenTree& token = tokens[k];
    if (token.is_punct('<')) {
      angle_depth += 1;
    } else if (token.is_punct('>') && !(k > 0 && tokens[k - 1].is_punct('-'))) {
      angle_depth -= 1;
    } else if (angle_depth <= 0 && token.is_group(Delimiter::Brace)) {
      return k + 1;
    } else if (angle_depth <= 0 && is_struct && token.is_punct(';')) {
      // Ends unit and tuple structs. The `;` of an array length sits inside a group and is not
      // seen at this level.
      return k + 1;
    }
  }
  return tokens.size();
}

void find_in(const TokenStream& tokens, quarm::Vec<DeriveRequest>& out) {
  std::size_t i = 0;
  while (i < tokens.size()) {
    if (is_inner_attribute(tokens, i)) {
      i += 3;
      continue;
    }
    std::size_t attrs_begin = i;
    while (is_outer_attribute(tokens, i)) i += 2;
    // Attributes end here and visibility begins; the definition is later copied from this point,
    // so `pub` stays in it.
    std::size_t item_begin = i;
    if (i < tokens.size() && tokens[i].is_ident("pub")) {
      i += 1;
      if (i < tokens.size() && tokens[i].is_group(Delimiter::Parenthesis)) i += 1;
    }
    if (i + 1 >= tokens.size()) break;
    const TokenTree& keyword = tokens[i];
    if (keyword.is_ident("mod") && i + 2 < tokens.size() &&
        tokens[i + 2].is_group(Delimiter::Brace)) {
      find_in(tokens[i + 2].children, out);
      i += 3;
      continue;
    }
    bool is_type =
        keyword.is_ident("struct") || keyword.is_ident("enum") || keyword.is_ident("union");
    if (!is_type || !tokens[i + 1].is_ident()) {
      // If attributes or `pub` were consumed, `i` has already moved and the token there gets a
      // fresh look; otherwise this step is what keeps the loop from running forever.
      if (i == attrs_begin) i += 1;  // not an item we read: step over one token
      continue;
    }
    std::size_t end = item_end(tokens, i);
    DeriveRequest request;
    request.type_name = tokens[i + 1].text;
    // Each outer attribute is exactly two tokens, `#` and its bracket group, hence the stride.
    for (std::size_t a = attrs_begin; a < item_begin; a += 2) {
      if (const TokenTree* list = derive_list(tokens[a + 1])) {
        read_derive_list(*list, request);
      } else {
        request.definition.push_back(tokens[a]);
        request.definition.push_back(tokens[a + 1]);
      }
    }
    request.definition.insert(request.definition.end(), tokens.begin() + item_begin,
                              tokens.begin() + end);
    if (request.serialize_name || request.deserialize_name) out.push_back(std::move(request));
    i = end;
  }
}

}  // namespace

quarm::Vec<DeriveRequest> find_derive_requests(const syntax::TokenStream& file) {
  quarm::Vec<DeriveRequest> out;
  find_in(file, out);
  return out;
}

}  // namespace quarm::expand
