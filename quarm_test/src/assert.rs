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
