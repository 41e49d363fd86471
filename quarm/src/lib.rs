//! The runtime library of the quarm serialization framework.
//!
//! The crate is the framework's data model, re-exported wholesale from
//! `quarm_core`, next to the derive macros: [`Serialize`] and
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
//! Everything but the derive macros is `quarm_core`'s: `quarm::Serialize` is
//! `quarm_core::Serialize`, so a data format that depends on `quarm_core`
//! alone (and so never waits for the derive's build) works with every type
//! derived through `quarm`.
//!
//! The module `__private` is support code for derived implementations and is
//! not a stable interface for users.
#![no_std]
#![deny(missing_docs)]
#![forbid(unsafe_code)]

// The traits, the data model, the standard impls, the guide and the support
// code of derived implementations (`__private`), under this crate's paths.
#[doc(inline)]
pub use quarm_core::*;

#[cfg(feature = "derive")]
#[doc(inline)]
pub use quarm_derive::{Deserialize, Serialize};
