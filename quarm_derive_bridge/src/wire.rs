//! The token wire format shared with the engine (engine/bridge/WIRE.md).
//!
//! Encoding is driven by the input walk; decoding produces the trees as a
//! flat pre-order list, so no step recurses over the buffer.

pub const MAGIC: [u8; 4] = *b"QTKS";
pub const VERSION: u32 = 1;

const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;
const FLAG_RAW: u8 = 1;
const FLAG_JOINT: u8 = 1;
/// The characters the compiler accepts as punctuation tokens.
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";
/// kind, flags, span and one u32: the smallest record.
const MIN_RECORD: usize = 10;

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Delim {
    Parenthesis = 0,
    Brace = 1,
    Bracket = 2,
    None = 3,
}

/// Builds a wire buffer. Group child counts are written as placeholders and
/// patched once the children are known.
pub struct Writer {
    bytes: Vec<u8>,
}

/// Where a group's child count sits in the buffer.
pub struct CountSlot(usize);

impl Default for Writer {
    fn default() -> Self {
        Self::new()
    }
}

impl Writer {
    pub fn new() -> Self {
        let mut bytes = Vec::with_capacity(4096);
        bytes.extend_from_slice(&MAGIC);
        bytes.extend_from_slice(&VERSION.to_le_bytes());
        bytes.extend_from_slice(&0u32.to_le_bytes());
        Writer { bytes }
    }

    pub fn ident(&mut self, name: &str, raw: bool, span: u32) {
        self.head(KIND_IDENT, if raw { FLAG_RAW } else { 0 }, span);
        self.text(name);
    }

    pub fn punct(&mut self, ch: char, joint: bool, span: u32) {
        self.head(KIND_PUNCT, if joint { FLAG_JOINT } else { 0 }, span);
        let mut utf8 = [0u8; 4];
        self.text(ch.encode_utf8(&mut utf8));
    }

    pub fn literal(&mut self, text: &str, span: u32) {
        self.head(KIND_LITERAL, 0, span);
        self.text(text);
    }

    /// Starts a group; its children follow, then `end_group`.
    pub fn group(&mut self, delim: Delim, span: u32) -> CountSlot {
        self.head(KIND_GROUP, delim as u8, span);
        let slot = CountSlot(self.bytes.len());
        self.u32(0);
        slot
    }

    pub fn end_group(&mut self, slot: CountSlot, children: usize) {
        self.patch(slot.0, children);
    }

    /// Finishes the buffer with the number of top-level trees.
    pub fn finish(mut self, count: usize) -> Vec<u8> {
        self.patch(8, count);
        self.bytes
    }

    fn head(&mut self, kind: u8, flags: u8, span: u32) {
        self.bytes.push(kind);
        self.bytes.push(flags);
        self.u32(span as usize);
    }

    fn text(&mut self, text: &str) {
        self.u32(text.len());
        self.bytes.extend_from_slice(text.as_bytes());
    }

    fn u32(&mut self, value: usize) {
        let value = u32::try_from(value).expect("token stream too large for the wire format");
        self.bytes.extend_from_slice(&value.to_le_bytes());
    }

    fn patch(&mut self, at: usize, value: usize) {
        let value = u32::try_from(value).expect("token stream too large for the wire format");
        self.bytes[at..at + 4].copy_from_slice(&value.to_le_bytes());
    }
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum NodeKind<'a> {
    Ident { name: &'a str, raw: bool },
    Punct { ch: char, joint: bool },
    Literal(&'a str),
    Group(Delim),
}

/// One token tree of a decoded buffer. A group's children are the nodes
/// from its index + 1 up to `end`; siblings follow each other via `end`.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Node<'a> {
    pub kind: NodeKind<'a>,
    pub span: u32,
    /// Index just past this node's subtree.
    pub end: usize,
}

/// Decodes a whole buffer into pre-order nodes; returns the number of
/// top-level trees with them. Spans are checked against `span_count`.
pub fn decode(bytes: &[u8], span_count: usize) -> Result<(Vec<Node<'_>>, usize), String> {
    let mut reader = Reader { bytes, pos: 0 };
    if reader.take(4, "magic")? != MAGIC {
        return Err(reader.error("wrong magic"));
    }
    let version = reader.u32("version")?;
    if version != VERSION {
        return Err(reader.error(&format!("version {version}, expected {VERSION}")));
    }
    let top = reader.count("token count")?;
    let mut nodes: Vec<Node<'_>> = Vec::with_capacity(bytes.len() / 16);
    // Per open level: the node index of the group (None at top) and the
    // number of trees still to read.
    let mut stack: Vec<(Option<usize>, usize)> = vec![(None, top)];
    while let Some(level) = stack.last_mut() {
        if level.1 == 0 {
            if let Some(group) = level.0 {
                nodes[group].end = nodes.len();
            }
            stack.pop();
            continue;
        }
        level.1 -= 1;
        let (node, children) = reader.record(span_count)?;
        nodes.push(Node {
            end: nodes.len() + 1,
            ..node
        });
        if children > 0 {
            stack.push((Some(nodes.len() - 1), children));
        }
    }
    if reader.pos != bytes.len() {
        return Err(reader.error("trailing bytes"));
    }
    Ok((nodes, top))
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn error(&self, what: &str) -> String {
        format!("token wire: {what} at byte {}", self.pos)
    }

    fn take(&mut self, n: usize, what: &str) -> Result<&'a [u8], String> {
        if self.bytes.len() - self.pos < n {
            return Err(self.error(&format!("buffer ends inside {what}")));
        }
        let out = &self.bytes[self.pos..self.pos + n];
        self.pos += n;
        Ok(out)
    }

    fn u8(&mut self, what: &str) -> Result<u8, String> {
        Ok(self.take(1, what)?[0])
    }

    fn u32(&mut self, what: &str) -> Result<u32, String> {
        let b = self.take(4, what)?;
        Ok(u32::from_le_bytes([b[0], b[1], b[2], b[3]]))
    }

    fn count(&mut self, what: &str) -> Result<usize, String> {
        let n = self.u32(what)? as usize;
        if n > (self.bytes.len() - self.pos) / MIN_RECORD {
            return Err(self.error(&format!("{what} larger than the buffer holds")));
        }
        Ok(n)
    }

    fn text(&mut self) -> Result<&'a str, String> {
        let length = self.u32("text length")? as usize;
        if length == 0 {
            return Err(self.error("empty token text"));
        }
        let bytes = self.take(length, "token text")?;
        std::str::from_utf8(bytes).map_err(|_| self.error("token text that is not UTF-8"))
    }

    /// One record: the node (with a provisional `end`) and its child count.
    fn record(&mut self, span_count: usize) -> Result<(Node<'a>, usize), String> {
        let kind = self.u8("token kind")?;
        let flags = self.u8("token flags")?;
        let span = self.u32("span")?;
        if span as usize >= span_count {
            return Err(self.error(&format!("span {span} out of range")));
        }
        let (kind, children) = match (kind, flags) {
            (KIND_IDENT, 0 | FLAG_RAW) => {
                let name = self.text()?;
                (
                    NodeKind::Ident {
                        name,
                        raw: flags == FLAG_RAW,
                    },
                    0,
                )
            }
            (KIND_PUNCT, 0 | FLAG_JOINT) => {
                let text = self.text()?;
                let mut chars = text.chars();
                let ch = match (chars.next(), chars.next()) {
                    (Some(ch), None) if PUNCT_CHARS.contains(ch) => ch,
                    _ => return Err(self.error(&format!("punctuation `{text}`"))),
                };
                (
                    NodeKind::Punct {
                        ch,
                        joint: flags == FLAG_JOINT,
                    },
                    0,
                )
            }
            (KIND_LITERAL, 0) => (NodeKind::Literal(self.text()?), 0),
            (KIND_GROUP, 0..=3) => {
                let delim = [
                    Delim::Parenthesis,
                    Delim::Brace,
                    Delim::Bracket,
                    Delim::None,
                ][flags as usize];
                (NodeKind::Group(delim), self.count("child count")?)
            }
            (KIND_IDENT | KIND_PUNCT | KIND_LITERAL | KIND_GROUP, _) => {
                return Err(self.error("unknown token flags"))
            }
            _ => return Err(self.error("unknown token kind")),
        };
        Ok((Node { kind, span, end: 0 }, children))
    }
}

/// The indices of the sibling trees in `start..end`.
pub fn siblings<'n>(
    nodes: &'n [Node<'_>],
    start: usize,
    end: usize,
) -> impl Iterator<Item = usize> + 'n {
    let mut next = start;
    std::iter::from_fn(move || {
        if next >= end {
            return None;
        }
        let current = next;
        next = nodes[current].end;
        Some(current)
    })
}

#[cfg(test)]
mod tests {
    use super::*;

    fn sample() -> Vec<u8> {
        let mut w = Writer::new();
        w.punct('#', false, 1);
        let slot = w.group(Delim::Bracket, 2);
        w.ident("doc", false, 3);
        w.punct('=', false, 4);
        w.literal("\" é\"", 5);
        w.end_group(slot, 3);
        w.ident("type", true, 6);
        let slot = w.group(Delim::None, 0);
        w.end_group(slot, 0);
        w.punct('\'', true, 7);
        w.finish(5)
    }

    #[test]
    fn round_trips_through_the_flat_form() {
        let bytes = sample();
        let (nodes, top) = decode(&bytes, 8).unwrap();
        assert_eq!(top, 5);
        let kinds: Vec<_> = nodes.iter().map(|n| (n.kind, n.span, n.end)).collect();
        assert_eq!(
            kinds,
            vec![
                (
                    NodeKind::Punct {
                        ch: '#',
                        joint: false
                    },
                    1,
                    1
                ),
                (NodeKind::Group(Delim::Bracket), 2, 5),
                (
                    NodeKind::Ident {
                        name: "doc",
                        raw: false
                    },
                    3,
                    3
                ),
                (
                    NodeKind::Punct {
                        ch: '=',
                        joint: false
                    },
                    4,
                    4
                ),
                (NodeKind::Literal("\" é\""), 5, 5),
                (
                    NodeKind::Ident {
                        name: "type",
                        raw: true
                    },
                    6,
                    6
                ),
                (NodeKind::Group(Delim::None), 0, 7),
                (
                    NodeKind::Punct {
                        ch: '\'',
                        joint: true
                    },
                    7,
                    8
                ),
            ]
        );
        let top_level: Vec<_> = siblings(&nodes, 0, nodes.len()).collect();
        assert_eq!(top_level, vec![0, 1, 5, 6, 7]);
        assert_eq!(siblings(&nodes, 2, 5).collect::<Vec<_>>(), vec![2, 3, 4]);
    }

    #[test]
    fn decodes_deep_nesting_without_recursion() {
        let depth = 100_000;
        let mut w = Writer::new();
        let slots: Vec<_> = (0..depth).map(|_| w.group(Delim::Parenthesis, 0)).collect();
        for (i, slot) in slots.into_iter().enumerate().rev() {
            w.end_group(slot, usize::from(i + 1 < depth));
        }
        let bytes = w.finish(1);
        let (nodes, _) = decode(&bytes, 1).unwrap();
        assert_eq!(nodes.len(), depth);
        assert!(nodes.iter().all(|n| n.end == depth));
    }

    #[test]
    fn rejects_malformed_buffers() {
        let good = sample();
        let mut bad_kind = good.clone();
        bad_kind[12] = 9;
        let mut bad_span = good.clone();
        bad_span[14] = 200;
        let mut bad_utf8 = good.clone();
        let at = bad_utf8.len() - 1;
        bad_utf8[at] = 0xff;
        let mut trailing = good.clone();
        trailing.push(0);
        let cases: [(&[u8], &str); 6] = [
            (&good[..3], "buffer ends inside magic"),
            (&good[..good.len() - 1], "buffer ends inside token text"),
            (&bad_kind, "unknown token kind"),
            (&bad_span, "span 200 out of range"),
            (&bad_utf8, "not UTF-8"),
            (&trailing, "trailing bytes"),
        ];
        for (bytes, message) in cases {
            let error = decode(bytes, 8).unwrap_err();
            assert!(error.contains(message), "{error} lacks {message}");
        }
    }
}
