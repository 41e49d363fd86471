//! Token plumbing of the quarm derive macros, used only by `quarm_derive`
//! and the bridge benchmarks' harness (not a public API): it encodes a derive's input for the engine's C ABI,
//! and rebuilds the engine's output with the compiler's spans.
//!
//! It is a crate of its own so that cargo compiles it while `quarm_derive`'s
//! build script compiles the C++ engine. The engine itself is linked into
//! `quarm_derive`, which hands its call in as a function, so that the
//! engine's symbols are referenced from the crate that links the archive.

extern crate proc_macro;

pub mod call;
pub mod input;
pub mod output;
pub mod wire;

use proc_macro::TokenStream;

pub use call::{DeriveKind, Failure};

/// Expands one derive: `engine` maps an input wire buffer to an output
/// wire buffer. An engine failure becomes a panic of the derive with its
/// message, which the compiler reports at the derive.
pub fn expand<B, E>(kind: DeriveKind, tokens: TokenStream, engine: E) -> TokenStream
where
    B: AsRef<[u8]>,
    E: FnOnce(DeriveKind, &[u8]) -> Result<B, Failure>,
{
    let input = input::encode(tokens);
    let output = engine(kind, &input.wire).unwrap_or_else(|failure| panic!("{failure}"));
    rebuild(output.as_ref(), &input.spans)
}

fn rebuild(output: &[u8], spans: &[proc_macro::Span]) -> TokenStream {
    let (nodes, _) = wire::decode(output, spans.len())
        .unwrap_or_else(|error| panic!("the derive engine produced malformed output: {error}"));
    output::build(&nodes, spans, output::Hybrid)
}
