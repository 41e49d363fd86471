//! The traits, data model and standard implementations of the quarm
//! serialization framework, without the derive macros.
//!
//! [`Serialize`] and [`Serializer`] describe how a value is written as a
//! sequence of data-model events, [`Deserialize`] and [`Deserializer`] how a
//! value is rebuilt from them. Data formats implement the `Serializer` and
//! `Deserializer` traits; data types implement `Serialize` and
//! `Deserialize`, usually through the derive macros of the same names.
//!
//! Applications use this crate through `quarm`, which re-exports all of it
//! next to the derive macros: `quarm::Serialize` is this crate's
//! `Serialize`. A library that only implements or calls the traits (a data
//! format, a test harness) can depend on this crate alone: it has no
//! dependencies, so it never waits for the derive's build.
//!
//! ```
//! use quarm::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Point {
//!     x: i32,
//!     y: i32,
//! }
//!
//! // The derived impls are impls of this crate's traits.
//! fn to_json<T: quarm_core::Serialize>(value: &T) -> String {
//!     quarm_json::to_string(value).unwrap()
//! }
//! assert_eq!(to_json(&Point { x: 1, y: 2 }), r#"{"x":1,"y":2}"#);
//! ```
//!
//! The [`guide`] explains the derives, the data model and how to write a
//! data format.
//!
//! The crate provides implementations for the primitive types, strings,
//! collections, smart pointers, tuples, arrays and many more types of the
//! standard library.
//!
//! # Features
//!
//! - `std` (default): implementations for types that live only in `std`
//!   (hash maps and sets, paths, locks, network addresses, `SystemTime`),
//!   and `std::error::Error` for the error types of the crate.
//! - `alloc`: the `no_std` configuration. The crate always needs `alloc`
//!   for its owned types (`String`, `Vec`, the buffered content used by
//!   derived code); without `std` it is `#![no_std]` with `extern crate
//!   alloc`.
//!
//! The module `__private` is support code for derived implementations and is
//! not a stable interface for users.
#![no_std]
#![deny(missing_docs)]
#![forbid(unsafe_code)]

extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

#[macro_use]
mod macros;

pub mod de;
pub mod ser;

// The chapters are `docs/guide/*.md` of this crate, so that they are part of
// its package and their examples run as doc tests.
pub mod guide;

#[doc(hidden)]
#[path = "private/mod.rs"]
pub mod __private;

#[doc(inline)]
pub use crate::de::{Deserialize, Deserializer};
#[doc(inline)]
pub use crate::ser::{Serialize, Serializer};
