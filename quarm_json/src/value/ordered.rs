//! `OrderedMap`: a map that keeps its entries in insertion order, the
//! storage of `Map` with the `preserve_order` feature.
//!
//! Entries live in a `Vec` in insertion order. Small maps (up to
//! `LINEAR_LIMIT` entries, most JSON objects) are searched by comparing
//! keys one by one; larger ones keep an index: an open-addressing hash
//! table (linear probing, at most half full) of positions into the `Vec`,
//! hashed with a randomly keyed `RandomState` so that keys chosen by an
//! attacker cannot force collisions.
//!
//! The method names and entry types follow `BTreeMap`, so `Map` uses either
//! storage through the same code. `remove` keeps the order of the other
//! entries (it shifts them, O(n)); `swap_remove` is O(1) and moves the last
//! entry into the hole.

use std::borrow::Borrow;
use std::collections::hash_map::RandomState;
use std::hash::{BuildHasher, Hash};
use std::iter::FusedIterator;
use std::{fmt, slice, vec};

/// Up to this many entries a lookup compares keys in order, without index.
const LINEAR_LIMIT: usize = 8;

/// A free slot of the index.
const EMPTY: usize = usize::MAX;

/// A map in insertion order, with hashed lookup once it grows.
#[derive(Clone)]
pub struct OrderedMap<K, V> {
    entries: Vec<(K, V)>,
    /// Empty, or a power-of-two table of positions into `entries` (`EMPTY`
    /// for a free slot) holding every position exactly once. It is empty
    /// only while `entries.len() <= LINEAR_LIMIT`.
    slots: Vec<usize>,
    hasher: RandomState,
}

impl<K, V> Default for OrderedMap<K, V> {
    fn default() -> Self {
        OrderedMap {
            entries: Vec::new(),
            slots: Vec::new(),
            hasher: RandomState::new(),
        }
    }
}

impl<K: fmt::Debug, V: fmt::Debug> fmt::Debug for OrderedMap<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map()
            .entries(self.entries.iter().map(|(k, v)| (k, v)))
            .finish()
    }
}

impl<K, V> OrderedMap<K, V> {
    pub fn new() -> Self {
        OrderedMap::default()
    }

    pub fn with_capacity(capacity: usize) -> Self {
        OrderedMap {
            entries: Vec::with_capacity(capacity),
            ..OrderedMap::default()
        }
    }

    pub fn len(&self) -> usize {
        self.entries.len()
    }

    pub fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    pub fn clear(&mut self) {
        self.entries.clear();
        self.slots.clear();
    }

    pub fn iter(&self) -> Iter<'_, K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    pub fn iter_mut(&mut self) -> IterMut<'_, K, V> {
        IterMut {
            inner: self.entries.iter_mut(),
        }
    }

    pub fn keys(&self) -> Keys<'_, K, V> {
        Keys {
            inner: self.entries.iter(),
        }
    }

    pub fn values(&self) -> Values<'_, K, V> {
        Values {
            inner: self.entries.iter(),
        }
    }

    pub fn values_mut(&mut self) -> ValuesMut<'_, K, V> {
        ValuesMut {
            inner: self.entries.iter_mut(),
        }
    }

    pub fn into_keys(self) -> IntoKeys<K, V> {
        IntoKeys {
            inner: self.entries.into_iter(),
        }
    }

    /// The entries in one vector, in order (always this form).
    pub fn into_flat(self) -> Result<Vec<(K, V)>, Self> {
        Ok(self.entries)
    }

    pub fn into_values(self) -> IntoValues<K, V> {
        IntoValues {
            inner: self.entries.into_iter(),
        }
    }
}

impl<K: Hash + Eq, V> OrderedMap<K, V> {
    fn hash<Q: ?Sized + Hash>(&self, key: &Q) -> u64 {
        self.hasher.hash_one(key)
    }

    /// The position in `entries` of `key`, and, with an index, the slot
    /// that holds that position.
    fn find<Q>(&self, key: &Q) -> Option<(usize, usize)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        if self.slots.is_empty() {
            return self
                .entries
                .iter()
                .position(|(k, _)| k.borrow() == key)
                .map(|position| (position, EMPTY));
        }
        let mask = self.slots.len() - 1;
        let mut slot = self.hash(key) as usize & mask;
        loop {
            let position = self.slots[slot];
            if position == EMPTY {
                return None;
            }
            if self.entries[position].0.borrow() == key {
                return Some((position, slot));
            }
            slot = (slot + 1) & mask;
        }
    }

    /// Puts `position` (an entry whose key hashes to `hash`) into the first
    /// free slot from its home slot on.
    fn place(slots: &mut [usize], hash: u64, position: usize) {
        let mask = slots.len() - 1;
        let mut slot = hash as usize & mask;
        while slots[slot] != EMPTY {
            slot = (slot + 1) & mask;
        }
        slots[slot] = position;
    }

    /// Rebuilds the index for the current entries (none for a small map).
    fn rebuild_index(&mut self) {
        self.slots.clear();
        if self.entries.len() <= LINEAR_LIMIT {
            return;
        }
        let size = (self.entries.len() * 2).next_power_of_two().max(32);
        let mut slots = vec![EMPTY; size];
        for (position, (key, _)) in self.entries.iter().enumerate() {
            Self::place(&mut slots, self.hash(key), position);
        }
        self.slots = slots;
    }

    /// Empties `slot` and moves later entries of its probe run back, so
    /// that every entry stays reachable from its home slot.
    fn clear_slot(&mut self, mut hole: usize) {
        let mask = self.slots.len() - 1;
        let mut next = (hole + 1) & mask;
        loop {
            let position = self.slots[next];
            if position == EMPTY {
                break;
            }
            let home = self.hash(&self.entries[position].0) as usize & mask;
            // The entry may move to the hole if the hole lies on its path
            // from its home slot to where it sits.
            if next.wrapping_sub(home) & mask >= next.wrapping_sub(hole) & mask {
                self.slots[hole] = position;
                hole = next;
            }
            next = (next + 1) & mask;
        }
        self.slots[hole] = EMPTY;
    }

    /// The slot that holds `position`.
    fn slot_of(&self, position: usize) -> usize {
        let mask = self.slots.len() - 1;
        let mut slot = self.hash(&self.entries[position].0) as usize & mask;
        while self.slots[slot] != position {
            slot = (slot + 1) & mask;
        }
        slot
    }

    /// Appends an entry whose key is not in the map; returns its position.
    fn push(&mut self, key: K, value: V) -> usize {
        let position = self.entries.len();
        self.entries.push((key, value));
        if self.slots.is_empty() {
            if self.entries.len() > LINEAR_LIMIT {
                self.rebuild_index();
            }
        } else if self.entries.len() * 2 > self.slots.len() {
            self.rebuild_index();
        } else {
            let hash = self.hash(&self.entries[position].0);
            Self::place(&mut self.slots, hash, position);
        }
        position
    }

    pub fn get<Q>(&self, key: &Q) -> Option<&V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key)
            .map(|(position, _)| &self.entries[position].1)
    }

    pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&K, &V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).map(|(position, _)| {
            let (key, value) = &self.entries[position];
            (key, value)
        })
    }

    pub fn get_mut<Q>(&mut self, key: &Q) -> Option<&mut V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        let (position, _) = self.find(key)?;
        Some(&mut self.entries[position].1)
    }

    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).is_some()
    }

    /// Sets the value of `key`; an existing key keeps its place.
    pub fn insert(&mut self, key: K, value: V) -> Option<V> {
        match self.find(&key) {
            Some((position, _)) => Some(std::mem::replace(&mut self.entries[position].1, value)),
            None => {
                self.push(key, value);
                None
            }
        }
    }

    /// Removes `key`, keeping the order of the other entries (O(n)).
    pub fn remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.remove_entry(key).map(|(_, value)| value)
    }

    /// Removes `key`, keeping the order of the other entries (O(n)).
    pub fn remove_entry<Q>(&mut self, key: &Q) -> Option<(K, V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        let (position, slot) = self.find(key)?;
        Some(self.shift_remove_at(position, slot))
    }

    /// Removes `key` by moving the last entry into its place (O(1)).
    pub fn swap_remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        let (position, slot) = self.find(key)?;
        if !self.slots.is_empty() {
            self.clear_slot(slot);
            let last = self.entries.len() - 1;
            if position != last {
                let moved = self.slot_of(last);
                self.slots[moved] = position;
            }
        }
        Some(self.entries.swap_remove(position).1)
    }

    /// Removes the entry at `position` (held by `slot` if there is an
    /// index), shifting the later ones down.
    fn shift_remove_at(&mut self, position: usize, slot: usize) -> (K, V) {
        if !self.slots.is_empty() {
            self.clear_slot(slot);
            for held in &mut self.slots {
                if *held != EMPTY && *held > position {
                    *held -= 1;
                }
            }
        }
        self.entries.remove(position)
    }

    /// Keeps the entries for which `keep` returns true, in order.
    pub fn retain<F: FnMut(&K, &mut V) -> bool>(&mut self, mut keep: F) {
        let before = self.entries.len();
        self.entries.retain_mut(|(key, value)| keep(key, value));
        if self.entries.len() != before {
            self.rebuild_index();
        }
    }

    /// Moves the entries of `other` to the end of `self`, in their order;
    /// a key `self` already has keeps its place and takes the new value.
    pub fn append(&mut self, other: &mut Self) {
        for (key, value) in other.entries.drain(..) {
            self.insert(key, value);
        }
        other.slots.clear();
    }

    /// Sorts the entries by key.
    pub fn sort_keys(&mut self)
    where
        K: Ord,
    {
        self.entries.sort_by(|(a, _), (b, _)| a.cmp(b));
        self.rebuild_index();
    }

    pub fn entry(&mut self, key: K) -> Entry<'_, K, V> {
        match self.find(&key) {
            Some((position, slot)) => Entry::Occupied(OccupiedEntry {
                map: self,
                position,
                slot,
            }),
            None => Entry::Vacant(VacantEntry { map: self, key }),
        }
    }
}

impl<K: Hash + Eq, V> Extend<(K, V)> for OrderedMap<K, V> {
    fn extend<I: IntoIterator<Item = (K, V)>>(&mut self, iter: I) {
        for (key, value) in iter {
            self.insert(key, value);
        }
    }
}

impl<K: Hash + Eq, V> FromIterator<(K, V)> for OrderedMap<K, V> {
    fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Self {
        let mut map = OrderedMap::new();
        map.extend(iter);
        map
    }
}

impl<K, V> IntoIterator for OrderedMap<K, V> {
    type Item = (K, V);
    type IntoIter = IntoIter<K, V>;

    fn into_iter(self) -> IntoIter<K, V> {
        IntoIter {
            inner: self.entries.into_iter(),
        }
    }
}

/// A place in the map for a key, taken or free.
pub enum Entry<'a, K, V> {
    Vacant(VacantEntry<'a, K, V>),
    Occupied(OccupiedEntry<'a, K, V>),
}

/// A key the map does not have yet.
pub struct VacantEntry<'a, K, V> {
    map: &'a mut OrderedMap<K, V>,
    key: K,
}

/// An entry of the map.
pub struct OccupiedEntry<'a, K, V> {
    map: &'a mut OrderedMap<K, V>,
    position: usize,
    slot: usize,
}

impl<'a, K: Hash + Eq, V> VacantEntry<'a, K, V> {
    pub fn key(&self) -> &K {
        &self.key
    }

    /// Appends the entry and returns its value.
    pub fn insert(self, value: V) -> &'a mut V {
        let position = self.map.push(self.key, value);
        &mut self.map.entries[position].1
    }
}

impl<'a, K: Hash + Eq, V> OccupiedEntry<'a, K, V> {
    pub fn key(&self) -> &K {
        &self.map.entries[self.position].0
    }

    pub fn get(&self) -> &V {
        &self.map.entries[self.position].1
    }

    pub fn get_mut(&mut self) -> &mut V {
        &mut self.map.entries[self.position].1
    }

    pub fn into_mut(self) -> &'a mut V {
        &mut self.map.entries[self.position].1
    }

    pub fn insert(&mut self, value: V) -> V {
        std::mem::replace(self.get_mut(), value)
    }

    /// Removes the entry, keeping the order of the others.
    pub fn remove(self) -> V {
        self.map.shift_remove_at(self.position, self.slot).1
    }
}

/// Declares an iterator over the entries that maps each with `$map`.
macro_rules! entry_iterator {
    ($(#[$doc:meta])* $name:ident<$($lt:lifetime,)? K, V>, $inner:ty, $item:ty, $map:expr) => {
        $(#[$doc])*
        pub struct $name<$($lt,)? K, V> {
            inner: $inner,
        }

        impl<$($lt,)? K, V> Iterator for $name<$($lt,)? K, V> {
            type Item = $item;

            fn next(&mut self) -> Option<$item> {
                self.inner.next().map($map)
            }

            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }
        }

        impl<$($lt,)? K, V> DoubleEndedIterator for $name<$($lt,)? K, V> {
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back().map($map)
            }
        }

        impl<$($lt,)? K, V> ExactSizeIterator for $name<$($lt,)? K, V> {}

        impl<$($lt,)? K, V> FusedIterator for $name<$($lt,)? K, V> {}
    };
}

entry_iterator!(
    Iter<'a, K, V>,
    slice::Iter<'a, (K, V)>,
    (&'a K, &'a V),
    |(k, v)| (k, v)
);
entry_iterator!(
    IterMut<'a, K, V>,
    slice::IterMut<'a, (K, V)>,
    (&'a K, &'a mut V),
    |(k, v)| (&*k, v)
);
entry_iterator!(IntoIter<K, V>, vec::IntoIter<(K, V)>, (K, V), |entry| entry);
entry_iterator!(Keys<'a, K, V>, slice::Iter<'a, (K, V)>, &'a K, |(k, _)| k);
entry_iterator!(Values<'a, K, V>, slice::Iter<'a, (K, V)>, &'a V, |(
    _,
    v,
)| v);
entry_iterator!(
    ValuesMut<'a, K, V>,
    slice::IterMut<'a, (K, V)>,
    &'a mut V,
    |(_, v)| v
);
entry_iterator!(IntoKeys<K, V>, vec::IntoIter<(K, V)>, K, |(k, _)| k);
entry_iterator!(IntoValues<K, V>, vec::IntoIter<(K, V)>, V, |(_, v)| v);

impl<K, V> Clone for Iter<'_, K, V> {
    fn clone(&self) -> Self {
        Iter {
            inner: self.inner.clone(),
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    /// Every lookup agrees with a plain list of the entries in order.
    fn check(map: &OrderedMap<String, u32>, model: &[(String, u32)]) {
        let entries: Vec<(String, u32)> = map.iter().map(|(k, v)| (k.clone(), *v)).collect();
        assert_eq!(entries, model);
        for (key, value) in model {
            assert_eq!(map.get(key.as_str()), Some(value), "{key}");
        }
        assert_eq!(map.get("absent"), None);
        if map.len() > LINEAR_LIMIT {
            assert!(map.slots.len() >= 2 * map.len());
        }
        if !map.slots.is_empty() {
            let mut held: Vec<usize> = map.slots.iter().copied().filter(|&p| p != EMPTY).collect();
            held.sort_unstable();
            assert_eq!(held, (0..map.len()).collect::<Vec<_>>());
        }
    }

    /// A random walk of inserts and removes of both kinds against a model,
    /// through the sizes where the index appears and grows.
    #[test]
    fn random_operations_match_a_list_model() {
        let mut map = OrderedMap::new();
        let mut model: Vec<(String, u32)> = Vec::new();
        let mut state: u64 = 0x9E37_79B9_7F4A_7C15;
        for step in 0..20_000u32 {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            let key = format!("k{}", state % 97);
            match state % 5 {
                0..=2 => {
                    let old = map.insert(key.clone(), step);
                    match model.iter_mut().find(|(k, _)| *k == key) {
                        Some(entry) => assert_eq!(old, Some(std::mem::replace(&mut entry.1, step))),
                        None => {
                            assert_eq!(old, None);
                            model.push((key, step));
                        }
                    }
                }
                3 => {
                    let found = model.iter().position(|(k, _)| *k == key);
                    let removed = map.remove(key.as_str());
                    assert_eq!(removed, found.map(|p| model.remove(p).1));
                }
                _ => {
                    let found = model.iter().position(|(k, _)| *k == key);
                    let removed = map.swap_remove(key.as_str());
                    assert_eq!(removed, found.map(|p| model.swap_remove(p).1));
                }
            }
            check(&map, &model);
        }
    }

    #[test]
    fn entry_retain_append_and_sort_keep_the_index_whole() {
        let mut map: OrderedMap<String, u32> = (0..40).map(|i| (format!("k{i}"), i)).collect();
        *map.entry("k3".to_owned()).or_insert_for_test(0) += 100;
        map.entry("new".to_owned()).or_insert_for_test(7);
        map.retain(|_, value| *value % 3 != 0);
        let mut other: OrderedMap<String, u32> = [("k1".to_owned(), 1000), ("z".to_owned(), 5)]
            .into_iter()
            .collect();
        map.append(&mut other);
        assert!(other.is_empty());
        let mut model: Vec<(String, u32)> = (0..40)
            .map(|i| (format!("k{i}"), if i == 3 { 103 } else { i }))
            .chain([("new".to_owned(), 7)])
            .filter(|(_, v)| v % 3 != 0)
            .collect();
        model[0].1 = 1000; // "k1" keeps its place
        model.push(("z".to_owned(), 5));
        check(&map, &model);
        map.sort_keys();
        model.sort();
        check(&map, &model);
        if let Entry::Occupied(entry) = map.entry("k10".to_owned()) {
            assert_eq!(entry.remove(), 10);
        }
        model.retain(|(k, _)| k != "k10");
        check(&map, &model);
    }

    impl<'a, K: Hash + Eq, V> Entry<'a, K, V> {
        fn or_insert_for_test(self, value: V) -> &'a mut V {
            match self {
                Entry::Occupied(entry) => entry.into_mut(),
                Entry::Vacant(entry) => entry.insert(value),
            }
        }
    }
}
