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
//! Derived types are checked the same way; the tokens say exactly which
//! data-model calls the derived code makes, and error tests pin the
//! messages:
//!
//! ```
//! use quarm::{Deserialize, Serialize};
//! use quarm_test::{assert_de_tokens_error, assert_tokens, Token};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[quarm(tag = "kind", rename_all = "lowercase")]
//! enum Event {
//!     Click { x: i32 },
//! }
//!
//! assert_tokens(&Event::Click { x: 3 }, &[
//!     Token::Struct { name: "Event", len: 2 },
//!     Token::Str("kind"),
//!     Token::Str("click"),
//!     Token::Str("x"),
//!     Token::I32(3),
//!     Token::StructEnd,
//! ]);
//! assert_de_tokens_error::<Event>(
//!     &[Token::Map { len: Some(1) }, Token::Str("kind"), Token::Str("scroll"), Token::MapEnd],
//!     "unknown variant `scroll`, expected `click`",
//! );
//! ```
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

// The runtime crate under the name users know it by: `quarm` re-exports
// it wholesale, so `quarm::Serialize` here is the trait users import, and
// depending on it alone keeps the derive's build out of this crate's way.
extern crate quarm_core as quarm;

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
