//! Deserialize of unit, newtype, tuple and named structs from their native
//! forms and (named structs) from sequences, with the errors users see.

use quarm::{Deserialize, Serialize};
use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};

#[derive(Deserialize, Debug, PartialEq)]
struct Unit;

#[derive(Deserialize, Debug, PartialEq)]
struct Newtype(u8);

#[derive(Deserialize, Debug, PartialEq)]
struct Pair(u8, String);

#[derive(Deserialize, Debug, PartialEq)]
struct Empty();

#[derive(Deserialize, Debug, PartialEq)]
struct Point {
    x: i32,
    y: i32,
}

#[test]
fn structs_from_their_native_forms() {
    assert_de_tokens(&Unit, &[Token::UnitStruct { name: "Unit" }]);
    assert_de_tokens(&Unit, &[Token::Unit]);
    assert_de_tokens(
        &Newtype(7),
        &[Token::NewtypeStruct { name: "Newtype" }, Token::U8(7)],
    );
    assert_de_tokens(
        &Pair(1, "a".to_owned()),
        &[
            Token::TupleStruct {
                name: "Pair",
                len: 2,
            },
            Token::U8(1),
            Token::Str("a"),
            Token::TupleStructEnd,
        ],
    );
    assert_de_tokens(
        &Empty(),
        &[
            Token::TupleStruct {
                name: "Empty",
                len: 0,
            },
            Token::TupleStructEnd,
        ],
    );
    assert_de_tokens(
        &Point { x: 1, y: -2 },
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("y"),
            Token::I32(-2),
            Token::StructEnd,
        ],
    );
}

#[test]
fn keys_as_strings_bytes_and_indexes_in_any_order() {
    let expected = Point { x: 1, y: 2 };
    for keys in [
        [Token::Str("y"), Token::Str("x")],
        [Token::String("y"), Token::String("x")],
        [Token::Bytes(b"y"), Token::Bytes(b"x")],
        [Token::BorrowedStr("y"), Token::BorrowedBytes(b"x")],
        [Token::U64(1), Token::U64(0)],
    ] {
        let [y, x] = keys;
        assert_de_tokens(
            &expected,
            &[
                Token::Map { len: Some(2) },
                y,
                Token::I32(2),
                x,
                Token::I32(1),
                Token::MapEnd,
            ],
        );
    }
}

#[test]
fn named_and_newtype_structs_from_sequences() {
    assert_de_tokens(
        &Point { x: 3, y: 4 },
        &[
            Token::Seq { len: Some(2) },
            Token::I32(3),
            Token::I32(4),
            Token::SeqEnd,
        ],
    );
    assert_de_tokens(
        &Newtype(9),
        &[Token::Seq { len: Some(1) }, Token::U8(9), Token::SeqEnd],
    );
    assert_de_tokens(
        &Pair(5, "b".to_owned()),
        &[
            Token::Tuple { len: 2 },
            Token::U8(5),
            Token::Str("b"),
            Token::TupleEnd,
        ],
    );
}

#[test]
fn unknown_fields_are_ignored_whatever_their_value() {
    assert_de_tokens(
        &Point { x: 1, y: 2 },
        &[
            Token::Struct {
                name: "Point",
                len: 4,
            },
            Token::Str("z"),
            Token::Seq { len: Some(1) },
            Token::Map { len: Some(0) },
            Token::MapEnd,
            Token::SeqEnd,
            Token::Str("x"),
            Token::I32(1),
            Token::U64(7),
            Token::Bool(true),
            Token::Str("y"),
            Token::I32(2),
            Token::StructEnd,
        ],
    );
}

#[test]
fn errors_name_the_field_and_the_expected_shape() {
    let cases: &[(&[Token], &str)] = &[
        (
            &[
                Token::Struct {
                    name: "Point",
                    len: 1,
                },
                Token::Str("x"),
                Token::I32(1),
                Token::StructEnd,
            ],
            "missing field `y`",
        ),
        (
            &[
                Token::Struct {
                    name: "Point",
                    len: 2,
                },
                Token::Str("x"),
                Token::I32(1),
                Token::Str("x"),
            ],
            "duplicate field `x`",
        ),
        (
            &[Token::Seq { len: Some(1) }, Token::I32(1), Token::SeqEnd],
            "invalid length 1, expected struct Point with 2 elements",
        ),
        (
            &[Token::Str("p")],
            "invalid type: string \"p\", expected struct Point",
        ),
        (
            &[
                Token::Map { len: Some(1) },
                Token::Str("x"),
                Token::Str("1"),
            ],
            "invalid type: string \"1\", expected i32",
        ),
    ];
    for (tokens, message) in cases {
        assert_de_tokens_error::<Point>(tokens, message);
    }
    assert_de_tokens_error::<Pair>(
        &[
            Token::TupleStruct {
                name: "Pair",
                len: 1,
            },
            Token::U8(1),
            Token::TupleStructEnd,
        ],
        "invalid length 1, expected tuple struct Pair with 2 elements",
    );
    assert_de_tokens_error::<Newtype>(
        &[Token::Seq { len: Some(0) }, Token::SeqEnd],
        "invalid length 0, expected tuple struct Newtype with 1 element",
    );
    assert_de_tokens_error::<Unit>(
        &[Token::Bool(true)],
        "invalid type: boolean `true`, expected unit struct Unit",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(rename = "P2", rename_all = "camelCase")]
struct Renamed {
    first_name: u8,
    #[quarm(rename = "LAST", alias = "surname", alias = "family")]
    last_name: u8,
}

#[test]
fn renames_and_aliases() {
    for last in ["LAST", "surname", "family"] {
        assert_de_tokens(
            &Renamed {
                first_name: 1,
                last_name: 2,
            },
            &[
                Token::Struct { name: "P2", len: 2 },
                Token::Str("firstName"),
                Token::U8(1),
                Token::Str(last),
                Token::U8(2),
                Token::StructEnd,
            ],
        );
    }
    // The Rust name is not accepted once renamed.
    assert_de_tokens_error::<Renamed>(
        &[
            Token::Struct { name: "P2", len: 1 },
            Token::Str("last_name"),
            Token::U8(2),
            Token::StructEnd,
        ],
        "missing field `firstName`",
    );
    // An alias and the name together are one field given twice.
    assert_de_tokens_error::<Renamed>(
        &[
            Token::Struct { name: "P2", len: 2 },
            Token::Str("surname"),
            Token::U8(2),
            Token::Str("LAST"),
        ],
        "duplicate field `LAST`",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(deny_unknown_fields)]
struct Strict {
    a: u8,
    #[quarm(alias = "c")]
    b: u8,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(deny_unknown_fields)]
struct StrictEmpty {
    #[quarm(skip)]
    hidden: u8,
}

#[test]
fn deny_unknown_fields_rejects_other_keys() {
    assert_de_tokens_error::<Strict>(
        &[
            Token::Struct {
                name: "Strict",
                len: 1,
            },
            Token::Str("z"),
        ],
        "unknown field `z`, expected one of `a`, `b`, `c`",
    );
    assert_de_tokens_error::<Strict>(
        &[
            Token::Struct {
                name: "Strict",
                len: 1,
            },
            Token::Bytes(b"\xff\xfe"),
        ],
        "unknown field `\u{fffd}\u{fffd}`, expected one of `a`, `b`, `c`",
    );
    assert_de_tokens_error::<Strict>(
        &[
            Token::Struct {
                name: "Strict",
                len: 1,
            },
            Token::U64(3),
        ],
        "invalid value: integer `3`, expected field index 0 <= i < 2",
    );
    assert_de_tokens(
        &Strict { a: 1, b: 2 },
        &[
            Token::Struct {
                name: "Strict",
                len: 2,
            },
            Token::Str("a"),
            Token::U8(1),
            Token::Str("c"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &StrictEmpty { hidden: 0 },
        &[
            Token::Struct {
                name: "StrictEmpty",
                len: 0,
            },
            Token::StructEnd,
        ],
    );
    assert_de_tokens_error::<StrictEmpty>(
        &[
            Token::Struct {
                name: "StrictEmpty",
                len: 1,
            },
            Token::Str("hidden"),
        ],
        "unknown field `hidden`, there are no fields",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(expecting = "a point in the plane")]
struct Described {
    x: i32,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(expecting = "a pair of bytes")]
struct DescribedPair(u8, u8);

#[test]
fn expecting_replaces_the_generated_texts() {
    assert_de_tokens_error::<Described>(
        &[Token::Bool(false)],
        "invalid type: boolean `false`, expected a point in the plane",
    );
    assert_de_tokens_error::<DescribedPair>(
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
        "invalid length 1, expected a pair of bytes",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
struct EscapedNames {
    #[quarm(rename = "na\u{ef}ve \"q\" \\")]
    a: u8,
    r#type: u8,
}

#[test]
fn names_that_need_escapes_match_as_text_and_as_bytes() {
    let expected = EscapedNames { a: 1, r#type: 2 };
    for (a, ty) in [
        (Token::Str("na\u{ef}ve \"q\" \\"), Token::Str("type")),
        (
            Token::Bytes("na\u{ef}ve \"q\" \\".as_bytes()),
            Token::BorrowedBytes(b"type"),
        ),
    ] {
        assert_de_tokens(
            &expected,
            &[
                Token::Map { len: Some(2) },
                a,
                Token::U8(1),
                ty,
                Token::U8(2),
                Token::MapEnd,
            ],
        );
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "kebab-case")]
struct RoundTrip {
    first_value: Newtype2,
    #[quarm(skip_deserializing)]
    skipped: u8,
    pair: Pair2,
    unit: Unit2,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Newtype2(u8);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Pair2(u8, String);

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Unit2;

#[test]
fn serialize_then_deserialize_gives_back_the_value() {
    assert_tokens(
        &RoundTrip {
            first_value: Newtype2(1),
            skipped: 0,
            pair: Pair2(2, "p".to_owned()),
            unit: Unit2,
        },
        &[
            Token::Struct {
                name: "RoundTrip",
                len: 4,
            },
            Token::Str("first-value"),
            Token::NewtypeStruct { name: "Newtype2" },
            Token::U8(1),
            Token::Str("skipped"),
            Token::U8(0),
            Token::Str("pair"),
            Token::TupleStruct {
                name: "Pair2",
                len: 2,
            },
            Token::U8(2),
            Token::Str("p"),
            Token::TupleStructEnd,
            Token::Str("unit"),
            Token::UnitStruct { name: "Unit2" },
            Token::StructEnd,
        ],
    );
}
