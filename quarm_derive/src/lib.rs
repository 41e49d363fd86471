//! The derive macros `Serialize` and `Deserialize` of the quarm framework.
//!
//! Use them through the runtime crate, which re-exports them next to the
//! traits of the same names (feature `derive`, on by default):
//!
//! ```
//! use quarm::{Deserialize, Serialize};
//!
//! #[derive(Serialize, Deserialize, Debug, PartialEq)]
//! #[quarm(rename_all = "camelCase")]
//! struct Settings {
//!     user_name: String,
//!     #[quarm(default)]
//!     retries: u32,
//! }
//!
//! let settings: Settings = quarm_json::from_str(r#"{"userName":"ada"}"#).unwrap();
//! assert_eq!(settings, Settings { user_name: "ada".into(), retries: 0 });
//! ```
//!
//! The attribute reference is the documentation of the two macros
//! ([`macro@Serialize`], [`macro@Deserialize`]): container attributes on the
//! struct or enum, variant attributes on enum variants and field attributes
//! on fields. Each keyword has an example with the JSON it produces or
//! accepts, its interactions with other keywords, and the compile error
//! its misuse produces.
//!
//! The expansion itself is done by the C++ engine under `engine/`, which
//! the build script compiles and links into this crate. The token plumbing
//! around it (encoding the input for the engine's C ABI, rebuilding the
//! output with the compiler's spans) is the `quarm_derive_bridge` crate. An
//! internal failure of the engine becomes a panic of the derive with its
//! message.

extern crate proc_macro;

mod engine;

use proc_macro::TokenStream;

use quarm_derive_bridge::DeriveKind;

#[doc = include_str!("../docs/derive_serialize.md")]
#[doc = include_str!("../docs/container.md")]
#[doc = include_str!("../docs/variant.md")]
#[doc = include_str!("../docs/field.md")]
#[proc_macro_derive(Serialize, attributes(quarm))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    quarm_derive_bridge::expand(DeriveKind::Serialize, input, engine::expand)
}

#[doc = include_str!("../docs/derive_deserialize.md")]
// The same reference as on `Serialize`; its examples run once, from there.
#[cfg_attr(not(doctest), doc = include_str!("../docs/container.md"))]
#[cfg_attr(not(doctest), doc = include_str!("../docs/variant.md"))]
#[cfg_attr(not(doctest), doc = include_str!("../docs/field.md"))]
#[proc_macro_derive(Deserialize, attributes(quarm))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    quarm_derive_bridge::expand(DeriveKind::Deserialize, input, engine::expand)
}

#[cfg(test)]
mod build_tests;
