//! `deserialize_with` and `with` on fields, in maps, sequences and newtypes.

use quarm::de::{Deserializer, Error};
use quarm::Deserialize;
use quarm_test::{assert_de_tokens, assert_de_tokens_error, Token};

// Reads a number written as a string.
fn from_text<'de, D>(deserializer: D) -> Result<u32, D::Error>
where
    D: Deserializer<'de>,
{
    let text = String::deserialize(deserializer)?;
    text.parse()
        .map_err(|_| D::Error::custom(format_args!("not a number: {}", text)))
}

mod doubled {
    use quarm::{Deserialize, Deserializer};

    pub fn deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
        u8::deserialize(deserializer).map(|v| v.wrapping_mul(2))
    }
}

struct NoDeserialize(u32);

fn no_deserialize<'de, D: Deserializer<'de>>(deserializer: D) -> Result<NoDeserialize, D::Error> {
    from_text(deserializer).map(NoDeserialize)
}

#[derive(Deserialize)]
struct Fields<T> {
    #[quarm(deserialize_with = "from_text")]
    a: u32,
    #[quarm(with = "doubled")]
    b: u8,
    // The field's type needs no Deserialize: only the function reads it.
    #[quarm(deserialize_with = "no_deserialize")]
    c: NoDeserialize,
    // Neither Deserialize nor the function's own bound is inferred.
    #[quarm(deserialize_with = "generic_with", bound = "T: From<u8>")]
    t: T,
}

fn generic_with<'de, D: Deserializer<'de>, T: From<u8>>(deserializer: D) -> Result<T, D::Error> {
    u8::deserialize(deserializer).map(T::from)
}

fn fields_tokens(a: &'static str) -> Vec<Token> {
    vec![
        Token::Struct {
            name: "Fields",
            len: 4,
        },
        Token::Str("a"),
        Token::Str(a),
        Token::Str("b"),
        Token::U8(21),
        Token::Str("c"),
        Token::Str("5"),
        Token::Str("t"),
        Token::U8(3),
        Token::StructEnd,
    ]
}

#[test]
fn fields_read_through_their_functions() {
    let tokens = fields_tokens("17");
    let mut de = quarm_test::Deserializer::new(&tokens);
    let value = Fields::<u64>::deserialize(&mut de).unwrap();
    assert_eq!((value.a, value.b, value.c.0, value.t), (17, 42, 5, 3));

    let seq = [
        Token::Seq { len: Some(4) },
        Token::Str("1"),
        Token::U8(1),
        Token::Str("2"),
        Token::U8(3),
        Token::SeqEnd,
    ];
    let mut de = quarm_test::Deserializer::new(&seq);
    let value = Fields::<u16>::deserialize(&mut de).unwrap();
    assert_eq!((value.a, value.b, value.c.0, value.t), (1, 2, 2, 3));
}

#[test]
fn errors_of_the_function_come_back_unchanged() {
    let tokens = fields_tokens("x");
    let mut de = quarm_test::Deserializer::new(&tokens);
    let error = Fields::<u64>::deserialize(&mut de).err().expect("an error");
    assert_eq!(error.to_string(), "not a number: x");
    // A missing field read through a function has no default to fall back on.
    let tokens = [
        Token::Struct {
            name: "Fields",
            len: 0,
        },
        Token::StructEnd,
    ];
    let mut de = quarm_test::Deserializer::new(&tokens);
    let error = Fields::<u64>::deserialize(&mut de).err().expect("an error");
    assert_eq!(error.to_string(), "missing field `a`");
}

#[derive(Deserialize, Debug, PartialEq)]
struct Newtype(#[quarm(with = "doubled")] u8);

#[derive(Deserialize, Debug, PartialEq)]
struct Tuple(u8, #[quarm(deserialize_with = "from_text")] u32);

#[test]
fn tuple_and_newtype_fields() {
    assert_de_tokens(
        &Newtype(8),
        &[Token::NewtypeStruct { name: "Newtype" }, Token::U8(4)],
    );
    assert_de_tokens(
        &Tuple(1, 2),
        &[
            Token::TupleStruct {
                name: "Tuple",
                len: 2,
            },
            Token::U8(1),
            Token::Str("2"),
            Token::TupleStructEnd,
        ],
    );
    assert_de_tokens_error::<Tuple>(
        &[
            Token::TupleStruct {
                name: "Tuple",
                len: 2,
            },
            Token::U8(1),
            Token::TupleStructEnd,
        ],
        "invalid length 1, expected tuple struct Tuple with 2 elements",
    );
}
