// Round trip over the corpus of type definitions: lexing, parsing and
// printing gives back the identical token sequence (kinds, text, spacing and
// spans), and lexing the plain text of tokens gives the same tokens again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/vec.h"
#include "syntax/lex/lexer.h"
#include "syntax/parse/parse.h"
#include "syntax/print/print.h"

namespace quarm::syntax {
namespace {

// The environment variable takes precedence. Otherwise the path is derived from this source file's
// own location, two levels up and then into `testdata/corpus`, so moving this file to another
// depth changes the default.
std::filesystem::path corpus_dir() {
  if (const char* dir = std::getenv("QUARM_CORPUS_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "testdata" / "corpus";
}

struct CorpusFile {
  std::string name;
  std::string text;
};

// Reads only the `.rs` files directly in the directory, in whatever order the file system lists
// them.
quarm::Vec<CorpusFile> corpus_files() {
  quarm::Vec<CorpusFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir())) {
    if (entry.path().extension() != ".rs") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files.push_back({entry.path().filename().string(), text.str()});
  }
  return files;
}

// Each call of the callback hands out the next number, starting at 1, so spans differ from one
// another and a token that comes back with the wrong span shows up in a comparison.
TokenStream lex_counting(std::string_view text) {
  Span next = 0;
  auto lexed = lex_file(text, [&next](std::size_t, std::size_t) { return ++next; });
  if (auto* error = syntax::get_if<ParseError>(&lexed)) {
    ADD_FAILURE() << "lex error: " << error->message();
    return {};
  }
  return syntax::get<TokenStream>(std::move(lexed));
}

TokenStream without_spans(TokenStream tokens) {
  return respan(std::move(tokens), kCallSite);
}

TEST(RoundTrip, CorpusPrintsBackToTheLexedTokens) {
  std::size_t definitions = 0;
  const quarm::Vec<CorpusFile> files = corpus_files();
  ASSERT_FALSE(files.empty()) << corpus_dir();
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.name);
    const TokenStream tokens = lex_counting(file.text);
    ParseStream input(tokens, last_span(tokens));
    while (!input.is_empty()) {
      // Remembers where the definition starts in `tokens`. After parsing, the range from here to
      // the new position is exactly what the parser consumed, and printing the definition must
      // reproduce it.
      const TokenTree* begin = input.position();
      DeriveInput item;
      try {
        item = parse_derive_input(input);
      } catch (const ParseError& error) {
        FAIL() << "definition " << definitions << ": " << error.message() << " at span "
               << error.diagnostics.front().start;
      }
      const TokenStream expected(begin, input.position());
      const TokenStream printed = to_tokens(item);
      EXPECT_EQ(printed, expected)
          << "printed:  " << debug_string(printed) << "\nexpected: " << debug_string(expected);
      ++definitions;
    }
  }
  // Keeps the test from passing on a corpus that has shrunk or is mostly not being read.
  EXPECT_GE(definitions, 200u);
}

// Spans are removed on both sides because the printed text is laid out anew and its numbering says
// nothing about the original. The last check requires printing to be stable: text made from the
// re-lexed tokens equals the first text.
TEST(RoundTrip, PlainTextLexesToTheSameTokens) {
  for (const CorpusFile& file : corpus_files()) {
    SCOPED_TRACE(file.name);
    const TokenStream tokens = without_spans(lex_counting(file.text));
    const std::string text = to_text(tokens);
    const TokenStream again = without_spans(lex_counting(text));
    EXPECT_EQ(again, tokens) << text;
    EXPECT_EQ(to_text(again), text);
  }
}

}  // namespace
}  // namespace quarm::syntax
