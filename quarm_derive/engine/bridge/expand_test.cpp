/*
 * Runs expand_with with small derive functions that echo, throw or return a bad token, and checks
 * the status and the buffer that come back. Input is built with encode_wire and successful output
 * is read with decode_wire, while failure output is compared as plain text. The helper call()
 * copies the output and releases it, so a Result owns its bytes and the tests can compare them
 * freely.
 */
#include "bridge/expand.h"
#include "base/vec.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/internal_error.h"
#include "bridge/wire.h"

namespace quarm::bridge {
namespace {

using syntax::TokenStream;
using syntax::TokenTree;

struct Result {
  std::uint32_t status;
  quarm::Vec<std::uint8_t> bytes;
};

Result call(DeriveFunction derive, std::uint32_t kind, const quarm::Vec<std::uint8_t>& input) {
  quarm_buffer out{reinterpret_cast<std::uint8_t*>(1), 99};  // garbage the call must overwrite
  std::uint32_t status = expand_with(derive, kind, input.data(), input.size(), &out);
  // The bytes are copied before the free below. An empty output has null data and len 0, which
  // gives an empty range here and is a no-op for std::free.
  Result r{status, quarm::Vec<std::uint8_t>(out.data, out.data + out.len)};
  std::free(out.data);
  return r;
}

std::string text(const Result& r) {
  return std::string(r.bytes.begin(), r.bytes.end());
}

TokenTree ident(std::string name, syntax::Span span) {
  TokenTree t;
  t.text = std::move(name);
  t.span = span;
  return t;
}

// Echoes the input after an identifier naming the kind.
TokenStream echo(DeriveKind kind, const TokenStream& input) {
  // The marker shows which kind the derive received, and the input tokens after it show that
  // decoding kept them in order.
  TokenStream out{ident(kind == DeriveKind::Serialize ? "ser" : "de", 0)};
  out.insert(out.end(), input.begin(), input.end());
  return out;
}

TEST(Expand, PassesKindAndTokensThrough) {
  quarm::Vec<std::uint8_t> input = encode_wire({ident("Point", 1)});
  Result ser = call(&echo, QUARM_DERIVE_SERIALIZE, input);
  ASSERT_EQ(ser.status, QUARM_STATUS_OK);
  EXPECT_EQ(decode_wire(ser.bytes), (TokenStream{ident("ser", 0), ident("Point", 1)}));
  Result de = call(&echo, QUARM_DERIVE_DESERIALIZE, input);
  ASSERT_EQ(de.status, QUARM_STATUS_OK);
  EXPECT_EQ(decode_wire(de.bytes), (TokenStream{ident("de", 0), ident("Point", 1)}));
}

TEST(Expand, RejectsUnknownKindAndMalformedInputWithoutCallingTheDerive) {
  // If this ran, its exception would come back as QUARM_STATUS_INTERNAL_ERROR, so the status
  // checks below also prove that the derive was not called.
  auto must_not_run = [](DeriveKind, const TokenStream&) -> TokenStream {
    throw std::logic_error("derive ran");
  };
  Result kind = call(must_not_run, 7, encode_wire({}));
  EXPECT_EQ(kind.status, QUARM_STATUS_BAD_KIND);
  EXPECT_EQ(text(kind), "unknown derive kind 7");
  // Only two of the four magic bytes are present, so reading the third fails at position 2.
  Result malformed = call(must_not_run, QUARM_DERIVE_SERIALIZE, {'Q', 'T'});
  EXPECT_EQ(malformed.status, QUARM_STATUS_MALFORMED_INPUT);
  EXPECT_EQ(text(malformed), "token wire: buffer ends inside magic at byte 2");

  // Calls expand_with directly, because call() takes pointer and length from one Vec and cannot
  // pair a null pointer with length 3.
  quarm_buffer out{};
  EXPECT_EQ(expand_with(must_not_run, 0, nullptr, 3, &out), QUARM_STATUS_MALFORMED_INPUT);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data), out.len), "token wire: no input buffer");
  std::free(out.data);
  // With no output buffer there is nowhere to put a message, so only the status comes back.
  EXPECT_EQ(expand_with(must_not_run, 0, nullptr, 0, nullptr), QUARM_STATUS_MALFORMED_INPUT);
}

TEST(Expand, EveryExceptionBecomesAStatus) {
  struct Case {
    DeriveFunction derive;
    std::uint32_t status;
    const char* message;
  };
  // InternalError and NestingTooDeep pass their message on unchanged, another standard exception
  // gets a prefix, and a thrown int has no text to add. Running out of memory gives an empty
  // message.
  const quarm::Vec<Case> cases{
      {[](DeriveKind, const TokenStream&) -> TokenStream {
         throw InternalError("forgot to check for errors");
       },
       QUARM_STATUS_INTERNAL_ERROR, "forgot to check for errors"},
      {[](DeriveKind, const TokenStream&) -> TokenStream { throw std::out_of_range("vector"); },
       QUARM_STATUS_INTERNAL_ERROR, "internal error in the derive engine: vector"},
      {[](DeriveKind, const TokenStream&) -> TokenStream { throw 42; }, QUARM_STATUS_INTERNAL_ERROR,
       "internal error in the derive engine: unknown exception"},
      {[](DeriveKind, const TokenStream&) -> TokenStream { throw std::bad_alloc(); },
       QUARM_STATUS_OUT_OF_MEMORY, ""},
      {[](DeriveKind, const TokenStream&) -> TokenStream {
         throw NestingTooDeep("type nested more than 800 levels deep");
       },
       QUARM_STATUS_TOO_DEEP, "type nested more than 800 levels deep"},
      {[](DeriveKind, const TokenStream&) -> TokenStream {
         // This derive returns normally. The failure comes later, when write_record meets a Punct
         // whose text is two bytes, so encoding the output must be guarded as well.
         TokenTree bad;
         bad.kind = syntax::TokenKind::Punct;
         bad.text = "::";
         return {bad};
       },
       QUARM_STATUS_INTERNAL_ERROR, "punctuation token `::`"},
  };
  for (const Case& c : cases) {
    // An empty stream is still a valid buffer with a token count of 0, so decoding succeeds and
    // the derive is reached.
    Result r = call(c.derive, QUARM_DERIVE_SERIALIZE, encode_wire({}));
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_EQ(text(r), c.message);
  }
}

}  // namespace
}  // namespace quarm::bridge
