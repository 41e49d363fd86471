//! The derive macros `Serialize` and `Deserialize` of the quarm framework.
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

#[proc_macro_derive(Serialize, attributes(quarm))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    quarm_derive_bridge::expand(DeriveKind::Serialize, input, engine::expand)
}

#[proc_macro_derive(Deserialize, attributes(quarm))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    quarm_derive_bridge::expand(DeriveKind::Deserialize, input, engine::expand)
}

#[cfg(test)]
mod build_tests;
