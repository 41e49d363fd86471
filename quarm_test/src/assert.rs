use std::fmt::Debug;

use quarm::{Deserialize, Serialize};

use crate::de::Deserializer;
use crate::ser::Serializer;
use crate::token::{Token, TokenList};

/// Asserts that `value` serializes to `tokens` and that `tokens`
/// deserialize to `value`.
///
/// ```
/// use quarm::{Deserialize, Serialize};
/// use quarm_test::{assert_tokens, Token};
///
/// #[derive(Serialize, Deserialize, Debug, PartialEq)]
/// struct Point {
///     x: i32,
///     #[quarm(rename = "Y")]
///     y: i32,
/// }
///
/// assert_tokens(&Point { x: 1, y: -2 }, &[
///     Token::Struct { name: "Point", len: 2 },
///     Token::Str("x"),
///     Token::I32(1),
///     Token::Str("Y"),
///     Token::I32(-2),
///     Token::StructEnd,
/// ]);
/// ```
///
/// A mismatch panics with the expected tokens and those matched so far.
#[track_caller]
pub fn assert_tokens<'de, T>(value: &T, tokens: &'de [Token])
where
    T: Serialize + Deserialize<'de> + PartialEq + Debug,
{
    assert_ser_tokens(value, tokens);
    assert_de_tokens(value, tokens);
}

/// Asserts that `value` serializes to exactly `tokens`.
#[track_caller]
pub fn assert_ser_tokens<T>(value: &T, tokens: &[Token])
where
    T: ?Sized + Serialize,
{
    let mut serializer = Serializer::new(tokens);
    if let Err(error) = value.serialize(&mut serializer) {
        panic!(
            "value serialized differently than expected: {}\n  expected tokens: {}\n  matched tokens:  {}",
            error,
            TokenList(tokens),
            TokenList(serializer.matched())
        );
    }
    if !serializer.remaining().is_empty() {
        panic!(
            "value serialized to fewer tokens than expected\n  expected tokens: {}\n  actual tokens:   {}",
            TokenList(tokens),
            TokenList(serializer.matched())
        );
    }
}

/// Asserts that serializing `value` fails with the message `error`, after
/// producing exactly `tokens`.
///
/// ```
/// use quarm::Serialize;
/// use quarm_test::{assert_ser_tokens_error, Token};
///
/// #[derive(Serialize)]
/// enum Job {
///     #[quarm(skip_serializing)]
///     Internal,
/// }
///
/// #[derive(Serialize)]
/// struct Queue {
///     id: u8,
///     job: Job,
/// }
///
/// assert_ser_tokens_error(
///     &Queue { id: 1, job: Job::Internal },
///     &[Token::Struct { name: "Queue", len: 2 }, Token::Str("id"), Token::U8(1), Token::Str("job")],
///     "the enum variant Job::Internal cannot be serialized",
/// );
/// ```
#[track_caller]
pub fn assert_ser_tokens_error<T>(value: &T, tokens: &[Token], error: &str)
where
    T: ?Sized + Serialize,
{
    let mut serializer = Serializer::new(tokens);
    match value.serialize(&mut serializer) {
        Ok(()) => panic!(
            "value serialized successfully, expected the error {:?}\n  tokens: {}",
            error,
            TokenList(tokens)
        ),
        Err(actual) => {
            if actual.message() != error {
                panic!(
                    "serialization failed with a different error\n  expected error: {:?}\n  actual error:   {:?}\n  matched tokens: {}",
                    error,
                    actual.message(),
                    TokenList(serializer.matched())
                );
            }
            if !serializer.remaining().is_empty() {
                panic!(
                    "serialization failed before the expected tokens were produced\n  expected tokens: {}\n  matched tokens:  {}",
                    TokenList(tokens),
                    TokenList(serializer.matched())
                );
            }
        }
    }
}

/// Asserts that `tokens` deserialize to `value`, leaving no token unread.
///
/// Useful for input that a type accepts but does not write, such as an
/// alias or a struct given as a sequence:
///
/// ```
/// use quarm::Deserialize;
/// use quarm_test::{assert_de_tokens, Token};
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct Point {
///     #[quarm(alias = "left")]
///     x: i32,
///     y: i32,
/// }
///
/// let point = Point { x: 1, y: 2 };
/// assert_de_tokens(&point, &[
///     Token::Map { len: None },
///     Token::Str("left"), Token::I32(1),
///     Token::Str("y"), Token::I32(2),
///     Token::MapEnd,
/// ]);
/// assert_de_tokens(&point, &[Token::Seq { len: Some(2) }, Token::I32(1), Token::I32(2), Token::SeqEnd]);
/// ```
#[track_caller]
pub fn assert_de_tokens<'de, T>(value: &T, tokens: &'de [Token])
where
    T: Deserialize<'de> + PartialEq + Debug,
{
    let mut deserializer = Deserializer::new(tokens);
    let actual = match T::deserialize(&mut deserializer) {
        Ok(actual) => actual,
        Err(error) => panic!(
            "tokens failed to deserialize: {}\n  tokens: {}\n  unread: {}",
            error,
            TokenList(tokens),
            TokenList(deserializer.remaining())
        ),
    };
    if actual != *value {
        panic!(
            "tokens deserialized to a different value\n  expected value: {:?}\n  actual value:   {:?}\n  tokens: {}",
            value,
            actual,
            TokenList(tokens)
        );
    }
    if !deserializer.remaining().is_empty() {
        panic!(
            "{} tokens were left unread: {}\n  tokens: {}",
            deserializer.remaining().len(),
            TokenList(deserializer.remaining()),
            TokenList(tokens)
        );
    }
}

/// Asserts that deserializing a `T` from `tokens` fails with the message
/// `error`.
///
/// ```
/// use quarm::Deserialize;
/// use quarm_test::{assert_de_tokens_error, Token};
///
/// #[derive(Deserialize, Debug)]
/// #[quarm(deny_unknown_fields)]
/// struct Port {
///     number: u16,
/// }
///
/// assert_de_tokens_error::<Port>(
///     &[Token::Struct { name: "Port", len: 1 }, Token::Str("numbr")],
///     "unknown field `numbr`, expected `number`",
/// );
/// assert_de_tokens_error::<Port>(
///     &[Token::Struct { name: "Port", len: 1 }, Token::Str("number"), Token::I64(-1)],
///     "invalid value: integer `-1`, expected u16",
/// );
/// ```
#[track_caller]
pub fn assert_de_tokens_error<'de, T>(tokens: &'de [Token], error: &str)
where
    T: Deserialize<'de> + Debug,
{
    let mut deserializer = Deserializer::new(tokens);
    match T::deserialize(&mut deserializer) {
        Ok(value) => {
            if deserializer.remaining().is_empty() {
                panic!(
                    "tokens deserialized successfully to {:?}, expected the error {:?}\n  tokens: {}",
                    value,
                    error,
                    TokenList(tokens)
                );
            }
            let actual = format!("{} remaining tokens", deserializer.remaining().len());
            if actual != error {
                panic!(
                    "tokens deserialized to {:?} with {}, expected the error {:?}",
                    value, actual, error
                );
            }
        }
        Err(actual) => {
            if actual.message() != error {
                panic!(
                    "deserialization failed with a different error\n  expected error: {:?}\n  actual error:   {:?}\n  tokens: {}",
                    error,
                    actual.message(),
                    TokenList(tokens)
                );
            }
        }
    }
}
