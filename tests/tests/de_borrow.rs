//! Borrowing from the input: `&'a str`, `&'a [u8]`, `Option<&'a str>`,
//! `Cow<'a, str>` with `borrow`, and `'static`.

use std::borrow::Cow;

use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

#[derive(Deserialize, Debug, PartialEq)]
struct Borrowing<'a, 'b> {
    text: &'a str,
    bytes: &'b [u8],
    maybe: Option<&'a str>,
    #[quarm(borrow)]
    cow: Cow<'a, str>,
    owned_cow: Cow<'a, str>,
}

#[test]
fn borrowed_fields_point_into_the_input() {
    let tokens = [
        Token::Struct {
            name: "Borrowing",
            len: 5,
        },
        Token::Str("text"),
        Token::BorrowedStr("t"),
        Token::Str("bytes"),
        Token::BorrowedBytes(b"b"),
        Token::Str("maybe"),
        Token::Some,
        Token::BorrowedStr("m"),
        Token::Str("cow"),
        Token::BorrowedStr("c"),
        Token::Str("owned_cow"),
        Token::BorrowedStr("o"),
        Token::StructEnd,
    ];
    let expected = Borrowing {
        text: "t",
        bytes: b"b",
        maybe: Some("m"),
        cow: Cow::Borrowed("c"),
        owned_cow: Cow::Owned("o".to_owned()),
    };
    assert_de_tokens(&expected, &tokens);
    let mut de = quarm_test::Deserializer::new(&tokens);
    let value = Borrowing::deserialize(&mut de).unwrap();
    assert!(
        matches!(value.cow, Cow::Borrowed(_)),
        "a borrowed Cow must borrow"
    );
    assert!(
        matches!(value.owned_cow, Cow::Owned(_)),
        "without borrow a Cow owns"
    );
}

#[test]
fn a_borrowed_cow_accepts_transient_strings_by_copying() {
    let tokens = [
        Token::Struct {
            name: "OnlyCow",
            len: 1,
        },
        Token::Str("cow"),
        Token::String("s"),
        Token::StructEnd,
    ];
    let mut de = quarm_test::Deserializer::new(&tokens);
    let value = OnlyCow::deserialize(&mut de).unwrap();
    assert_eq!(value.cow, "s");
    assert!(matches!(value.cow, Cow::Owned(_)));
}

#[derive(Deserialize, Debug, PartialEq)]
struct OnlyCow<'a> {
    #[quarm(borrow)]
    cow: Cow<'a, str>,
}

#[test]
fn a_plain_reference_cannot_borrow_a_transient_string() {
    assert_de_tokens_error::<Borrowing>(
        &[
            Token::Struct {
                name: "Borrowing",
                len: 1,
            },
            Token::Str("text"),
            Token::String("t"),
        ],
        "invalid type: string \"t\", expected a borrowed string",
    );
}

#[derive(Deserialize, Debug, PartialEq)]
struct Static {
    name: &'static str,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Newtype<'a>(&'a str);

#[test]
fn static_and_newtype_borrows() {
    assert_de_tokens(
        &Static { name: "n" },
        &[
            Token::Struct {
                name: "Static",
                len: 1,
            },
            Token::Str("name"),
            Token::BorrowedStr("n"),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &Newtype("x"),
        &[
            Token::NewtypeStruct { name: "Newtype" },
            Token::BorrowedStr("x"),
        ],
    );
}

// A type may name its own lifetime `'de` when it borrows `'static`: the impl
// is for `Deserialize<'static>` and introduces no `'de` of its own.
#[derive(Deserialize, Debug, PartialEq)]
struct OwnDe<'de> {
    name: &'static str,
    other: std::marker::PhantomData<&'de ()>,
}

#[derive(Deserialize, Debug, PartialEq)]
struct GenericBorrow<'a, T> {
    #[quarm(borrow)]
    text: Cow<'a, str>,
    value: T,
}

#[test]
fn own_de_lifetime_with_static_and_generic_borrows() {
    assert_de_tokens(
        &OwnDe {
            name: "s",
            other: std::marker::PhantomData,
        },
        &[
            Token::Seq { len: Some(2) },
            Token::BorrowedStr("s"),
            Token::Unit,
            Token::SeqEnd,
        ],
    );
    assert_de_tokens(
        &GenericBorrow {
            text: Cow::Borrowed("t"),
            value: 5u16,
        },
        &[
            Token::Seq { len: Some(2) },
            Token::BorrowedStr("t"),
            Token::U16(5),
            Token::SeqEnd,
        ],
    );
}
