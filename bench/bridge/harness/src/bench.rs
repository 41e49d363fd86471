//! The timed expansion: each derive times its phases and appends one line to `$QUARM_BRIDGE_TIMES`:
//! `input_tokens output_tokens walk_ns engine_ns build_ns`.
//!
//! - `QUARM_BRIDGE_STRATEGY=hybrid|tokens|text` picks the output rebuilding.
//! - `QUARM_BRIDGE_OUTPUT_TOKENS=N` replaces the engine's output by about N
//!   tokens of valid code shaped like generated code (one token in twenty
//!   carries an input span), to measure the output side per token.
//! - `QUARM_BRIDGE_NOOP=1` returns an empty stream at once: the floor.

use std::env;
use std::fs::OpenOptions;
use std::io::Write as _;
use std::time::Instant;

use proc_macro::TokenStream;

use quarm_derive_bridge::output::{self, Builder, Hybrid, Runs};
use quarm_derive_bridge::wire::{self, Delim, Writer};
use quarm_derive_bridge::{input, DeriveKind, Failure};

/// Every token built on its own (measured against the hybrid).
struct PerToken;

impl Runs for PerToken {
    fn textual(&self, _: &Builder<'_, '_, Self>, items: &[usize]) -> Vec<bool> {
        vec![false; items.len()]
    }
    fn min_text_run(&self) -> usize {
        0
    }
}

/// Everything as one text, spans dropped: the lower bound, not correct.
struct Text;

impl Runs for Text {
    fn textual(&self, _: &Builder<'_, '_, Self>, items: &[usize]) -> Vec<bool> {
        vec![true; items.len()]
    }
    fn min_text_run(&self) -> usize {
        0
    }
}

enum Strategy {
    Hybrid,
    PerToken,
    Text,
}

pub fn expand<B, E>(kind: DeriveKind, tokens: TokenStream, engine: E) -> TokenStream
where
    B: AsRef<[u8]>,
    E: FnOnce(DeriveKind, &[u8]) -> Result<B, Failure>,
{
    if env::var_os("QUARM_BRIDGE_NOOP").is_some() {
        return TokenStream::new();
    }
    let strategy = match env::var("QUARM_BRIDGE_STRATEGY").as_deref() {
        Ok("tokens") => Strategy::PerToken,
        Ok("text") => Strategy::Text,
        _ => Strategy::Hybrid,
    };
    let synthetic: Option<usize> = env::var("QUARM_BRIDGE_OUTPUT_TOKENS")
        .ok()
        .and_then(|n| n.parse().ok());

    let start = Instant::now();
    let input = input::encode(tokens);
    let walked = Instant::now();
    let engine_output = engine(kind, &input.wire).unwrap_or_else(|f| panic!("{f}"));
    let engine_done = Instant::now();
    let synthetic_wire = synthetic.map(|n| generated_code(n, input.spans.len()));
    let expanded = Instant::now();
    let bytes = synthetic_wire.as_deref().unwrap_or(engine_output.as_ref());
    let (nodes, _) = wire::decode(bytes, input.spans.len()).unwrap_or_else(|e| panic!("{e}"));
    let stream = match strategy {
        Strategy::Hybrid => output::build(&nodes, &input.spans, Hybrid),
        Strategy::PerToken => output::build(&nodes, &input.spans, PerToken),
        Strategy::Text => output::build(&nodes, &input.spans, Text),
    };
    let built = Instant::now();

    if let Ok(path) = env::var("QUARM_BRIDGE_TIMES") {
        let line = format!(
            "{} {} {} {} {}\n",
            input.spans.len() - 1,
            nodes.len(),
            (walked - start).as_nanos(),
            (engine_done - walked).as_nanos(),
            (built - expanded).as_nanos()
        );
        let mut file = OpenOptions::new()
            .create(true)
            .append(true)
            .open(path)
            .expect("times file");
        file.write_all(line.as_bytes()).expect("writing times");
    }
    stream
}

/// `const _: () = { fn __bench(__v: &mut Vec<u32>) { <statements> } };`
/// with statements `__v.push(::core::convert::identity(1u32 + 2u32 * 3u32));`
/// of 20 tokens each, whose `__v` carries an input span.
fn generated_code(tokens: usize, span_count: usize) -> Vec<u8> {
    let mut w = Writer::new();
    w.ident("const", false, 0);
    w.ident("_", false, 0);
    w.punct(':', false, 0);
    let unit = w.group(Delim::Parenthesis, 0);
    w.end_group(unit, 0);
    w.punct('=', false, 0);
    let block = w.group(Delim::Brace, 0);
    w.ident("fn", false, 0);
    w.ident("__bench", false, 0);
    let params = w.group(Delim::Parenthesis, 0);
    w.ident("__v", false, 0);
    w.punct(':', false, 0);
    w.punct('&', false, 0);
    w.ident("mut", false, 0);
    w.ident("Vec", false, 0);
    w.punct('<', false, 0);
    w.ident("u32", false, 0);
    w.punct('>', false, 0);
    w.end_group(params, 8);
    let body = w.group(Delim::Brace, 0);
    let statements = tokens / 20 + 1;
    for i in 0..statements {
        let span = if span_count > 1 {
            1 + (i % (span_count - 1)) as u32
        } else {
            0
        };
        w.ident("__v", false, span);
        w.punct('.', false, 0);
        w.ident("push", false, 0);
        let call = w.group(Delim::Parenthesis, 0);
        for segment in ["core", "convert", "identity"] {
            w.punct(':', true, 0);
            w.punct(':', false, 0);
            w.ident(segment, false, 0);
        }
        let args = w.group(Delim::Parenthesis, 0);
        w.literal("1u32", 0);
        w.punct('+', false, 0);
        w.literal("2u32", 0);
        w.punct('*', false, 0);
        w.literal("3u32", 0);
        w.end_group(args, 5);
        w.end_group(call, 10);
        w.punct(';', false, 0);
    }
    w.end_group(body, statements * 5);
    w.end_group(block, 4);
    w.punct(';', false, 0);
    w.finish(7)
}
