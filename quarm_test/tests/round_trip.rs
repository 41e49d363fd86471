//! Recorded tokens and the round trip through them.

use std::collections::BTreeMap;
use std::panic::catch_unwind;

use quarm::{Deserialize, Deserializer, Serialize, Serializer};
use quarm_test::{
    assert_borrowed_round_trip, assert_de_tokens, assert_round_trip, lend_tokens, ser_tokens, Token,
};

fn panic_message(f: impl FnOnce() + std::panic::UnwindSafe) -> String {
    let payload = catch_unwind(f).expect_err("the assertion should fail");
    match payload.downcast::<String>() {
        Ok(text) => *text,
        Err(payload) => payload
            .downcast::<&str>()
            .map(|t| t.to_string())
            .unwrap_or_default(),
    }
}

#[test]
fn records_every_event_in_order() {
    let map = BTreeMap::from([(1u16, "one".to_owned())]);
    let value = (Some(vec![true]), map, 'c', String::from("s"), ());
    assert_eq!(
        ser_tokens(&value),
        [
            Token::Tuple { len: 5 },
            Token::Some,
            Token::Seq { len: Some(1) },
            Token::Bool(true),
            Token::SeqEnd,
            Token::Map { len: Some(1) },
            Token::U16(1),
            Token::Str("one"),
            Token::MapEnd,
            Token::Char('c'),
            Token::Str("s"),
            Token::Unit,
            Token::TupleEnd,
        ]
    );
    assert_eq!(
        ser_tokens(&std::time::Duration::new(3, 4)),
        [
            Token::Struct {
                name: "Duration",
                len: 2,
            },
            Token::Str("secs"),
            Token::U64(3),
            Token::Str("nanos"),
            Token::U32(4),
            Token::StructEnd,
        ]
    );
}

#[test]
fn lent_tokens_borrow_strings_and_bytes() {
    assert_eq!(
        lend_tokens(&[
            Token::Str("a"),
            Token::String("b"),
            Token::Bytes(b"c"),
            Token::ByteBuf(b"d"),
            Token::U8(1),
        ]),
        [
            Token::BorrowedStr("a"),
            Token::BorrowedStr("b"),
            Token::BorrowedBytes(b"c"),
            Token::BorrowedBytes(b"d"),
            Token::U8(1),
        ]
    );
}

#[test]
fn standard_values_come_back_equal() {
    assert_round_trip(&vec![Some("a".to_owned()), None]);
    assert_round_trip(&BTreeMap::from([(-1i64, (1.5f64, 'x')), (7, (0.0, 'y'))]));
    assert_round_trip(&std::time::Duration::new(5, 6));
    assert_round_trip(&(u128::MAX, i128::MIN, ()));
    assert_borrowed_round_trip(&("text", vec!["a", "b"]));
    assert_borrowed_round_trip(&std::borrow::Cow::Borrowed("cow"));
}

/// Reads back half of the number it writes.
#[derive(Debug, PartialEq)]
struct Halves(u8);

impl Serialize for Halves {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_u8(self.0)
    }
}

impl<'de> Deserialize<'de> for Halves {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        u8::deserialize(deserializer).map(|v| Halves(v / 2))
    }
}

/// Writes a number but expects text.
#[derive(Debug, PartialEq)]
struct Mismatched;

impl Serialize for Mismatched {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_u8(1)
    }
}

impl<'de> Deserialize<'de> for Mismatched {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        String::deserialize(deserializer).map(|_| Mismatched)
    }
}

#[test]
fn failures_show_both_token_sequences() {
    let text = panic_message(|| assert_round_trip(&Halves(4)));
    assert!(
        text.contains("expected value:  Halves(4)") && text.contains("actual value:    Halves(2)"),
        "{text}"
    );
    assert!(
        text.contains("expected tokens: [U8(4)]") && text.contains("actual tokens:   [U8(2)]"),
        "{text}"
    );

    let text = panic_message(|| assert_round_trip(&Mismatched));
    assert!(
        text.contains("serialized tokens failed to deserialize: invalid type: integer `1`"),
        "{text}"
    );
    assert!(text.contains("tokens: [U8(1)]"), "{text}");

    let text = panic_message(|| assert_round_trip(&f64::NAN));
    assert!(text.contains("value came back different"), "{text}");
}

#[test]
fn serialization_errors_are_reported_with_the_tokens_so_far() {
    let text = panic_message(|| {
        let cell = std::cell::RefCell::new(1u8);
        let _borrow = cell.borrow_mut();
        ser_tokens(&(true, &cell));
    });
    assert!(
        text.contains("value failed to serialize: already mutably borrowed"),
        "{text}"
    );
    assert!(
        text.contains("tokens so far: [Tuple { len: 2 }, Bool(true)]"),
        "{text}"
    );
}

#[test]
fn variant_tokens_read_as_any_are_a_name_or_a_one_entry_map() {
    type Entries<T> = BTreeMap<String, T>;
    let name = quarm_test::Deserializer::new(&[Token::UnitVariant {
        name: "E",
        variant: "A",
    }]);
    assert_eq!(String::deserialize(&mut { name }).as_deref(), Ok("A"));
    assert_de_tokens(
        &Entries::from([("N".to_owned(), 1u8)]),
        &[
            Token::NewtypeVariant {
                name: "E",
                variant: "N",
            },
            Token::U8(1),
        ],
    );
    assert_de_tokens(
        &Entries::from([("T".to_owned(), (1u8, 2u8))]),
        &[
            Token::TupleVariant {
                name: "E",
                variant: "T",
                len: 2,
            },
            Token::U8(1),
            Token::U8(2),
            Token::TupleVariantEnd,
        ],
    );
    assert_de_tokens(
        &Entries::from([("S".to_owned(), Entries::from([("x".to_owned(), 3u8)]))]),
        &[
            Token::StructVariant {
                name: "E",
                variant: "S",
                len: 1,
            },
            Token::Str("x"),
            Token::U8(3),
            Token::StructVariantEnd,
        ],
    );
}
