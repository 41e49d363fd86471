//! The input walk: a `proc_macro::TokenStream` to the wire format, keeping
//! the real spans in a table whose index k is the k-th tree in pre-order.

use std::fmt::Write as _;

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{Delim, Writer};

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

impl Walk {
    /// Writes the trees of `stream`; returns how many there were.
    fn stream(&mut self, stream: TokenStream) -> usize {
        let mut count = 0;
        for tree in stream {
            count += 1;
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
                    let children = self.stream(group.stream());
                    self.writer.end_group(slot, children);
                }
            }
        }
        count
    }
}
