//! A test harness for `Serialize` and `Deserialize` implementations.
//!
//! A value is checked against the exact sequence of data-model events
//! ([`Token`]s) that it serializes to and deserializes from:
//!
//! ```
//! use quarm_test::{assert_tokens, Token};
//!
//! assert_tokens(&Some(vec![1u8, 2]), &[
//!     Token::Some,
//!     Token::Seq { len: Some(2) },
//!     Token::U8(1),
//!     Token::U8(2),
//!     Token::SeqEnd,
//! ]);
//! ```
//!
//! The deserializer answers `deserialize_any` from the next token, so
//! tokens drive every visitor method, including the borrowing ones
//! (`Token::BorrowedStr`, `Token::BorrowedBytes`). A struct can be read
//! from `Struct`, `Map` or `Seq` tokens; an enum from `Enum` followed by a
//! variant identifier token and the payload, or from one of the
//! `...Variant` tokens.
//!
//! Round trips need no hand-written tokens: [`ser_tokens`] records the
//! events a value serializes to, and [`assert_round_trip`] checks that
//! they deserialize back to an equal value:
//!
//! ```
//! quarm_test::assert_round_trip(&vec![Some("a".to_owned()), None]);
//! ```
#![deny(missing_docs)]
#![forbid(unsafe_code)]

mod assert;
mod de;
mod error;
mod round_trip;
mod ser;
mod token;

pub use crate::assert::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_ser_tokens_error,
    assert_tokens,
};
pub use crate::de::Deserializer;
pub use crate::error::Error;
pub use crate::round_trip::{
    assert_borrowed_round_trip, assert_round_trip, lend_tokens, ser_tokens,
};
pub use crate::ser::Serializer;
pub use crate::token::Token;
