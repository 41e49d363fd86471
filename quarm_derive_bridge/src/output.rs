//! Rebuilding the engine's output as a `proc_macro::TokenStream`.
//!
//! Every token the compiler is handed costs a call across its bridge. Runs of
//! sibling trees that carry only the call-site span are therefore written as
//! text and parsed by one `TokenStream::from_str` (which gives them the call
//! site); only trees with a real span, invisible groups, joint punctuation
//! at the end of a run, and runs too short to pay for a `from_str` call are
//! built one by one (`Hybrid`). bench/bridge/ has the measurements behind
//! this choice; its harness plugs other policies into the same `Builder`.

use std::str::FromStr;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

use crate::wire::{siblings, Delim, Node, NodeKind};

/// Which sibling trees are written as text and parsed in one go, and which
/// are built token by token.
pub trait Runs: Sized {
    /// Per sibling in `items`, whether it goes into a text run.
    fn textual(&self, builder: &Builder<'_, '_, Self>, items: &[usize]) -> Vec<bool>;
    /// Text runs of fewer tokens than this are built token by token instead.
    fn min_text_run(&self) -> usize;
}

/// Call-site runs as text, the rest token by token.
pub struct Hybrid;

impl Runs for Hybrid {
    /// Plain subtrees, except a joint punctuation whose follower is not in
    /// the same run (its spacing would be lost).
    fn textual(&self, builder: &Builder<'_, '_, Self>, items: &[usize]) -> Vec<bool> {
        let mut textual = vec![false; items.len()];
        for k in (0..items.len()).rev() {
            let index = items[k];
            let joint = matches!(
                builder.nodes[index].kind,
                NodeKind::Punct { joint: true, .. }
            );
            textual[k] = builder.plain(index) && (!joint || textual.get(k + 1) == Some(&true));
        }
        textual
    }

    /// Below this a `from_str` call (which the compiler lexes as a new
    /// source file) costs more than the tokens it saves.
    fn min_text_run(&self) -> usize {
        16
    }
}

pub fn build<R: Runs>(nodes: &[Node<'_>], spans: &[Span], runs: R) -> TokenStream {
    // not_plain[k]: how many of the first k nodes need a real span or an
    // invisible delimiter; a subtree is plain text when it contains none.
    let mut not_plain = Vec::with_capacity(nodes.len() + 1);
    let mut count = 0u32;
    not_plain.push(0);
    for node in nodes {
        if node.span != 0 || node.kind == NodeKind::Group(Delim::None) {
            count += 1;
        }
        not_plain.push(count);
    }
    let builder = Builder {
        nodes,
        spans,
        not_plain,
        runs,
    };
    builder.stream(0, nodes.len())
}

/// The output being rebuilt, with the policy for text runs.
pub struct Builder<'n, 'a, R> {
    nodes: &'n [Node<'a>],
    spans: &'n [Span],
    not_plain: Vec<u32>,
    runs: R,
}

impl<R: Runs> Builder<'_, '_, R> {
    /// Whether the subtree at `index` carries only the call-site span and no
    /// invisible group, so that it can be written as text.
    pub fn plain(&self, index: usize) -> bool {
        self.not_plain[self.nodes[index].end] == self.not_plain[index]
    }

    /// The trees in `start..end` (siblings) as one stream.
    fn stream(&self, start: usize, end: usize) -> TokenStream {
        let items: Vec<usize> = siblings(self.nodes, start, end).collect();
        let textual = self.runs.textual(self, &items);
        let mut pieces: Vec<TokenStream> = Vec::new();
        let mut trees: Vec<TokenTree> = Vec::new();
        let mut k = 0;
        while k < items.len() {
            if !textual[k] {
                trees.push(self.tree(items[k]));
                k += 1;
                continue;
            }
            let run_start = k;
            while k < items.len() && textual[k] {
                k += 1;
            }
            let run = &items[run_start..k];
            let run_tokens: usize = run.iter().map(|&i| self.nodes[i].end - i).sum();
            if run_tokens < self.runs.min_text_run() {
                trees.extend(run.iter().map(|&i| self.tree(i)));
                continue;
            }
            // Most tokens are short: enough room for the run at once.
            let mut text = String::with_capacity(run_tokens * 8);
            self.render(run.iter().copied(), &mut text);
            match TokenStream::from_str(&text) {
                Ok(stream) => {
                    if !trees.is_empty() {
                        pieces.push(std::mem::take(&mut trees).into_iter().collect());
                    }
                    pieces.push(stream);
                }
                // Text the compiler's lexer does not take back (for example
                // a lone `'`) is built token by token instead.
                Err(_) => trees.extend(run.iter().map(|&i| self.tree(i))),
            }
        }
        if pieces.is_empty() {
            return trees.into_iter().collect();
        }
        if !trees.is_empty() {
            pieces.push(trees.into_iter().collect());
        }
        pieces.into_iter().collect()
    }

    fn tree(&self, index: usize) -> TokenTree {
        let node = &self.nodes[index];
        let span = (node.span != 0).then(|| self.spans[node.span as usize]);
        match node.kind {
            NodeKind::Ident { name, raw } => {
                let span = span.unwrap_or_else(Span::call_site);
                TokenTree::Ident(if raw {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                })
            }
            NodeKind::Punct { ch, joint } => {
                let mut punct = Punct::new(
                    ch,
                    if joint {
                        Spacing::Joint
                    } else {
                        Spacing::Alone
                    },
                );
                if let Some(span) = span {
                    punct.set_span(span);
                }
                TokenTree::Punct(punct)
            }
            NodeKind::Literal(text) => {
                let mut literal = Literal::from_str(text).unwrap_or_else(|_| {
                    panic!("the derive engine produced an invalid literal `{text}`")
                });
                if let Some(span) = span {
                    literal.set_span(span);
                }
                TokenTree::Literal(literal)
            }
            NodeKind::Group(delim) => {
                let mut group = Group::new(delimiter(delim), self.stream(index + 1, node.end));
                if let Some(span) = span {
                    group.set_span(span);
                }
                TokenTree::Group(group)
            }
        }
    }

    /// Appends sibling trees as source text that lexes back to them.
    fn render(&self, items: impl Iterator<Item = usize>, text: &mut String) {
        // The previous token at this level if it was joint punctuation.
        let mut joint_before: Option<char> = None;
        for (k, index) in items.enumerate() {
            let node = &self.nodes[index];
            let first = match node.kind {
                NodeKind::Punct { ch, .. } => Some(ch),
                _ => None,
            };
            let glued = match joint_before {
                // `//` and `/*` would open a comment.
                Some('/') => !matches!(first, Some('/' | '*')),
                Some(_) => true,
                None => false,
            };
            if k > 0 && !glued {
                text.push(' ');
            }
            joint_before = None;
            match node.kind {
                NodeKind::Ident { name, raw } => {
                    if raw {
                        text.push_str("r#");
                    }
                    text.push_str(name);
                }
                NodeKind::Punct { ch, joint } => {
                    text.push(ch);
                    if joint {
                        joint_before = Some(ch);
                    }
                }
                NodeKind::Literal(literal) => text.push_str(literal),
                NodeKind::Group(delim) => {
                    // Invisible groups are never plain; a policy that writes
                    // them as text anyway gets their contents bare.
                    let (open, close) = match delim {
                        Delim::Parenthesis => ("(", ")"),
                        Delim::Brace => ("{", "}"),
                        Delim::Bracket => ("[", "]"),
                        Delim::None => (" ", " "),
                    };
                    text.push_str(open);
                    self.render(siblings(self.nodes, index + 1, node.end), text);
                    text.push_str(close);
                }
            }
        }
    }
}

fn delimiter(delim: Delim) -> Delimiter {
    match delim {
        Delim::Parenthesis => Delimiter::Parenthesis,
        Delim::Brace => Delimiter::Brace,
        Delim::Bracket => Delimiter::Bracket,
        Delim::None => Delimiter::None,
    }
}
