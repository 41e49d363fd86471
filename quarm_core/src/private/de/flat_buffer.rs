//! `FlatBuffer`: the entries of a struct that no named field claimed, kept
//! for the struct's flattened fields.

use alloc::vec::{self, Vec};

use super::content::Content;

/// The entries a struct with flattened fields buffers while it reads its
/// input: every key that no named field took, with its value, in input
/// order. Generated code names this type `__private::Vec`: it creates the
/// buffer with `new`, adds entries with `push`, reads each flattened field
/// from it through `FlatMapDeserializer` and, under `deny_unknown_fields`,
/// looks for leftovers with `into_iter`.
///
/// An entry is in one of three states:
/// - taken: a flattened struct or enum used it, and later flattened fields
///   no longer see it;
/// - read: a flattened map read it; later flattened fields still see it,
///   and it is not a leftover;
/// - unread: nobody used it yet; later flattened fields see it, and
///   `into_iter` yields it as a leftover.
pub struct FlatBuffer<T> {
    slots: Vec<Slot<T>>,
}

struct Slot<T> {
    entry: T,
    read_by_map: bool,
}

/// The buffer that generated code fills.
pub type FlatEntries<'de> = FlatBuffer<Entry<'de>>;

/// One buffered entry: `Some((key, value))` until it is taken.
pub type Entry<'de> = Option<(Content<'de>, Content<'de>)>;

impl<T> FlatBuffer<T> {
    /// An empty buffer.
    pub fn new() -> Self {
        FlatBuffer { slots: Vec::new() }
    }

    /// Adds an unread entry.
    pub fn push(&mut self, entry: T) {
        self.slots.push(Slot {
            entry,
            read_by_map: false,
        });
    }
}

impl<T> Default for FlatBuffer<T> {
    fn default() -> Self {
        FlatBuffer::new()
    }
}

impl<'de> FlatEntries<'de> {
    /// The entries not taken yet, with their positions.
    pub(super) fn present(&self) -> Present<'_, 'de> {
        Present(self.slots.iter().enumerate())
    }

    /// Removes the entry at `index`: a flattened struct or enum used it.
    pub(super) fn take(&mut self, index: usize) {
        self.slots[index].entry = None;
    }

    /// Marks the entry at `index` as read by a flattened map, which leaves
    /// it to later flattened fields.
    pub(super) fn mark_read(&mut self, index: usize) {
        self.slots[index].read_by_map = true;
    }
}

/// The iterator of [`FlatEntries::present`]: position, key and value of
/// each entry not taken yet.
pub(super) struct Present<'a, 'de>(core::iter::Enumerate<core::slice::Iter<'a, Slot<Entry<'de>>>>);

impl<'a, 'de> Iterator for Present<'a, 'de> {
    type Item = (usize, &'a Content<'de>, &'a Content<'de>);

    fn next(&mut self) -> Option<Self::Item> {
        self.0
            .by_ref()
            .find_map(|(index, slot)| slot.entry.as_ref().map(|(key, value)| (index, key, value)))
    }
}

/// Yields one item per entry: the entry itself while it is unread, `None`
/// once it was taken or read by a flattened map. The entries still `Some`
/// are those that no flattened field used.
impl<T> IntoIterator for FlatBuffer<Option<T>> {
    type Item = Option<T>;
    type IntoIter = Leftovers<T>;

    fn into_iter(self) -> Leftovers<T> {
        Leftovers(self.slots.into_iter())
    }
}

/// The iterator of [`FlatBuffer::into_iter`].
pub struct Leftovers<T>(vec::IntoIter<Slot<Option<T>>>);

impl<T> Iterator for Leftovers<T> {
    type Item = Option<T>;

    fn next(&mut self) -> Option<Option<T>> {
        let slot = self.0.next()?;
        Some(if slot.read_by_map { None } else { slot.entry })
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        self.0.size_hint()
    }
}
