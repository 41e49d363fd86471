//! The derive macros `Serialize` and `Deserialize` of the quarm framework.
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
