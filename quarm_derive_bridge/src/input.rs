//! The input walk: a `proc_macro::TokenStream` to the wire format, keeping
//! the real spans in a table whose index k is the k-th tree in pre-order.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{CountSlot, Delim, Writer};

pub struct Input {
    pub wire: Vec<u8>,
    /// Index 0 is the call site, k the span of the k-th input tree.
    pub spans: Vec<Span>,
}

pub fn encode(stream: TokenStream) -> Input {
    let mut walk = Walk {
        writer: Writer::new(),
        spans: vec![Span::call_site()],
        text: String::new(),
    };
    let count = walk.stream(stream);
    Input {
        wire: walk.writer.finish(count),
        spans: walk.spans,
    }
}

struct Walk {
    writer: Writer,
    spans: Vec<Span>,
    /// Scratch space for identifier and literal text.
    text: String,
}

/// A group whose trees are being written: where its child count goes, how
/// many children it has so far, and the rest of its trees.
struct OpenGroup {
    slot: CountSlot,
    count: usize,
    rest: proc_macro::token_stream::IntoIter,
}

impl Walk {
    /// Writes the trees of `stream`; returns how many there were at the top
    /// level. The walk keeps its own stack of open groups instead of
    /// recursing, so however deeply the compiler nests the input, the walk
    /// cannot overflow the call stack (the engine reports too deep input).
    fn stream(&mut self, stream: TokenStream) -> usize {
        let mut top_rest = stream.into_iter();
        let mut top_count = 0;
        let mut open: Vec<OpenGroup> = Vec::new();
        loop {
            let next = match open.last_mut() {
                Some(group) => group.rest.next(),
                None => top_rest.next(),
            };
            let Some(tree) = next else {
                match open.pop() {
                    Some(group) => {
                        self.writer.end_group(group.slot, group.count);
                        continue;
                    }
                    None => return top_count,
                }
            };
            match open.last_mut() {
                Some(group) => group.count += 1,
                None => top_count += 1,
            }
            let span =
                u32::try_from(self.spans.len()).expect("input too large for the wire format");
            self.spans.push(tree.span());
            self.text.clear();
            match tree {
                TokenTree::Ident(ident) => {
                    write!(self.text, "{ident}").expect("formatting an identifier");
                    match self.text.strip_prefix("r#") {
                        Some(name) => self.writer.ident(name, true, span),
                        None => self.writer.ident(&self.text, false, span),
                    }
                }
                TokenTree::Punct(punct) => {
                    self.writer
                        .punct(punct.as_char(), punct.spacing() == Spacing::Joint, span)
                }
                TokenTree::Literal(literal) => {
                    write!(self.text, "{literal}").expect("formatting a literal");
                    self.writer.literal(&self.text, span);
                }
                TokenTree::Group(group) => {
                    let delim = match group.delimiter() {
                        Delimiter::Parenthesis => Delim::Parenthesis,
                        Delimiter::Brace => Delim::Brace,
                        Delimiter::Bracket => Delim::Bracket,
                        Delimiter::None => Delim::None,
                    };
                    let slot = self.writer.group(delim, span);
                    open.push(OpenGroup {
                        slot,
                        count: 0,
                        rest: group.stream().into_iter(),
                    });
                }
            }
        }
    }
}
