//! `Map`: the entries of a JSON object.
//!
//! By default the entries are sorted by key (a `SortedMap`: one sorted
//! vector, or a B-tree once it is changed key by key beyond a few dozen
//! entries). With the
//! `preserve_order` feature they keep the order of insertion (an
//! `OrderedMap`), so a parsed object is written back in the order it was
//! read. The API is the same either way.

use std::borrow::Borrow;
use std::fmt;
use std::hash::{Hash, Hasher};
use std::iter::FusedIterator;
use std::marker::PhantomData;
use std::{mem, ops};

use crate::value::Value;

#[cfg(not(feature = "preserve_order"))]
use crate::value::sorted::{self as storage, SortedMap as Storage};

#[cfg(feature = "preserve_order")]
use crate::value::ordered::{self as storage, OrderedMap as Storage};

/// The entries of a JSON object.
///
/// `Map` is short for `Map<String, Value>`, the only instance there is; the
/// parameters exist so that both spellings name the type.
///
/// Entries are sorted by key, or with the `preserve_order` feature kept in
/// insertion order. Inserting an existing key replaces its value and keeps
/// its place, so a parsed object keeps the last of duplicate keys. Two maps
/// are equal when they have the same entries, in whatever order.
///
/// With `preserve_order`, `remove` (like `shift_remove`) keeps the order of
/// the other entries and takes time proportional to the number of entries
/// after the removed one; `swap_remove` is O(1) and moves the last entry
/// into the removed entry's place. Without the feature both are `remove`.
///
/// Dropping a map empties the arrays and objects nested in it with a loop,
/// not by recursion, so objects of any depth drop on a small stack.
pub struct Map<K = String, V = Value> {
    entries: Storage<String, Value>,
    /// The parameters only name the one instance (see above); the storage
    /// is concrete so that `Drop` can reach the values.
    spelling: PhantomData<(K, V)>,
}

impl Map {
    fn from_storage(entries: Storage<String, Value>) -> Map {
        Map {
            entries,
            spelling: PhantomData,
        }
    }

    /// Moves the storage out, leaving an empty map to drop.
    fn take_storage(mut self) -> Storage<String, Value> {
        mem::take(&mut self.entries)
    }

    /// The entries in one vector, in the map's order, if its storage has
    /// that form; otherwise the map itself.
    pub(crate) fn into_flat(self) -> Result<Vec<(String, Value)>, Map> {
        self.take_storage().into_flat().map_err(Map::from_storage)
    }

    /// The map of entries whose keys ascend strictly, taking their vector
    /// as it is.
    #[cfg(not(feature = "preserve_order"))]
    pub(crate) fn from_ascending_entries(entries: Vec<(String, Value)>) -> Map {
        Map::from_storage(Storage::from_ascending(entries))
    }

    /// An empty map.
    pub fn new() -> Map {
        Map::from_storage(Storage::new())
    }

    /// An empty map with room for `capacity` entries.
    pub fn with_capacity(capacity: usize) -> Map {
        Map::from_storage(Storage::with_capacity(capacity))
    }

    /// The number of entries.
    pub fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    pub fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// Removes every entry.
    pub fn clear(&mut self) {
        self.entries.clear();
    }

    /// The value of `key`.
    pub fn get<Q>(&self, key: &Q) -> Option<&Value>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.get(key)
    }

    /// The value of `key`, mutably.
    pub fn get_mut<Q>(&mut self, key: &Q) -> Option<&mut Value>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.get_mut(key)
    }

    /// The stored key and the value of `key`.
    pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&String, &Value)>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.get_key_value(key)
    }

    /// Whether the map has an entry for `key`.
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.contains_key(key)
    }

    /// Sets the value of `key`, returning the value it replaced. An
    /// existing key keeps its place.
    pub fn insert(&mut self, key: String, value: Value) -> Option<Value> {
        self.entries.insert(key, value)
    }

    /// Removes the entry of `key`, returning its value. The other entries
    /// keep their order.
    pub fn remove<Q>(&mut self, key: &Q) -> Option<Value>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.remove(key)
    }

    /// Removes the entry of `key`, returning the stored key and its value.
    /// The other entries keep their order.
    pub fn remove_entry<Q>(&mut self, key: &Q) -> Option<(String, Value)>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.remove_entry(key)
    }

    /// Removes the entry of `key`, keeping the order of the others: the
    /// same as `remove`.
    pub fn shift_remove<Q>(&mut self, key: &Q) -> Option<Value>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.entries.remove(key)
    }

    /// Removes the entry of `key` in constant time; with `preserve_order`
    /// the last entry takes its place.
    pub fn swap_remove<Q>(&mut self, key: &Q) -> Option<Value>
    where
        String: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        #[cfg(feature = "preserve_order")]
        return self.entries.swap_remove(key);
        #[cfg(not(feature = "preserve_order"))]
        return self.entries.remove(key);
    }

    /// The place of `key`, to read, insert or update in place.
    pub fn entry<S: Into<String>>(&mut self, key: S) -> Entry<'_> {
        match self.entries.entry(key.into()) {
            storage::Entry::Vacant(inner) => Entry::Vacant(VacantEntry { inner }),
            storage::Entry::Occupied(inner) => Entry::Occupied(OccupiedEntry { inner }),
        }
    }

    /// Keeps only the entries for which `keep` returns true.
    pub fn retain<F: FnMut(&String, &mut Value) -> bool>(&mut self, keep: F) {
        self.entries.retain(keep);
    }

    /// Moves every entry of `other` into `self`, leaving `other` empty; of
    /// keys in both, the value of `other` wins.
    pub fn append(&mut self, other: &mut Map) {
        self.entries.append(&mut other.entries);
    }

    /// Sorts the entries by key (with `preserve_order`; sorted maps are
    /// sorted already).
    pub fn sort_keys(&mut self) {
        #[cfg(feature = "preserve_order")]
        self.entries.sort_keys();
    }

    /// The entries in order.
    pub fn iter(&self) -> Iter<'_> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    /// The entries in order, with mutable values.
    pub fn iter_mut(&mut self) -> IterMut<'_> {
        IterMut {
            inner: self.entries.iter_mut(),
        }
    }

    /// The keys in order.
    pub fn keys(&self) -> Keys<'_> {
        Keys {
            inner: self.entries.keys(),
        }
    }

    /// The values in order.
    pub fn values(&self) -> Values<'_> {
        Values {
            inner: self.entries.values(),
        }
    }

    /// The values in order, mutably.
    pub fn values_mut(&mut self) -> ValuesMut<'_> {
        ValuesMut {
            inner: self.entries.values_mut(),
        }
    }

    /// The keys in order, by value.
    pub fn into_keys(self) -> IntoKeys {
        IntoKeys {
            inner: self.take_storage().into_keys(),
        }
    }

    /// The values in order, by value.
    pub fn into_values(self) -> IntoValues {
        IntoValues {
            inner: self.take_storage().into_values(),
        }
    }
}

impl Default for Map {
    fn default() -> Map {
        Map::new()
    }
}

impl Clone for Map {
    fn clone(&self) -> Map {
        Map::from_storage(self.entries.clone())
    }
}

impl<K, V> Drop for Map<K, V> {
    #[inline]
    fn drop(&mut self) {
        if !self.entries.is_empty() {
            crate::value::deep::drop_values(mem::take(&mut self.entries).into_values());
        }
    }
}

impl fmt::Debug for Map {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Maps with the same entries are equal, whatever their order.
impl PartialEq for Map {
    fn eq(&self, other: &Map) -> bool {
        crate::value::eq_hash::maps_equal(self, other)
    }
}

impl Eq for Map {}

/// Hashes the entries in key order, so that equal maps hash alike.
impl Hash for Map {
    fn hash<H: Hasher>(&self, state: &mut H) {
        crate::value::eq_hash::hash_map(self, state);
    }
}

/// `map["key"]`: the value of `key`; panics if there is none.
impl<Q> ops::Index<&Q> for Map
where
    String: Borrow<Q>,
    Q: ?Sized + Ord + Eq + Hash + fmt::Debug,
{
    type Output = Value;

    fn index(&self, key: &Q) -> &Value {
        match self.get(key) {
            Some(value) => value,
            None => panic!("no entry for key {:?} in the map", key),
        }
    }
}

/// `map["key"] = value` on an existing key; panics if there is none (use
/// `insert` or `entry` to add one).
impl<Q> ops::IndexMut<&Q> for Map
where
    String: Borrow<Q>,
    Q: ?Sized + Ord + Eq + Hash + fmt::Debug,
{
    fn index_mut(&mut self, key: &Q) -> &mut Value {
        match self.entries.get_mut(key) {
            Some(value) => value,
            None => panic!("no entry for key {:?} in the map", key),
        }
    }
}

impl FromIterator<(String, Value)> for Map {
    fn from_iter<I: IntoIterator<Item = (String, Value)>>(iter: I) -> Map {
        Map::from_storage(iter.into_iter().collect())
    }
}

impl Extend<(String, Value)> for Map {
    fn extend<I: IntoIterator<Item = (String, Value)>>(&mut self, iter: I) {
        self.entries.extend(iter);
    }
}

impl IntoIterator for Map {
    type Item = (String, Value);
    type IntoIter = IntoIter;

    fn into_iter(self) -> IntoIter {
        IntoIter {
            inner: self.take_storage().into_iter(),
        }
    }
}

impl<'a> IntoIterator for &'a Map {
    type Item = (&'a String, &'a Value);
    type IntoIter = Iter<'a>;

    fn into_iter(self) -> Iter<'a> {
        self.iter()
    }
}

impl<'a> IntoIterator for &'a mut Map {
    type Item = (&'a String, &'a mut Value);
    type IntoIter = IterMut<'a>;

    fn into_iter(self) -> IterMut<'a> {
        self.iter_mut()
    }
}

/// The place of a key in a map, from `Map::entry`.
pub enum Entry<'a> {
    /// The map has no entry for the key.
    Vacant(VacantEntry<'a>),
    /// The map has an entry for the key.
    Occupied(OccupiedEntry<'a>),
}

/// A key a map has no entry for.
pub struct VacantEntry<'a> {
    inner: storage::VacantEntry<'a, String, Value>,
}

/// An entry of a map.
pub struct OccupiedEntry<'a> {
    inner: storage::OccupiedEntry<'a, String, Value>,
}

impl<'a> Entry<'a> {
    /// The key of the entry.
    pub fn key(&self) -> &String {
        match self {
            Entry::Vacant(entry) => entry.key(),
            Entry::Occupied(entry) => entry.key(),
        }
    }

    /// The value, inserting `default` if there is none.
    pub fn or_insert(self, default: Value) -> &'a mut Value {
        match self {
            Entry::Vacant(entry) => entry.insert(default),
            Entry::Occupied(entry) => entry.into_mut(),
        }
    }

    /// The value, inserting the result of `default` if there is none.
    pub fn or_insert_with<F: FnOnce() -> Value>(self, default: F) -> &'a mut Value {
        match self {
            Entry::Vacant(entry) => entry.insert(default()),
            Entry::Occupied(entry) => entry.into_mut(),
        }
    }

    /// Calls `modify` on the value if there is one.
    pub fn and_modify<F: FnOnce(&mut Value)>(self, modify: F) -> Entry<'a> {
        match self {
            Entry::Occupied(mut entry) => {
                modify(entry.get_mut());
                Entry::Occupied(entry)
            }
            vacant => vacant,
        }
    }
}

impl<'a> VacantEntry<'a> {
    /// The key that has no entry.
    pub fn key(&self) -> &String {
        self.inner.key()
    }

    /// Inserts `value` for the key and returns it.
    #[inline]
    pub fn insert(self, value: Value) -> &'a mut Value {
        self.inner.insert(value)
    }
}

impl<'a> OccupiedEntry<'a> {
    /// The key of the entry.
    pub fn key(&self) -> &String {
        self.inner.key()
    }

    /// The value.
    pub fn get(&self) -> &Value {
        self.inner.get()
    }

    /// The value, mutably.
    pub fn get_mut(&mut self) -> &mut Value {
        self.inner.get_mut()
    }

    /// The value, mutably, for as long as the map is borrowed.
    pub fn into_mut(self) -> &'a mut Value {
        self.inner.into_mut()
    }

    /// Replaces the value, returning the old one.
    pub fn insert(&mut self, value: Value) -> Value {
        self.inner.insert(value)
    }

    /// Removes the entry (keeping the order of the others), returning its
    /// value.
    pub fn remove(self) -> Value {
        self.inner.remove()
    }
}

/// Declares a public iterator that wraps one of the storage's iterators.
macro_rules! wrapped_iterator {
    ($(#[$doc:meta])* $name:ident $(<$lt:lifetime>)?, $inner:ty, $item:ty) => {
        $(#[$doc])*
        pub struct $name $(<$lt>)? {
            inner: $inner,
        }

        impl $(<$lt>)? Iterator for $name $(<$lt>)? {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.inner.next()
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }
        }

        impl $(<$lt>)? DoubleEndedIterator for $name $(<$lt>)? {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back()
            }
        }

        impl $(<$lt>)? ExactSizeIterator for $name $(<$lt>)? {}

        impl $(<$lt>)? FusedIterator for $name $(<$lt>)? {}
    };
}

wrapped_iterator!(
    /// Iterator over `(&key, &value)` in order.
    Iter<'a>,
    storage::Iter<'a, String, Value>,
    (&'a String, &'a Value)
);
wrapped_iterator!(
    /// Iterator over `(&key, &mut value)` in order.
    IterMut<'a>,
    storage::IterMut<'a, String, Value>,
    (&'a String, &'a mut Value)
);
wrapped_iterator!(
    /// Iterator over `(key, value)` in order.
    IntoIter,
    storage::IntoIter<String, Value>,
    (String, Value)
);
wrapped_iterator!(
    /// Iterator over the keys in order.
    Keys<'a>,
    storage::Keys<'a, String, Value>,
    &'a String
);
wrapped_iterator!(
    /// Iterator over the values in order.
    Values<'a>,
    storage::Values<'a, String, Value>,
    &'a Value
);
wrapped_iterator!(
    /// Iterator over the values in order, mutably.
    ValuesMut<'a>,
    storage::ValuesMut<'a, String, Value>,
    &'a mut Value
);
wrapped_iterator!(
    /// Iterator over the keys in order, by value.
    IntoKeys,
    storage::IntoKeys<String, Value>,
    String
);
wrapped_iterator!(
    /// Iterator over the values in order, by value.
    IntoValues,
    storage::IntoValues<String, Value>,
    Value
);

impl Clone for Iter<'_> {
    fn clone(&self) -> Self {
        Iter {
            inner: self.inner.clone(),
        }
    }
}
