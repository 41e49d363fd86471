//! The runtime library of the quarm serialization framework.
//!
//! The crate defines the framework's data model: [`Serialize`] and
//! [`Serializer`] describe how a value is written as a sequence of
//! data-model events, [`Deserialize`] and [`Deserializer`] how a value is
//! rebuilt from them. Data formats implement the `Serializer` and
//! `Deserializer` traits; data types implement `Serialize` and
//! `Deserialize`, usually through the derive macros of the same names
//! (feature `derive`).
//!
//! ```
//! use quarm::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! enum Shape {
//!     Circle { radius: f64 },
//!     Square { side: f64 },
//! }
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! struct Drawing {
//!     title: String,
//!     #[quarm(default)]
//!     shapes: Vec<Shape>,
//! }
//!
//! let drawing = Drawing { title: "logo".into(), shapes: vec![Shape::Circle { radius: 1.0 }] };
//! let json = quarm_json::to_string(&drawing).unwrap();
//! assert_eq!(json, r#"{"title":"logo","shapes":[{"Circle":{"radius":1.0}}]}"#);
//! assert_eq!(quarm_json::from_str::<Drawing>(&json).unwrap(), drawing);
//! ```
//!
//! The [`guide`] explains the derives, the data model and how to write a
//! data format; the derive macros [`Serialize`](derive@Serialize) and
//! [`Deserialize`](derive@Deserialize) carry the reference of every
//! `#[quarm(...)]` attribute.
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
//! - `derive`: re-exports the derive macros `Serialize` and `Deserialize`.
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

#[cfg(feature = "derive")]
#[doc(inline)]
pub use quarm_derive::{Deserialize, Serialize};
