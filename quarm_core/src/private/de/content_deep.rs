//! Dropping and cloning `Content` of any depth without recursion, and
//! `Debug` and `Serialize` that stop at `MAX_DEPTH` instead of exhausting
//! the stack on content built by hand (buffered input is at most
//! `MAX_DEPTH` levels deep already).

use alloc::boxed::Box;
use alloc::vec::Vec;
use core::fmt;
use core::mem;

use super::content::{Content, MAX_DEPTH};
use crate::ser::{Error, Serialize, SerializeMap, SerializeSeq, Serializer};

/// Whether dropping or cloning the content would recurse into it.
fn has_children(content: &Content<'_>) -> bool {
    match content {
        Content::Seq(elements) => !elements.is_empty(),
        Content::Map(entries) => !entries.is_empty(),
        Content::Some(_) | Content::Newtype(_) => true,
        _ => false,
    }
}

/// Moves the nested content that holds content itself onto `pending`; the
/// rest is dropped here, without recursion.
fn detach_nested<'de>(content: &mut Content<'de>, pending: &mut Vec<Content<'de>>) {
    match content {
        Content::Seq(elements) if elements.iter().any(has_children) => {
            pending.extend(elements.drain(..).filter(has_children));
        }
        Content::Map(entries)
            if entries
                .iter()
                .any(|(key, value)| has_children(key) || has_children(value)) =>
        {
            for (key, value) in entries.drain(..) {
                pending.extend([key, value].into_iter().filter(has_children));
            }
        }
        Content::Some(inner) | Content::Newtype(inner) if has_children(inner) => {
            pending.push(mem::replace(&mut **inner, Content::Unit));
        }
        _ => {}
    }
}

impl Drop for Content<'_> {
    fn drop(&mut self) {
        let mut pending = Vec::new();
        detach_nested(self, &mut pending);
        while let Some(mut content) = pending.pop() {
            detach_nested(&mut content, &mut pending);
        }
    }
}

/// The containers that cloning goes through.
#[derive(Copy, Clone)]
enum Kind {
    Seq,
    Map,
    Some,
    Newtype,
}

/// A container being copied: its children still to copy (map entries as
/// key, value, key, value, ...) and the copies so far.
struct Copying<'a, 'de> {
    kind: Kind,
    children: Children<'a, 'de>,
    copies: Vec<Content<'de>>,
}

enum Children<'a, 'de> {
    Seq(core::slice::Iter<'a, Content<'de>>),
    Map {
        entries: core::slice::Iter<'a, (Content<'de>, Content<'de>)>,
        value: Option<&'a Content<'de>>,
    },
    One(Option<&'a Content<'de>>),
}

impl<'a, 'de> Children<'a, 'de> {
    fn next(&mut self) -> Option<&'a Content<'de>> {
        match self {
            Children::Seq(elements) => elements.next(),
            Children::Map { entries, value } => match value.take() {
                Some(value) => Some(value),
                None => {
                    let (key, next_value) = entries.next()?;
                    *value = Some(next_value);
                    Some(key)
                }
            },
            Children::One(child) => child.take(),
        }
    }
}

impl<'a, 'de> Copying<'a, 'de> {
    fn start(content: &'a Content<'de>) -> Option<Self> {
        let (kind, children, capacity) = match content {
            Content::Seq(elements) if !elements.is_empty() => {
                (Kind::Seq, Children::Seq(elements.iter()), elements.len())
            }
            Content::Map(entries) if !entries.is_empty() => (
                Kind::Map,
                Children::Map {
                    entries: entries.iter(),
                    value: None,
                },
                2 * entries.len(),
            ),
            Content::Some(inner) => (Kind::Some, Children::One(Some(&**inner)), 1),
            Content::Newtype(inner) => (Kind::Newtype, Children::One(Some(&**inner)), 1),
            _ => return None,
        };
        Some(Copying {
            kind,
            children,
            copies: Vec::with_capacity(capacity),
        })
    }

    fn finish(self) -> Content<'de> {
        let mut copies = self.copies;
        match self.kind {
            Kind::Seq => Content::Seq(copies),
            Kind::Map => {
                let mut entries = Vec::with_capacity(copies.len() / 2);
                let mut drained = copies.drain(..);
                while let (Some(key), Some(value)) = (drained.next(), drained.next()) {
                    entries.push((key, value));
                }
                Content::Map(entries)
            }
            Kind::Some => Content::Some(Box::new(copies.pop().unwrap_or(Content::Unit))),
            Kind::Newtype => Content::Newtype(Box::new(copies.pop().unwrap_or(Content::Unit))),
        }
    }
}

/// A copy of content that holds no nested content.
fn shallow_clone<'de>(content: &Content<'de>) -> Content<'de> {
    match content {
        Content::Bool(v) => Content::Bool(*v),
        Content::U8(v) => Content::U8(*v),
        Content::U16(v) => Content::U16(*v),
        Content::U32(v) => Content::U32(*v),
        Content::U64(v) => Content::U64(*v),
        Content::U128(v) => Content::U128(*v),
        Content::I8(v) => Content::I8(*v),
        Content::I16(v) => Content::I16(*v),
        Content::I32(v) => Content::I32(*v),
        Content::I64(v) => Content::I64(*v),
        Content::I128(v) => Content::I128(*v),
        Content::F32(v) => Content::F32(*v),
        Content::F64(v) => Content::F64(*v),
        Content::Char(v) => Content::Char(*v),
        Content::String(v) => Content::String(v.clone()),
        Content::Str(v) => Content::Str(v),
        Content::ByteBuf(v) => Content::ByteBuf(v.clone()),
        Content::Bytes(v) => Content::Bytes(v),
        Content::None => Content::None,
        Content::Unit => Content::Unit,
        Content::Seq(_) => Content::Seq(Vec::new()),
        Content::Map(_) => Content::Map(Vec::new()),
        Content::Some(_) => Content::Some(Box::new(Content::Unit)),
        Content::Newtype(_) => Content::Newtype(Box::new(Content::Unit)),
    }
}

impl Clone for Content<'_> {
    fn clone(&self) -> Self {
        let Some(root) = Copying::start(self) else {
            return shallow_clone(self);
        };
        let mut stack = alloc::vec![root];
        loop {
            let top = stack.last_mut().expect("the root is on the stack");
            match top.children.next() {
                Some(child) => match Copying::start(child) {
                    Some(nested) => stack.push(nested),
                    None => top.copies.push(shallow_clone(child)),
                },
                None => {
                    let done = stack.pop().expect("the root is on the stack").finish();
                    match stack.last_mut() {
                        Some(parent) => parent.copies.push(done),
                        None => return done,
                    }
                }
            }
        }
    }
}

/// Content inside `depth` containers of the content being written or
/// printed.
struct At<'a, 'de> {
    content: &'a Content<'de>,
    depth: usize,
}

impl<'a, 'de> At<'a, 'de> {
    fn child(&self, content: &'a Content<'de>) -> Self {
        At {
            content,
            depth: self.depth + 1,
        }
    }

    /// Whether the content opens a container past `MAX_DEPTH`.
    fn too_deep(&self) -> bool {
        self.depth >= MAX_DEPTH
            && matches!(
                self.content,
                Content::Seq(_) | Content::Map(_) | Content::Some(_) | Content::Newtype(_)
            )
    }
}

/// The message for content nested deeper than `MAX_DEPTH`.
struct TooDeep;

impl fmt::Display for TooDeep {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(
            f,
            "recursion limit exceeded: data nested deeper than {} levels",
            MAX_DEPTH
        )
    }
}

impl Serialize for At<'_, '_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        if self.too_deep() {
            return Err(S::Error::custom(TooDeep));
        }
        match self.content {
            Content::Some(inner) => serializer.serialize_some(&self.child(inner)),
            Content::Newtype(inner) => serializer.serialize_newtype_struct("", &self.child(inner)),
            Content::Seq(elements) => {
                let mut seq = serializer.serialize_seq(Some(elements.len()))?;
                for element in elements {
                    seq.serialize_element(&self.child(element))?;
                }
                seq.end()
            }
            Content::Map(entries) => {
                let mut map = serializer.serialize_map(Some(entries.len()))?;
                for (key, value) in entries {
                    map.serialize_entry(&self.child(key), &self.child(value))?;
                }
                map.end()
            }
            scalar => scalar.serialize_scalar(serializer),
        }
    }
}

/// Writes buffered content back out as the value it holds; content nested
/// deeper than `MAX_DEPTH` is an error.
impl Serialize for Content<'_> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        At {
            content: self,
            depth: 0,
        }
        .serialize(serializer)
    }
}

impl fmt::Debug for At<'_, '_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        if self.too_deep() {
            return f.write_str("..");
        }
        match self.content {
            Content::Some(inner) => f.debug_tuple("Some").field(&self.child(inner)).finish(),
            Content::Newtype(inner) => f.debug_tuple("Newtype").field(&self.child(inner)).finish(),
            Content::Seq(elements) => f
                .debug_tuple("Seq")
                .field(&List(
                    elements.iter().map(|element| self.child(element)).collect(),
                ))
                .finish(),
            Content::Map(entries) => f
                .debug_tuple("Map")
                .field(&List(
                    entries
                        .iter()
                        .map(|(key, value)| Pair(self.child(key), self.child(value)))
                        .collect(),
                ))
                .finish(),
            scalar => scalar.fmt_scalar(f),
        }
    }
}

struct List<T>(Vec<T>);

impl<T: fmt::Debug> fmt::Debug for List<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(&self.0).finish()
    }
}

struct Pair<'a, 'de>(At<'a, 'de>, At<'a, 'de>);

impl fmt::Debug for Pair<'_, '_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("").field(&self.0).field(&self.1).finish()
    }
}

/// Prints as a derived `Debug` would; content nested deeper than
/// `MAX_DEPTH` prints as `..`.
impl fmt::Debug for Content<'_> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        At {
            content: self,
            depth: 0,
        }
        .fmt(f)
    }
}

/// The contents of a `Content`, moved out: `Content` has a `Drop`, so it
/// cannot be taken apart by value directly.
pub(crate) enum Owned<'de> {
    Scalar(Content<'de>),
    String(alloc::string::String),
    ByteBuf(Vec<u8>),
    Some(Content<'de>),
    Newtype(Content<'de>),
    Seq(Vec<Content<'de>>),
    Map(Vec<(Content<'de>, Content<'de>)>),
}

impl<'de> Content<'de> {
    /// Moves the contents out, leaving an empty shell to drop. Variants
    /// without owned contents stay whole as `Owned::Scalar`.
    pub(crate) fn into_owned(mut self) -> Owned<'de> {
        match &mut self {
            Content::String(text) => Owned::String(mem::take(text)),
            Content::ByteBuf(bytes) => Owned::ByteBuf(mem::take(bytes)),
            Content::Some(inner) => Owned::Some(mem::replace(&mut **inner, Content::Unit)),
            Content::Newtype(inner) => Owned::Newtype(mem::replace(&mut **inner, Content::Unit)),
            Content::Seq(elements) => Owned::Seq(mem::take(elements)),
            Content::Map(entries) => Owned::Map(mem::take(entries)),
            _ => Owned::Scalar(self),
        }
    }
}

impl<'de> Owned<'de> {
    /// Puts the contents back together.
    pub(crate) fn into_content(self) -> Content<'de> {
        match self {
            Owned::Scalar(content) => content,
            Owned::String(text) => Content::String(text),
            Owned::ByteBuf(bytes) => Content::ByteBuf(bytes),
            Owned::Some(inner) => Content::Some(Box::new(inner)),
            Owned::Newtype(inner) => Content::Newtype(Box::new(inner)),
            Owned::Seq(elements) => Content::Seq(elements),
            Owned::Map(entries) => Content::Map(entries),
        }
    }
}
