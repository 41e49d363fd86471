/*
 * Converts golden text to a GoldenFile and back, runs the derive on the file's input and judges
 * the result. parse_golden splits the text at its marker lines. run_golden lexes the input,
 * derives, renders the output as printed code or as a list of diagnostics, and compares that with
 * the expectation: code token by token, diagnostics as normalized lines. Once the derive has run,
 * the result's `actual` holds the produced section whatever the verdict, so format_golden can turn
 * it into an updated file.
 */
#include "golden.h"

#include <algorithm>
#include <sstream>

#include "compile_errors.h"
#include "source_map.h"
#include "syntax/lex/lexer.h"
#include "testing/token_diff.h"
#include "token_printer.h"

namespace quarm::testing {
namespace {

constexpr std::string_view kInputMarker = "--- input";
constexpr std::string_view kOutputMarker = "--- output";
constexpr std::string_view kErrorsMarker = "--- errors";

std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Every token of a tree by its pre-order index (index 0 is the call site).
void index_tokens(const syntax::TokenStream& tokens, quarm::Vec<const syntax::TokenTree*>& out) {
  for (const syntax::TokenTree& token : tokens) {
    out.push_back(&token);
    index_tokens(token.children, out);
  }
}

// The call site has to be ruled out first: run_golden puts a null pointer at index 0, which the
// dereference below would otherwise hit.
std::string token_label(const quarm::Vec<const syntax::TokenTree*>& by_index, syntax::Span span) {
  if (span == syntax::kCallSite) return "<call site>";
  if (span >= by_index.size()) return "<no such token>";
  const syntax::TokenTree& token = *by_index[span];
  if (!token.is_group()) return "`" + (token.raw ? "r#" + token.text : token.text) + "`";
  std::string text = syntax::to_text({token});
  constexpr std::size_t kMax = 24;
  if (text.size() > kMax) {
    // A group is shown by its delimiters and the start of its contents.
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The loop has moved the cut back over UTF-8 continuation bytes (10xxxxxx), so a character
    // that straddles byte 24 is dropped whole, not split.
    text = text.substr(0, cut) + " ...";
  }
  return "`" + text + "`";
}

// `error[START..END]: MESSAGE` and its `  at FIRST .. LAST` line.
std::string format_errors(const quarm::Vec<syntax::Diagnostic>& diagnostics,
                          const quarm::Vec<const syntax::TokenTree*>& by_index) {
  std::string out;
  for (const syntax::Diagnostic& d : diagnostics) {
    out += "error[" + std::to_string(d.start) + ".." + std::to_string(d.end) + "]: " + d.message +
           "\n  at " + token_label(by_index, d.start) + " .. " + token_label(by_index, d.end) +
           "\n";
  }
  return out;
}

// Drops blank lines and outer whitespace so that layout cannot fail a comparison, but keeps the
// indent of `  at` lines, because run_golden finds them by it.
std::string normalized_lines(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty()) continue;
    // The prefix is tested on the untrimmed line, so the indent must be exactly two spaces. With
    // three, the line comes out as `at ...` and counts as message text.
    out += (line.rfind("  at ", 0) == 0 ? "  " + t : t) + "\n";
  }
  return out;
}

}  // namespace

quarm::OneOf<GoldenFile, std::string> parse_golden(const std::string& text) {
  GoldenFile file;
  std::istringstream in(text);
  std::string line;
  // The section only moves forward, Header to Input to Expected, so a repeated or misplaced marker
  // is an error. Markers are matched after trimming, hence an input line that trims to a marker
  // ends the input.
  enum { Header, Input, Expected } section = Header;
  bool saw_derive = false;
  bool saw_expected = false;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t == kInputMarker) {
      if (section != Header) return std::string("`--- input` must come once, after the header");
      section = Input;
    } else if (t == kOutputMarker || t == kErrorsMarker) {
      if (section != Input) return std::string("the expected section must follow `--- input`");
      section = Expected;
      saw_expected = true;
      file.expected_kind = t == kOutputMarker ? ExpectedKind::Output : ExpectedKind::Errors;
    } else if (section == Header) {
      // Kept untrimmed, comments and blank lines included, so that format_golden can write the
      // header back.
      file.header += line + "\n";
      if (t.rfind("derive:", 0) == 0) {
        // Skips the 7 characters of `derive:`, so `derive: serialize` leaves `serialize` after
        // trimming. If the header has several such lines, the last one wins.
        std::string value = trim(std::string_view(t).substr(7));
        if (value == "serialize") {
          file.derive = DeriveKind::Serialize;
        } else if (value == "deserialize") {
          file.derive = DeriveKind::Deserialize;
        } else {
          return "unknown derive `" + value + "` (serialize or deserialize)";
        }
        saw_derive = true;
      } else if (!t.empty() && t.rfind("//", 0) != 0) {
        return "header lines are `derive: ...` or `//` comments, got `" + t + "`";
      }
    } else if (section == Input) {
      file.input += line + "\n";
    } else {
      file.expected += line + "\n";
    }
  }
  if (!saw_derive) return std::string("missing `derive: serialize|deserialize` header");
  if (!saw_expected) return std::string("missing `--- output` or `--- errors` section");
  return file;
}

std::string format_golden(const GoldenFile& file) {
  std::string out = file.header;
  out += std::string(kInputMarker) + "\n" + file.input;
  // Input from parse_golden ends in a newline or is empty. This covers a GoldenFile filled in
  // another way, where the marker would otherwise join the last input line and not be recognized.
  if (!file.input.empty() && file.input.back() != '\n') out += "\n";
  out += std::string(file.expected_kind == ExpectedKind::Output ? kOutputMarker : kErrorsMarker) +
         "\n" + file.expected;
  return out;
}

GoldenResult run_golden(const GoldenFile& file) {
  GoldenResult result;
  // Starting from a copy keeps the header and input, and leaves the expectation as it was when the
  // input does not lex.
  result.actual = file;
  auto lexed = expand::lex_indexed(file.input);
  if (auto* error = quarm::get_if<expand::SourceDiagnostic>(&lexed)) {
    result.failure = "the input does not lex: " + error->message;
    return result;
  }
  const expand::IndexedTokens& input = quarm::get<expand::IndexedTokens>(lexed);
  // The null takes index 0, so tokens count from 1: in `struct S { a: u8 }`, `struct` is 1, `S` 2,
  // the brace group 3 and `a` 4. The pointers refer into `lexed`, which must outlive them.
  quarm::Vec<const syntax::TokenTree*> by_index{nullptr};
  index_tokens(input.tokens, by_index);

  syntax::TokenStream output = derive(file.derive, input.tokens);
  auto diagnostics = expand::decode_compile_errors(output);
  if (diagnostics) {
    result.actual.expected_kind = ExpectedKind::Errors;
    result.actual.expected = format_errors(*diagnostics, by_index);
  } else {
    result.actual.expected_kind = ExpectedKind::Output;
    result.actual.expected = expand::print_readable(output);
  }

  if (file.expected_kind != result.actual.expected_kind) {
    result.failure = std::string("expected ") +
                     (file.expected_kind == ExpectedKind::Output ? "code" : "errors") +
                     ", the engine produced:\n" + result.actual.expected;
    return result;
  }
  // A single `  at` line in the file turns on the comparison of positions for all diagnostics, so
  // a file should give them for each one or for none.
  if (diagnostics) {
    std::string expected = normalized_lines(file.expected);
    std::string actual = normalized_lines(result.actual.expected);
    // `  at` lines are optional in the file; compare them when present.
    if (expected.find("  at ") == std::string::npos) {
      std::string without_at;
      std::istringstream in(actual);
      std::string line;
      while (std::getline(in, line)) {
        if (line.rfind("  at ", 0) != 0) without_at += line + "\n";
      }
      actual = without_at;
    }
    if (expected != actual) {
      result.failure = "diagnostics differ\n  actual:\n" + actual + "  expected:\n" + expected;
      return result;
    }
    result.passed = true;
    return result;
  }
  // Comparing tokens means the indentation in the file need not match the printer's.
  auto expected_tokens = syntax::lex_with_span(file.expected, syntax::kCallSite);
  if (auto* error = quarm::syntax::get_if<syntax::ParseError>(&expected_tokens)) {
    result.failure = "the expected output does not lex: " + error->message();
    return result;
  }
  if (auto difference =
          first_difference(output, quarm::syntax::get<syntax::TokenStream>(expected_tokens))) {
    result.failure = *difference;
    return result;
  }
  result.passed = true;
  return result;
}

quarm::Vec<std::filesystem::path> list_golden_files(const std::filesystem::path& root) {
  quarm::Vec<std::filesystem::path> files;
  // With an error code passed in, a missing root or a failed step ends the walk without an
  // exception, and the files found so far are returned.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".golden") files.push_back(it->path());
  }
  // Directory iteration has no specified order; sorting keeps the test order stable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quarm::testing
