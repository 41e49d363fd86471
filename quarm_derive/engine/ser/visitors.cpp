// Field writers: one statement per serialized field, through the runtime
// trait the caller selects, and the length expressions that count them.
#include <utility>

#include "ser/common.h"
#include "syntax/print/print.h"
#include "syntax/quote/quote.h"

namespace quarm::ser {

// Yields only the path of the function to call; the visitor adds the arguments. The path's tokens
// carry the given span, so that compiler errors about the call can point at the field.
TokenStream serialize_field(StructTrait trait, syntax::Span span) {
  static const syntax::Template kMap{"_quarm::ser::SerializeMap::serialize_entry"};
  static const syntax::Template kStruct{"_quarm::ser::SerializeStruct::serialize_field"};
  static const syntax::Template kVariant{"_quarm::ser::SerializeStructVariant::serialize_field"};
  switch (trait) {
    case StructTrait::SerializeMap:
      return kMap.expand({}, span);
    case StructTrait::SerializeStruct:
      return kStruct.expand({}, span);
    case StructTrait::SerializeStructVariant:
      // The last enumerator breaks to the final return, so every path returns a value. With no
      // default label, the compiler can still warn about an enumerator that is added but not
      // handled.
      break;
  }
  return kVariant.expand({}, span);
}

// Yields kNone for a map, which tells serialize_struct_visitor to emit no call at all when a
// field's skip test succeeds. The two struct traits have a function that is told about the skipped
// key.
Optional<TokenStream> skip_field(StructTrait trait, syntax::Span span) {
  static const syntax::Template kStruct{"_quarm::ser::SerializeStruct::skip_field"};
  static const syntax::Template kVariant{"_quarm::ser::SerializeStructVariant::skip_field"};
  switch (trait) {
    case StructTrait::SerializeMap:
      return kNone;
    case StructTrait::SerializeStruct:
      return kStruct.expand({}, span);
    case StructTrait::SerializeStructVariant:
      break;
  }
  return kVariant.expand({}, span);
}

// The method is called serialize_element on SerializeTuple but serialize_field on the other two
// traits. All three are called with the state and the value, without a key, so the visitor can use
// one template for them.
TokenStream serialize_element(TupleTrait trait, syntax::Span span) {
  static const syntax::Template kTuple{"_quarm::ser::SerializeTuple::serialize_element"};
  static const syntax::Template kStruct{"_quarm::ser::SerializeTupleStruct::serialize_field"};
  static const syntax::Template kVariant{"_quarm::ser::SerializeTupleVariant::serialize_field"};
  switch (trait) {
    case TupleTrait::SerializeTuple:
      return kTuple.expand({}, span);
    case TupleTrait::SerializeTupleStruct:
      return kStruct.expand({}, span);
    case TupleTrait::SerializeTupleVariant:
      break;
  }
  return kVariant.expand({}, span);
}

namespace {

// rustc parses a sum into a tree as deep as the sum is long, and overflows
// the 8 MiB stack of its main thread at about 5,300 terms. A length of more
// terms than this is written in a form of bounded depth instead: the `1`s
// folded into one literal, and the skip tests summed in parenthesised
// groups of at most this many terms.
constexpr std::size_t kMaxLengthTerms = 256;

// The terms as a sum of at most kMaxLengthTerms terms, each a term or a
// parenthesised group of them, regrouped until few enough remain. The order
// of the terms (and so of the skip tests' calls) is kept.
Vec<TokenStream> group_terms(Vec<TokenStream> terms) {
  static const syntax::Template kGroup{"( #(#terms)+* )"};
  // Each pass divides the number of terms by 256, rounding up. 1,000 terms become 4 groups (three
  // of 256 and one of 232) and the loop ends; 70,000 become 274 and then 2. A list of 256 or
  // fewer, also an empty one, comes back unchanged.
  while (terms.size() > kMaxLengthTerms) {
    Vec<TokenStream> groups;
    for (std::size_t begin = 0; begin < terms.size(); begin += kMaxLengthTerms) {
      Vec<TokenStream> group;
      for (std::size_t i = begin; i < terms.size() && i < begin + kMaxLengthTerms; ++i) {
        group.push_back(std::move(terms[i]));
      }
      groups.push_back(kGroup.expand({{"terms", std::move(group)}}));
    }
    terms = std::move(groups);
  }
  return terms;
}

// Puts the count of unconditional fields first and the skip tests after it. With 300 fields, 10 of
// them skipped and 40 with a skip test, the result is the start, `+ 250`, and 40 tests. Moving the
// constants forward cannot change the sum, and the tests keep their field order.
TokenStream folded_length_expr(TokenStream start, Fields fields, const FieldExpr& field_expr) {
  static const syntax::Template kSkipTest{"if #path(#field_expr) { 0 } else { 1 }"};
  static const syntax::Template kTerms{"#start #(+ #terms)*"};
  std::uint64_t always = 0;
  Vec<TokenStream> terms;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const internals::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    if (const auto& path = field.attrs.skip_serializing_if()) {
      // The index counts skipped fields too, so field_expr gets the field's position in the
      // definition and not its position among the terms.
      terms.push_back(kSkipTest.expand(
          {{"path", syntax::to_tokens(*path)}, {"field_expr", field_expr(field, i)}}));
    } else {
      ++always;
    }
  }
  Vec<TokenStream> sum;
  // No `+ 0` is written when every serialized field has a skip test. At the top level the sum has
  // the start, at most one count and at most 256 terms or groups.
  if (always != 0) sum.push_back({syntax::make_unsuffixed_int(always)});
  for (TokenStream& term : group_terms(std::move(terms))) sum.push_back(std::move(term));
  return kTerms.expand({{"start", std::move(start)}, {"terms", std::move(sum)}});
}

}  // namespace

// Counts the same fields for which the visitors below emit statements, so the announced length
// agrees with what is written. A field with a skip test contributes its run-time result.
TokenStream length_expr(TokenStream start, Fields fields, const FieldExpr& field_expr) {
  std::size_t serialized = 0;
  for (const internals::Field& field : fields) serialized += !field.attrs.skip_serializing();
  // Exactly 256 serialized fields still use the flat form; 257 is the first count that is folded.
  // Skipped fields do not count towards the limit.
  if (serialized > kMaxLengthTerms) return folded_length_expr(std::move(start), fields, field_expr);
  static const syntax::Template kOne{"+ 1"};
  static const syntax::Template kSkipTerm{"+ if #path(#field_expr) { 0 } else { 1 }"};
  // Terms are appended to the start, so a list without serialized fields returns it unchanged.
  TokenStream out = std::move(start);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const internals::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    if (const auto& path = field.attrs.skip_serializing_if()) {
      syntax::append(out, kSkipTerm.expand({{"path", syntax::to_tokens(*path)},
                                            {"field_expr", field_expr(field, i)}}));
    } else {
      syntax::append(out, kOne.expand({}));
    }
  }
  return out;
}

// The statements use a local named `__quarm_state`, which the surrounding template must have
// opened with the same trait. For an enum, values are read from the match arm's bindings,
// otherwise through get_member.
Statements serialize_tuple_struct_visitor(Fields fields, const Parameters& params, bool is_enum,
                                          TupleTrait trait) {
  static const syntax::Template kSer{"#func(&mut __quarm_state, #field_expr)?;"};
  static const syntax::Template kSkippable{"if !#skip { #ser }"};
  static const syntax::Template kSkipTest{"#path(#field_expr)"};
  Statements out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const internals::Field& field = fields[i];
    if (field.attrs.skip_serializing()) continue;
    TokenStream field_expr =
        is_enum ? field_binding(i) : get_member(params, field, positional_member(i));
    // The skip test has to be built before field_expr is rewritten below: the user's predicate
    // takes the field itself, not the serialize_with wrapper.
    Optional<TokenStream> skip;
    if (const auto& path = field.attrs.skip_serializing_if()) {
      skip = kSkipTest.expand({{"path", syntax::to_tokens(*path)}, {"field_expr", field_expr}});
    }
    if (const auto& with = field.attrs.serialize_with()) {
      field_expr = wrap_serialize_field_with(params, *field.ty, *with, std::move(field_expr));
    } else {
      field_expr = internals::spanned_by_field(std::move(field_expr), field);
    }
    TokenStream ser = kSer.expand({{"func", serialize_element(trait, field_span(field))},
                                   {"field_expr", std::move(field_expr)}});
    // A skip test p on a binding b gives `if !p(b) { func(&mut __quarm_state, b)?; }`. Nothing is
    // recorded for a skipped element, but length_expr evaluates the same test and leaves it out of
    // the length.
    out.push_back(skip ? kSkippable.expand({{"skip", std::move(*skip)}, {"ser", std::move(ser)}})
                       : std::move(ser));
  }
  return out;
}

// Works like the tuple visitor but adds a key to each call, and for the struct traits also reports
// fields that their skip test leaves out.
Statements serialize_struct_visitor(Fields fields, const Parameters& params, bool is_enum,
                                    StructTrait trait) {
  // A flattened field is written without a key of its own: its Serialize implementation runs
  // against an adapter around the open state, so that its contents join those of the parent.
  static const syntax::Template kFlatten{
      "#func(&#field_expr, _quarm::__private::ser::FlatMapSerializer(&mut __quarm_state))?;"};
  static const syntax::Template kSer{"#func(&mut __quarm_state, #key_expr, #field_expr)?;"};
  static const syntax::Template kSerialize{"_quarm::Serialize::serialize"};
  static const syntax::Template kSkipTest{"#path(#field_expr)"};
  static const syntax::Template kSkippable{"if !#skip { #ser }"};
  static const syntax::Template kSkippableRecorded{
      "if !#skip { #ser } else { #skip_func(&mut __quarm_state, #key_expr)?; }"};
  Statements out;
  for (const auto& field : fields) {
    if (field.attrs.skip_serializing()) continue;
    TokenStream field_expr =
        is_enum ? syntax::to_tokens(field.member) : get_member(params, field, field.member);
    // The key is the serialized name from the attributes, which need not equal the Rust member
    // used in field_expr.
    TokenStream key_expr = string_literal(field.attrs.name().serialize_name());
    Optional<TokenStream> skip;
    if (const auto& path = field.attrs.skip_serializing_if()) {
      skip = kSkipTest.expand({{"path", syntax::to_tokens(*path)}, {"field_expr", field_expr}});
    }
    if (const auto& with = field.attrs.serialize_with()) {
      field_expr = wrap_serialize_field_with(params, *field.ty, *with, std::move(field_expr));
    } else {
      field_expr = internals::spanned_by_field(std::move(field_expr), field);
    }
    const syntax::Span span = field_span(field);
    // key_expr is copied here and not moved, because the skip call below may need it again.
    TokenStream ser =
        field.attrs.flatten()
            ? kFlatten.expand({{"func", kSerialize.expand({}, span)}, {"field_expr", field_expr}})
            : kSer.expand({{"func", serialize_field(trait, span)},
                           {"key_expr", key_expr},
                           {"field_expr", field_expr}});
    if (!skip) {
      out.push_back(std::move(ser));
    } else if (auto skip_func = skip_field(trait, span)) {
      out.push_back(kSkippableRecorded.expand({{"skip", std::move(*skip)},
                                               {"ser", std::move(ser)},
                                               {"skip_func", std::move(*skip_func)},
                                               {"key_expr", std::move(key_expr)}}));
    } else {
      // Reached only for SerializeMap, the one trait without a skip function, so a skipped entry
      // leaves no trace.
      out.push_back(kSkippable.expand({{"skip", std::move(*skip)}, {"ser", std::move(ser)}}));
    }
  }
  return out;
}

}  // namespace quarm::ser
