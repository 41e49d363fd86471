//! `Serialize` and `Deserialize` as quarm_derive defines them, expanded
//! through the timed path of bench.rs.

extern crate proc_macro;

mod bench;
#[path = "../../../../quarm_derive/src/engine.rs"]
mod engine;

use proc_macro::TokenStream;

use quarm_derive_bridge::DeriveKind;

#[proc_macro_derive(Serialize, attributes(quarm))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    bench::expand(DeriveKind::Serialize, input, engine::expand)
}

#[proc_macro_derive(Deserialize, attributes(quarm))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    bench::expand(DeriveKind::Deserialize, input, engine::expand)
}
