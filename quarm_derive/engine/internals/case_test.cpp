// Rename rules: parsing, the error message and both transformations.
#include "internals/case.h"

#include <gtest/gtest.h>

namespace quarm::internals {
namespace {

// One rule with its expected output for four inputs; the trailing comments give the input that
// belongs to each column.
struct RuleRow {
  const char* text;
  RenameRule::Kind kind;
  const char* variant;    // VariantName
  const char* field;      // field_name
  const char* field_abc;  // a_b_c
  const char* io_error;   // IOError
};

// The a_b_c and IOError columns show one-letter words. PascalCase joins `a_b_c` into `ABC`, while
// snake_case splits `IOError` at every capital into `i_o_error`, because runs of capitals are not
// treated as one word.
const RuleRow kRows[] = {
    {"lowercase", RenameRule::LowerCase, "variantname", "field_name", "a_b_c", "ioerror"},
    {"UPPERCASE", RenameRule::UpperCase, "VARIANTNAME", "FIELD_NAME", "A_B_C", "IOERROR"},
    {"PascalCase", RenameRule::PascalCase, "VariantName", "FieldName", "ABC", "IOError"},
    {"camelCase", RenameRule::CamelCase, "variantName", "fieldName", "aBC", "iOError"},
    {"snake_case", RenameRule::SnakeCase, "variant_name", "field_name", "a_b_c", "i_o_error"},
    {"SCREAMING_SNAKE_CASE", RenameRule::ScreamingSnakeCase, "VARIANT_NAME", "FIELD_NAME", "A_B_C",
     "I_O_ERROR"},
    {"kebab-case", RenameRule::KebabCase, "variant-name", "field-name", "a-b-c", "i-o-error"},
    {"SCREAMING-KEBAB-CASE", RenameRule::ScreamingKebabCase, "VARIANT-NAME", "FIELD-NAME", "A-B-C",
     "I-O-ERROR"},
};

// Looks each rule up by its text instead of constructing it, so the parser and both
// transformations are tested together.
TEST(RenameRule, WorkedExamples) {
  for (const RuleRow& row : kRows) {
    SCOPED_TRACE(row.text);
    Optional<RenameRule> rule = RenameRule::from_str(row.text);
    // Must be an ASSERT: the lines below dereference the optional.
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->kind(), row.kind);
    EXPECT_EQ(rule->apply_to_variant("VariantName"), row.variant);
    EXPECT_EQ(rule->apply_to_field("field_name"), row.field);
    EXPECT_EQ(rule->apply_to_field("a_b_c"), row.field_abc);
    EXPECT_EQ(rule->apply_to_variant("IOError"), row.io_error);
    // Unnamed fields keep their position.
    EXPECT_EQ(rule->apply_to_field("0"), "0");
    EXPECT_EQ(rule->apply_to_field("12"), "12");
  }
}

TEST(RenameRule, NoneLeavesNamesAlone) {
  RenameRule none;
  EXPECT_EQ(none.apply_to_variant("VariantName"), "VariantName");
  EXPECT_EQ(none.apply_to_field("field_name"), "field_name");
}

// Near misses that an exact comparison has to refuse: wrong case, the wrong separator, a blank at
// either end and empty text. `none` is refused too, because the None kind has no attribute
// spelling.
TEST(RenameRule, ParsingIsExact) {
  for (const char* text : {"Lowercase", "LOWERCASE", "snake-case", "kebab_case", " camelCase",
                           "camelCase ", "", "none", "SCREAMING_KEBAB_CASE"}) {
    EXPECT_FALSE(RenameRule::from_str(text).has_value()) << text;
  }
}

// The input holds a quote, a backslash and a newline, so the test shows that the offending text is
// escaped before it is put into the message.
TEST(RenameRule, ErrorMessage) {
  EXPECT_EQ(RenameRule::parse_error_message("a\"b\\c\n"),
            "unknown rename rule `rename_all = \"a\\\"b\\\\c\\n\"`, expected one of "
            "\"lowercase\", \"UPPERCASE\", \"PascalCase\", \"camelCase\", \"snake_case\", "
            "\"SCREAMING_SNAKE_CASE\", \"kebab-case\", \"SCREAMING-KEBAB-CASE\"");
}

TEST(RenameRule, CharacterByCharacter) {
  RenameRule camel(RenameRule::CamelCase);
  RenameRule pascal(RenameRule::PascalCase);
  RenameRule snake(RenameRule::SnakeCase);
  // A non-ASCII capital is not lowered, and gets no separator when first.
  EXPECT_EQ(camel.apply_to_variant("Élan"), "Élan");
  EXPECT_EQ(snake.apply_to_variant("Élan"), "Élan");
  // É starts at byte 1 and is uppercase, so it gets a separator, yet it keeps its case because
  // only ASCII letters are lowered.
  EXPECT_EQ(snake.apply_to_variant("AÉlan"), "a_Élan");
  EXPECT_EQ(snake.apply_to_variant("aB"), "a_b");
  // The digit gets no separator of its own; the underscore comes from the N.
  EXPECT_EQ(snake.apply_to_variant("V2Name"), "v2_name");
  EXPECT_EQ(pascal.apply_to_field("__x"), "X");
  EXPECT_EQ(camel.apply_to_field("__x"), "x");
  EXPECT_EQ(pascal.apply_to_field("__"), "");
  EXPECT_EQ(camel.apply_to_field("__"), "");
  EXPECT_EQ(camel.apply_to_field("a1_b2"), "a1B2");
  // Uppercasing is limited to ASCII as well, so é stays while x changes.
  EXPECT_EQ(RenameRule(RenameRule::UpperCase).apply_to_field("é_x"), "é_X");
}

TEST(RenameRule, Or) {
  RenameRule none;
  RenameRule kebab(RenameRule::KebabCase);
  RenameRule snake(RenameRule::SnakeCase);
  EXPECT_EQ(none.or_(kebab), kebab);
  EXPECT_EQ(snake.or_(kebab), snake);
  EXPECT_EQ(none.or_(none), none);
  // The two directions fall back independently. serialize is set here and wins over the container,
  // while deserialize is None and takes the container's camelCase.
  RenameAllRules variant{RenameRule::UpperCase, RenameRule::None};
  RenameAllRules container{RenameRule::CamelCase, RenameRule::CamelCase};
  RenameAllRules combined = variant.or_(container);
  EXPECT_EQ(combined.serialize, RenameRule(RenameRule::UpperCase));
  EXPECT_EQ(combined.deserialize, RenameRule(RenameRule::CamelCase));
}

}  // namespace
}  // namespace quarm::internals
