use std::fmt::Debug;

use quarm::de::DeserializeOwned;
use quarm::{Deserialize, Serialize};

use crate::de::Deserializer;
use crate::ser::Serializer;
use crate::token::{Token, TokenList};

/// The tokens `value` serializes to. Strings and bytes are recorded as
/// `Str` and `Bytes`, in memory that is leaked (see [`Serializer::recording`]).
///
/// Panics if serialization fails, with the error and the tokens recorded
/// up to it.
///
/// ```
/// use quarm_test::{ser_tokens, Token};
///
/// let tokens = ser_tokens(&("a", Some(1u8)));
/// assert_eq!(tokens, [Token::Tuple { len: 2 }, Token::Str("a"), Token::Some, Token::U8(1), Token::TupleEnd]);
/// ```
#[track_caller]
pub fn ser_tokens<T>(value: &T) -> Vec<Token>
where
    T: ?Sized + Serialize,
{
    let mut recorder = Serializer::recording();
    if let Err(error) = value.serialize(&mut recorder) {
        panic!(
            "value failed to serialize: {}\n  tokens so far: {}",
            error,
            TokenList(recorder.matched())
        );
    }
    recorder.into_tokens()
}

/// The same tokens, with every string and byte buffer lent by the input:
/// `Str` and `String` become `BorrowedStr`, `Bytes` and `ByteBuf` become
/// `BorrowedBytes`, so that `&str` and `&[u8]` fields can be read.
pub fn lend_tokens(tokens: &[Token]) -> Vec<Token> {
    tokens
        .iter()
        .map(|token| match *token {
            Token::Str(s) | Token::String(s) => Token::BorrowedStr(s),
            Token::Bytes(b) | Token::ByteBuf(b) => Token::BorrowedBytes(b),
            other => other,
        })
        .collect()
}

/// Asserts that `value` serializes to tokens that deserialize back to an
/// equal value, leaving no token unread. Strings and bytes are read as
/// transient (`Str`, `Bytes`), the way a format with a reused buffer
/// hands them out, so `T` must not borrow from the input.
///
/// On failure the message shows the tokens of `value` and, when a
/// different value came back, the tokens of that value.
#[track_caller]
pub fn assert_round_trip<T>(value: &T)
where
    T: Serialize + DeserializeOwned + PartialEq + Debug,
{
    let tokens = ser_tokens(value);
    check_round_trip(value, &tokens);
}

/// Like [`assert_round_trip`], but strings and bytes are lent by the input
/// ([`lend_tokens`]), so `T` may hold `&str`, `&[u8]` or borrowed `Cow`
/// fields. The token list is leaked along with its strings, which lets the
/// value borrow from it.
#[track_caller]
pub fn assert_borrowed_round_trip<T>(value: &T)
where
    T: Serialize + Deserialize<'static> + PartialEq + Debug,
{
    let tokens: &'static [Token] = Box::leak(lend_tokens(&ser_tokens(value)).into_boxed_slice());
    check_round_trip(value, tokens);
}

#[track_caller]
fn check_round_trip<'de, T>(value: &T, tokens: &'de [Token])
where
    T: Serialize + Deserialize<'de> + PartialEq + Debug,
{
    let mut deserializer = Deserializer::new(tokens);
    let actual = match T::deserialize(&mut deserializer) {
        Ok(actual) => actual,
        Err(error) => panic!(
            "serialized tokens failed to deserialize: {}\n  value:  {:?}\n  tokens: {}\n  unread: {}",
            error,
            value,
            TokenList(tokens),
            TokenList(deserializer.remaining())
        ),
    };
    if actual != *value {
        let mut recorder = Serializer::recording();
        let actual_tokens = match actual.serialize(&mut recorder) {
            Ok(()) => TokenList(recorder.matched()).to_string(),
            Err(error) => format!("(failed to serialize: {})", error),
        };
        panic!(
            "value came back different from its tokens\n  expected value:  {:?}\n  actual value:    {:?}\n  expected tokens: {}\n  actual tokens:   {}",
            value,
            actual,
            TokenList(tokens),
            actual_tokens
        );
    }
    if !deserializer.remaining().is_empty() {
        panic!(
            "{} serialized tokens were left unread: {}\n  tokens: {}",
            deserializer.remaining().len(),
            TokenList(deserializer.remaining()),
            TokenList(tokens)
        );
    }
}
