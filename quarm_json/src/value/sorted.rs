//! `SortedMap`: the storage of a sorted `Map`.
//!
//! Entries live in one vector sorted by key, found by binary search: a
//! parsed object is built in one sort, costs one allocation at its exact
//! size and reads its entries in memory order. A map that grows or shrinks
//! one key at a time beyond `FLAT_LIMIT` entries turns into a `BTreeMap`
//! first, so that inserting or removing stays logarithmic however large it
//! is. Both forms iterate in key order; the API mirrors the `BTreeMap`
//! subset that `Map` uses.

use std::borrow::Borrow;
use std::collections::btree_map::{self, BTreeMap};
use std::mem;
use std::slice;
use std::vec;

/// Entries up to which a map changed key by key stays a vector.
const FLAT_LIMIT: usize = 32;

#[derive(Clone)]
enum Repr<K, V> {
    /// Sorted by key, no key twice.
    Flat(Vec<(K, V)>),
    Tree(BTreeMap<K, V>),
}

/// A map sorted by key; see the module's documentation.
#[derive(Clone)]
pub struct SortedMap<K, V> {
    repr: Repr<K, V>,
}

/// The same entries, whichever form either map has.
impl<K: PartialEq, V: PartialEq> PartialEq for SortedMap<K, V> {
    fn eq(&self, other: &Self) -> bool {
        self.len() == other.len() && self.iter().eq(other.iter())
    }
}

impl<K, V> Default for SortedMap<K, V> {
    fn default() -> Self {
        SortedMap::new()
    }
}

impl<K, V> SortedMap<K, V> {
    pub fn new() -> Self {
        SortedMap {
            repr: Repr::Flat(Vec::new()),
        }
    }

    /// Room for `capacity` entries, in the vector form.
    pub fn with_capacity(capacity: usize) -> Self {
        SortedMap {
            repr: Repr::Flat(Vec::with_capacity(capacity)),
        }
    }

    /// The map of entries whose keys ascend strictly, in their vector.
    pub fn from_ascending(entries: Vec<(K, V)>) -> Self
    where
        K: Ord,
    {
        debug_assert!(entries.windows(2).all(|pair| pair[0].0 < pair[1].0));
        SortedMap {
            repr: Repr::Flat(entries),
        }
    }

    pub fn len(&self) -> usize {
        match &self.repr {
            Repr::Flat(entries) => entries.len(),
            Repr::Tree(tree) => tree.len(),
        }
    }

    pub fn is_empty(&self) -> bool {
        self.len() == 0
    }

    pub fn clear(&mut self) {
        self.repr = Repr::Flat(Vec::new());
    }

    pub fn iter(&self) -> Iter<'_, K, V> {
        match &self.repr {
            Repr::Flat(entries) => Iter::Flat(entries.iter()),
            Repr::Tree(tree) => Iter::Tree(tree.iter()),
        }
    }

    pub fn iter_mut(&mut self) -> IterMut<'_, K, V> {
        match &mut self.repr {
            Repr::Flat(entries) => IterMut::Flat(entries.iter_mut()),
            Repr::Tree(tree) => IterMut::Tree(tree.iter_mut()),
        }
    }

    pub fn keys(&self) -> Keys<'_, K, V> {
        Keys(self.iter())
    }

    pub fn values(&self) -> Values<'_, K, V> {
        Values(self.iter())
    }

    pub fn values_mut(&mut self) -> ValuesMut<'_, K, V> {
        ValuesMut(self.iter_mut())
    }

    /// The entries in one vector, in key order, if the map has that form.
    pub fn into_flat(self) -> Result<Vec<(K, V)>, Self> {
        match self.repr {
            Repr::Flat(entries) => Ok(entries),
            repr => Err(SortedMap { repr }),
        }
    }

    pub fn into_keys(self) -> IntoKeys<K, V> {
        IntoKeys(self.into_iter())
    }

    pub fn into_values(self) -> IntoValues<K, V> {
        IntoValues(self.into_iter())
    }
}

impl<K: Ord, V> SortedMap<K, V> {
    pub fn retain<F: FnMut(&K, &mut V) -> bool>(&mut self, mut keep: F) {
        match &mut self.repr {
            Repr::Flat(entries) => entries.retain_mut(|(key, value)| keep(key, value)),
            Repr::Tree(tree) => tree.retain(keep),
        }
    }

    /// The index of `key` in a flat map, or where it would go.
    fn search<Q>(entries: &[(K, V)], key: &Q) -> Result<usize, usize>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        entries.binary_search_by(|(probe, _)| probe.borrow().cmp(key))
    }

    /// Turns a flat map beyond `FLAT_LIMIT` entries into a tree, before a
    /// change that would move entries.
    fn prepare_for_change(&mut self) {
        if let Repr::Flat(entries) = &mut self.repr {
            if entries.len() >= FLAT_LIMIT {
                // Sorted and without duplicates: the tree is built in bulk.
                let tree = mem::take(entries).into_iter().collect();
                self.repr = Repr::Tree(tree);
            }
        }
    }

    pub fn get<Q>(&self, key: &Q) -> Option<&V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        self.get_key_value(key).map(|(_, value)| value)
    }

    pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&K, &V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        match &self.repr {
            Repr::Flat(entries) => match Self::search(entries, key) {
                Ok(index) => Some((&entries[index].0, &entries[index].1)),
                Err(_) => None,
            },
            Repr::Tree(tree) => tree.get_key_value(key),
        }
    }

    pub fn get_mut<Q>(&mut self, key: &Q) -> Option<&mut V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        match &mut self.repr {
            Repr::Flat(entries) => match Self::search(entries, key) {
                Ok(index) => Some(&mut entries[index].1),
                Err(_) => None,
            },
            Repr::Tree(tree) => tree.get_mut(key),
        }
    }

    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        self.get_key_value(key).is_some()
    }

    pub fn insert(&mut self, key: K, value: V) -> Option<V> {
        match self.entry(key) {
            Entry::Occupied(mut entry) => Some(entry.insert(value)),
            Entry::Vacant(entry) => {
                entry.insert(value);
                None
            }
        }
    }

    pub fn remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        self.remove_entry(key).map(|(_, value)| value)
    }

    pub fn remove_entry<Q>(&mut self, key: &Q) -> Option<(K, V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord,
    {
        self.prepare_for_change();
        match &mut self.repr {
            Repr::Flat(entries) => match Self::search(entries, key) {
                Ok(index) => Some(entries.remove(index)),
                Err(_) => None,
            },
            Repr::Tree(tree) => tree.remove_entry(key),
        }
    }

    pub fn entry(&mut self, key: K) -> Entry<'_, K, V> {
        self.prepare_for_change();
        match &mut self.repr {
            Repr::Flat(entries) => match Self::search(entries, &key) {
                Ok(index) => Entry::Occupied(OccupiedEntry::Flat { entries, index }),
                Err(index) => Entry::Vacant(VacantEntry::Flat {
                    entries,
                    index,
                    key,
                }),
            },
            Repr::Tree(tree) => match tree.entry(key) {
                btree_map::Entry::Occupied(entry) => Entry::Occupied(OccupiedEntry::Tree(entry)),
                btree_map::Entry::Vacant(entry) => Entry::Vacant(VacantEntry::Tree(entry)),
            },
        }
    }

    /// Moves every entry of `other` in; of keys in both, `other`'s wins.
    pub fn append(&mut self, other: &mut Self) {
        if self.is_empty() {
            mem::swap(self, other);
            return;
        }
        for (key, value) in mem::take(other) {
            self.insert(key, value);
        }
    }
}

impl<K: Ord, V> FromIterator<(K, V)> for SortedMap<K, V> {
    /// Sorts once; of duplicate keys the last wins.
    fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Self {
        let mut entries: Vec<(K, V)> = iter.into_iter().collect();
        // Objects written by programs often list their keys in order
        // already: strictly ascending keys need neither the sort nor the
        // search for duplicates.
        if entries.windows(2).all(|pair| pair[0].0 < pair[1].0) {
            return SortedMap {
                repr: Repr::Flat(entries),
            };
        }
        // Stable, so that duplicates stay in input order.
        entries.sort_by(|a, b| a.0.cmp(&b.0));
        let has_duplicates = entries.windows(2).any(|pair| pair[0].0 == pair[1].0);
        if has_duplicates {
            let mut unique: Vec<(K, V)> = Vec::with_capacity(entries.len());
            for entry in entries {
                match unique.last_mut() {
                    Some(last) if last.0 == entry.0 => *last = entry,
                    _ => unique.push(entry),
                }
            }
            entries = unique;
        }
        SortedMap {
            repr: Repr::Flat(entries),
        }
    }
}

impl<K: Ord, V> Extend<(K, V)> for SortedMap<K, V> {
    fn extend<I: IntoIterator<Item = (K, V)>>(&mut self, iter: I) {
        for (key, value) in iter {
            self.insert(key, value);
        }
    }
}

impl<K, V> IntoIterator for SortedMap<K, V> {
    type Item = (K, V);
    type IntoIter = IntoIter<K, V>;

    fn into_iter(self) -> IntoIter<K, V> {
        match self.repr {
            Repr::Flat(entries) => IntoIter::Flat(entries.into_iter()),
            Repr::Tree(tree) => IntoIter::Tree(tree.into_iter()),
        }
    }
}

/// The place of a key.
pub enum Entry<'a, K, V> {
    Vacant(VacantEntry<'a, K, V>),
    Occupied(OccupiedEntry<'a, K, V>),
}

/// A key the map has no entry for.
pub enum VacantEntry<'a, K, V> {
    Flat {
        entries: &'a mut Vec<(K, V)>,
        /// Where the key goes.
        index: usize,
        key: K,
    },
    Tree(btree_map::VacantEntry<'a, K, V>),
}

/// An entry of the map.
pub enum OccupiedEntry<'a, K, V> {
    Flat {
        entries: &'a mut Vec<(K, V)>,
        index: usize,
    },
    Tree(btree_map::OccupiedEntry<'a, K, V>),
}

impl<'a, K: Ord, V> VacantEntry<'a, K, V> {
    pub fn key(&self) -> &K {
        match self {
            VacantEntry::Flat { key, .. } => key,
            VacantEntry::Tree(entry) => entry.key(),
        }
    }

    pub fn insert(self, value: V) -> &'a mut V {
        match self {
            VacantEntry::Flat {
                entries,
                index,
                key,
            } => {
                entries.insert(index, (key, value));
                &mut entries[index].1
            }
            VacantEntry::Tree(entry) => entry.insert(value),
        }
    }
}

impl<'a, K: Ord, V> OccupiedEntry<'a, K, V> {
    pub fn key(&self) -> &K {
        match self {
            OccupiedEntry::Flat { entries, index } => &entries[*index].0,
            OccupiedEntry::Tree(entry) => entry.key(),
        }
    }

    pub fn get(&self) -> &V {
        match self {
            OccupiedEntry::Flat { entries, index } => &entries[*index].1,
            OccupiedEntry::Tree(entry) => entry.get(),
        }
    }

    pub fn get_mut(&mut self) -> &mut V {
        match self {
            OccupiedEntry::Flat { entries, index } => &mut entries[*index].1,
            OccupiedEntry::Tree(entry) => entry.get_mut(),
        }
    }

    pub fn into_mut(self) -> &'a mut V {
        match self {
            OccupiedEntry::Flat { entries, index } => &mut entries[index].1,
            OccupiedEntry::Tree(entry) => entry.into_mut(),
        }
    }

    pub fn insert(&mut self, value: V) -> V {
        mem::replace(self.get_mut(), value)
    }

    /// Removes the entry. (A flat map is at most `FLAT_LIMIT` entries
    /// here: `entry` makes larger ones trees.)
    pub fn remove(self) -> V {
        match self {
            OccupiedEntry::Flat { entries, index } => entries.remove(index).1,
            OccupiedEntry::Tree(entry) => entry.remove(),
        }
    }
}

/// Declares an iterator over either form: `$flat` iterates the vector and
/// `$pick` turns its item into the map's item; `$tree` iterates the tree.
macro_rules! either_iterator {
    ($name:ident $(<$lt:lifetime>)?, $flat:ty, $tree:ty, $item:ty, $pick:expr) => {
        pub enum $name<$($lt,)? K, V> {
            Flat($flat),
            Tree($tree),
        }

        impl<$($lt,)? K, V> Iterator for $name<$($lt,)? K, V> {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                match self {
                    $name::Flat(inner) => inner.next().map($pick),
                    $name::Tree(inner) => inner.next(),
                }
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                match self {
                    $name::Flat(inner) => inner.size_hint(),
                    $name::Tree(inner) => inner.size_hint(),
                }
            }
        }

        impl<$($lt,)? K, V> DoubleEndedIterator for $name<$($lt,)? K, V> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                match self {
                    $name::Flat(inner) => inner.next_back().map($pick),
                    $name::Tree(inner) => inner.next_back(),
                }
            }
        }

        impl<$($lt,)? K, V> ExactSizeIterator for $name<$($lt,)? K, V> {}
    };
}

either_iterator!(
    Iter<'a>,
    slice::Iter<'a, (K, V)>,
    btree_map::Iter<'a, K, V>,
    (&'a K, &'a V),
    |(key, value): &'a (K, V)| (key, value)
);
either_iterator!(
    IterMut<'a>,
    slice::IterMut<'a, (K, V)>,
    btree_map::IterMut<'a, K, V>,
    (&'a K, &'a mut V),
    |(key, value): &'a mut (K, V)| (&*key, value)
);
either_iterator!(
    IntoIter,
    vec::IntoIter<(K, V)>,
    btree_map::IntoIter<K, V>,
    (K, V),
    |entry: (K, V)| entry
);

impl<K, V> Clone for Iter<'_, K, V> {
    fn clone(&self) -> Self {
        match self {
            Iter::Flat(inner) => Iter::Flat(inner.clone()),
            Iter::Tree(inner) => Iter::Tree(inner.clone()),
        }
    }
}

/// Declares an iterator that keeps one half of another's items.
macro_rules! half_iterator {
    ($name:ident $(<$lt:lifetime>)?, $inner:ident, $item:ty, $pick:expr) => {
        pub struct $name<$($lt,)? K, V>($inner<$($lt,)? K, V>);

        impl<$($lt,)? K, V> Iterator for $name<$($lt,)? K, V> {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.0.next().map($pick)
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.0.size_hint()
            }
        }

        impl<$($lt,)? K, V> DoubleEndedIterator for $name<$($lt,)? K, V> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.0.next_back().map($pick)
            }
        }

        impl<$($lt,)? K, V> ExactSizeIterator for $name<$($lt,)? K, V> {}
    };
}

half_iterator!(Keys<'a>, Iter, &'a K, |(key, _)| key);
half_iterator!(Values<'a>, Iter, &'a V, |(_, value)| value);
half_iterator!(ValuesMut<'a>, IterMut, &'a mut V, |(_, value)| value);
half_iterator!(IntoKeys, IntoIter, K, |(key, _)| key);
half_iterator!(IntoValues, IntoIter, V, |(_, value)| value);

impl<K, V> Clone for Keys<'_, K, V> {
    fn clone(&self) -> Self {
        Keys(self.0.clone())
    }
}

impl<K, V> Clone for Values<'_, K, V> {
    fn clone(&self) -> Self {
        Values(self.0.clone())
    }
}

#[cfg(test)]
mod tests {
    use super::SortedMap;
    use std::collections::BTreeMap;

    /// A small deterministic generator, so the test needs no crates.
    fn next(state: &mut u64) -> u64 {
        *state ^= *state << 13;
        *state ^= *state >> 7;
        *state ^= *state << 17;
        *state
    }

    #[test]
    fn behaves_as_a_btree_map_in_both_forms() {
        let mut state = 0x9E37_79B9_7F4A_7C15;
        for round in 0..40 {
            let keys = 1 + round * 3;
            let mut map: SortedMap<u64, u64> = SortedMap::new();
            let mut model = BTreeMap::new();
            if round % 2 == 0 {
                let entries: Vec<(u64, u64)> = (0..keys * 2)
                    .map(|i| (next(&mut state) % keys as u64, i as u64))
                    .collect();
                map = entries.iter().copied().collect();
                model = entries.iter().copied().collect();
            }
            for step in 0..300 {
                let key = next(&mut state) % (keys as u64 * 2);
                match next(&mut state) % 5 {
                    0 | 1 => assert_eq!(map.insert(key, step), model.insert(key, step)),
                    2 => assert_eq!(map.remove(&key), model.remove(&key)),
                    3 => {
                        *map.entry(key).or_insert_with_test(step) += 1;
                        *model.entry(key).or_insert(step) += 1;
                    }
                    _ => assert_eq!(map.get(&key), model.get(&key)),
                }
                assert!(map.iter().eq(model.iter()), "round {round} step {step}");
                assert!(map.iter().rev().eq(model.iter().rev()));
                assert_eq!(map.len(), model.len());
            }
            map.retain(|key, _| key % 3 != 0);
            model.retain(|key, _| key % 3 != 0);
            assert!(map.into_iter().eq(model.into_iter()));
        }
    }

    impl<'a> super::Entry<'a, u64, u64> {
        fn or_insert_with_test(self, value: u64) -> &'a mut u64 {
            match self {
                super::Entry::Vacant(entry) => entry.insert(value),
                super::Entry::Occupied(entry) => entry.into_mut(),
            }
        }
    }
}
