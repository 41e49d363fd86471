//! Container forms: transparent, `from`, `try_from`, remote types with
//! getters, and a `crate` path.

use std::convert::TryFrom;
use std::marker::PhantomData;

use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(transparent)]
struct Transparent<T> {
    value: u32,
    #[quarm(skip)]
    note: String,
    marker: PhantomData<T>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(transparent)]
struct TransparentNewtype(Vec<u8>);

#[test]
fn transparent_structs_read_their_one_field() {
    assert_de_tokens(
        &Transparent::<char> {
            value: 3,
            note: String::new(),
            marker: PhantomData,
        },
        &[Token::U32(3)],
    );
    assert_de_tokens(
        &TransparentNewtype(vec![1]),
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
    );
    assert_de_tokens_error::<TransparentNewtype>(
        &[Token::Str("x")],
        "invalid type: string \"x\", expected a sequence",
    );
}

#[derive(Deserialize)]
struct Wire {
    celsius: i16,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(from = "Wire")]
struct Kelvin(i32);

impl From<Wire> for Kelvin {
    fn from(wire: Wire) -> Self {
        Kelvin(i32::from(wire.celsius) + 273)
    }
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(try_from = "i64")]
struct Even(i64);

impl TryFrom<i64> for Even {
    type Error = String;
    fn try_from(value: i64) -> Result<Self, String> {
        if value % 2 == 0 {
            Ok(Even(value))
        } else {
            Err(format!("{} is odd", value))
        }
    }
}

#[test]
fn from_and_try_from_convert_after_reading() {
    assert_de_tokens(
        &Kelvin(300),
        &[
            Token::Struct {
                name: "Wire",
                len: 1,
            },
            Token::Str("celsius"),
            Token::I16(27),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(&Even(4), &[Token::I64(4)]);
    assert_de_tokens_error::<Even>(&[Token::I64(3)], "3 is odd");
    assert_de_tokens_error::<Even>(
        &[Token::Str("3")],
        "invalid type: string \"3\", expected i64",
    );
}

mod other {
    #[derive(Debug, PartialEq)]
    pub struct Point {
        pub x: i32,
        pub y: i32,
    }

    #[derive(Debug, PartialEq)]
    pub struct Sealed<T> {
        value: T,
    }

    impl<T> Sealed<T> {
        pub fn new(value: T) -> Self {
            Sealed { value }
        }
        pub fn value(&self) -> &T {
            &self.value
        }
    }

    impl<T> From<super::SealedDef<T>> for Sealed<T> {
        fn from(def: super::SealedDef<T>) -> Self {
            Sealed::new(def.value)
        }
    }

    #[derive(Debug, PartialEq)]
    pub struct Pair(pub u8, pub u8);
}

#[derive(Deserialize)]
#[quarm(remote = "other::Point")]
struct PointDef {
    x: i32,
    y: i32,
}

#[derive(Deserialize)]
#[quarm(remote = "other::Sealed")]
struct SealedDef<T> {
    #[quarm(getter = "other::Sealed::value")]
    value: T,
}

// Pretend-used code covers named fields only, so a tuple mirror's fields
// count as unread.
#[allow(dead_code)]
#[derive(Deserialize)]
#[quarm(remote = "other::Pair")]
struct PairDef(u8, u8);

#[derive(Deserialize, Debug, PartialEq)]
struct UsesRemote {
    #[quarm(with = "PointDef")]
    point: other::Point,
    #[quarm(with = "SealedDef")]
    sealed: other::Sealed<String>,
    #[quarm(with = "PairDef")]
    pair: other::Pair,
}

#[test]
fn remote_types_are_read_through_their_mirrors() {
    assert_de_tokens(
        &UsesRemote {
            point: other::Point { x: 1, y: 2 },
            sealed: other::Sealed::new("s".to_owned()),
            pair: other::Pair(3, 4),
        },
        &[
            Token::Struct {
                name: "UsesRemote",
                len: 3,
            },
            Token::Str("point"),
            Token::Struct {
                name: "PointDef",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("y"),
            Token::I32(2),
            Token::StructEnd,
            Token::Str("sealed"),
            Token::Map { len: Some(1) },
            Token::Str("value"),
            Token::Str("s"),
            Token::MapEnd,
            Token::Str("pair"),
            Token::Seq { len: Some(2) },
            Token::U8(3),
            Token::U8(4),
            Token::SeqEnd,
            Token::StructEnd,
        ],
    );
    let tokens = [
        Token::Seq { len: Some(3) },
        Token::Seq { len: Some(2) },
        Token::I32(0),
        Token::I32(0),
        Token::SeqEnd,
        Token::Seq { len: Some(1) },
        Token::Str("v"),
        Token::SeqEnd,
        Token::Tuple { len: 2 },
        Token::U8(5),
        Token::U8(6),
        Token::TupleEnd,
        Token::SeqEnd,
    ];
    let value = UsesRemote::deserialize(&mut quarm_test::Deserializer::new(&tokens)).unwrap();
    assert_eq!(
        (value.sealed.value().as_str(), value.pair.0, value.pair.1),
        ("v", 5, 6)
    );
}

mod reexport {
    pub use quarm as runtime;
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(crate = "reexport::runtime")]
struct CustomCratePath {
    a: u8,
}

#[test]
fn a_crate_path_reaches_the_runtime_through_a_reexport() {
    assert_de_tokens(
        &CustomCratePath { a: 1 },
        &[
            Token::Struct {
                name: "CustomCratePath",
                len: 1,
            },
            Token::Str("a"),
            Token::U8(1),
            Token::StructEnd,
        ],
    );
}
