//! Flattened maps and structs, with and without `deny_unknown_fields`.

use std::collections::BTreeMap;

use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

#[derive(Deserialize, Debug, PartialEq)]
struct Inner {
    x: u8,
    #[quarm(default)]
    y: u8,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Outer {
    id: u8,
    #[quarm(flatten)]
    inner: Inner,
    #[quarm(flatten)]
    rest: BTreeMap<String, u8>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(deny_unknown_fields)]
struct StrictOuter {
    id: u8,
    #[quarm(flatten)]
    inner: Inner,
}

#[test]
fn flattened_fields_take_the_unknown_keys() {
    assert_de_tokens(
        &Outer {
            id: 1,
            inner: Inner { x: 2, y: 0 },
            rest: BTreeMap::from([("extra".to_owned(), 3)]),
        },
        &[
            Token::Map { len: None },
            Token::Str("extra"),
            Token::U8(3),
            Token::Str("x"),
            Token::U8(2),
            Token::Str("id"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
}

#[test]
fn flattened_structs_report_their_own_missing_fields() {
    assert_de_tokens_error::<Outer>(
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U8(1),
            Token::MapEnd,
        ],
        "missing field `x`",
    );
    assert_de_tokens_error::<Outer>(
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U8(1),
            Token::Str("id"),
            Token::U8(1),
        ],
        "duplicate field `id`",
    );
    // The struct is read as a map only: no sequence form with flatten.
    assert_de_tokens_error::<Outer>(
        &[Token::Seq { len: Some(1) }, Token::U8(1)],
        "invalid type: sequence, expected struct Outer",
    );
}

#[test]
fn deny_unknown_fields_rejects_what_no_flattened_field_took() {
    assert_de_tokens(
        &StrictOuter {
            id: 1,
            inner: Inner { x: 2, y: 3 },
        },
        &[
            Token::Map { len: None },
            Token::Str("y"),
            Token::U8(3),
            Token::Str("id"),
            Token::U8(1),
            Token::Str("x"),
            Token::U8(2),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<StrictOuter>(
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U8(1),
            Token::Str("x"),
            Token::U8(2),
            Token::Str("zzz"),
            Token::U8(0),
            Token::MapEnd,
        ],
        "unknown field `zzz`",
    );
    assert_de_tokens_error::<StrictOuter>(
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U8(1),
            Token::Str("x"),
            Token::U8(2),
            Token::U64(9),
            Token::U8(0),
            Token::MapEnd,
        ],
        "unexpected map key",
    );
}
