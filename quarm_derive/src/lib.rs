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
//! `build.rs` compiles and links into this crate. This crate only carries
//! token streams across: it encodes the input for the engine's C ABI, calls
//! it, and rebuilds the output with the compiler's spans. An internal
//! failure of the engine becomes a panic of the derive with its message.

extern crate proc_macro;

#[cfg(feature = "bench")]
mod bench;
mod engine;
mod input;
mod output;
mod wire;

use proc_macro::TokenStream;

use engine::DeriveKind;

#[doc = include_str!("../docs/derive_serialize.md")]
#[doc = include_str!("../docs/container.md")]
#[doc = include_str!("../docs/variant.md")]
#[doc = include_str!("../docs/field.md")]
#[proc_macro_derive(Serialize, attributes(quarm))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    expand(DeriveKind::Serialize, input)
}

#[doc = include_str!("../docs/derive_deserialize.md")]
// The same reference as on `Serialize`; its examples run once, from there.
#[cfg_attr(not(doctest), doc = include_str!("../docs/container.md"))]
#[cfg_attr(not(doctest), doc = include_str!("../docs/variant.md"))]
#[cfg_attr(not(doctest), doc = include_str!("../docs/field.md"))]
#[proc_macro_derive(Deserialize, attributes(quarm))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    expand(DeriveKind::Deserialize, input)
}

#[cfg(feature = "bench")]
fn expand(kind: DeriveKind, tokens: TokenStream) -> TokenStream {
    bench::expand(kind, tokens)
}

#[cfg(not(feature = "bench"))]
fn expand(kind: DeriveKind, tokens: TokenStream) -> TokenStream {
    let input = input::encode(tokens);
    let output = engine::expand(kind, &input.wire).unwrap_or_else(|failure| panic!("{failure}"));
    let (nodes, _) = wire::decode(output.bytes(), input.spans.len())
        .unwrap_or_else(|error| panic!("the derive engine produced malformed output: {error}"));
    output::build(&nodes, &input.spans, output::Strategy::Hybrid)
}
