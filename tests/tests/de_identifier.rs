//! Custom identifier enums: `variant_identifier` and `field_identifier`,
//! with `other` and newtype catch-all variants.

use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(variant_identifier)]
enum Variant {
    Alpha,
    #[quarm(alias = "b")]
    Beta,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(field_identifier, rename_all = "snake_case")]
enum Field {
    FirstName,
    #[quarm(other)]
    Unknown,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(field_identifier)]
enum Column<'a> {
    Id,
    Other(&'a str),
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(field_identifier)]
enum Index {
    A,
    Other(u64),
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(field_identifier, expecting = "a column name")]
enum Named {
    Id,
}

#[test]
fn names_bytes_and_indexes_select_variants() {
    for tokens in [
        [Token::Str("Beta")],
        [Token::Str("b")],
        [Token::Bytes(b"Beta")],
        [Token::BorrowedStr("b")],
        [Token::U64(1)],
    ] {
        assert_de_tokens(&Variant::Beta, &tokens);
    }
    assert_de_tokens(&Field::FirstName, &[Token::Str("first_name")]);
    assert_de_tokens(&Column::Id, &[Token::U64(0)]);
}

#[test]
fn unknown_names_fail_or_reach_the_catch_all() {
    assert_de_tokens_error::<Variant>(
        &[Token::Str("Gamma")],
        "unknown variant `Gamma`, expected one of `Alpha`, `Beta`, `b`",
    );
    assert_de_tokens_error::<Variant>(
        &[Token::Bytes(b"G\xffx")],
        "unknown variant `G\u{fffd}x`, expected one of `Alpha`, `Beta`, `b`",
    );
    assert_de_tokens_error::<Variant>(
        &[Token::U64(2)],
        "invalid value: integer `2`, expected variant index 0 <= i < 2",
    );
    assert_de_tokens_error::<Variant>(
        &[Token::Bool(true)],
        "invalid type: boolean `true`, expected variant identifier",
    );
    assert_de_tokens(&Field::Unknown, &[Token::Str("FirstName")]);
    assert_de_tokens(&Field::Unknown, &[Token::U64(7)]);
    assert_de_tokens(&Column::Other("name"), &[Token::BorrowedStr("name")]);
    // An index past the known variants reaches the catch-all as an integer.
    assert_de_tokens_error::<Column>(
        &[Token::U64(5)],
        "invalid type: integer `5`, expected a borrowed string",
    );
    assert_de_tokens_error::<Column>(
        &[Token::Str("transient")],
        "invalid type: string \"transient\", expected a borrowed string",
    );
    assert_de_tokens(&Index::Other(9), &[Token::U64(9)]);
    assert_de_tokens(&Index::A, &[Token::U64(0)]);
    assert_de_tokens_error::<Named>(&[Token::Str("x")], "unknown field `x`, expected `Id`");
    assert_de_tokens_error::<Named>(
        &[Token::Bool(true)],
        "invalid type: boolean `true`, expected a column name",
    );
}
