//! `Map`: the entries of a JSON object, sorted by key.

use std::collections::btree_map;
use std::collections::BTreeMap;
use std::fmt;
use std::ops::{Index, IndexMut};

use crate::value::Value;

/// The entries of a JSON object.
///
/// Entries are kept sorted by key (a `BTreeMap`), so output is
/// deterministic and two objects with the same entries are equal whatever
/// order the input had. Inserting an existing key replaces its value, so a
/// parsed object keeps the last of duplicate keys.
#[derive(Clone, Default, PartialEq)]
pub struct Map {
    entries: BTreeMap<String, Value>,
}

/// Iterator over `(&key, &value)` in key order.
pub type Iter<'a> = btree_map::Iter<'a, String, Value>;
/// Iterator over `(&key, &mut value)` in key order.
pub type IterMut<'a> = btree_map::IterMut<'a, String, Value>;
/// Iterator over `(key, value)` in key order.
pub type IntoIter = btree_map::IntoIter<String, Value>;
/// Iterator over the keys in order.
pub type Keys<'a> = btree_map::Keys<'a, String, Value>;
/// Iterator over the values in key order.
pub type Values<'a> = btree_map::Values<'a, String, Value>;

impl Map {
    /// An empty map.
    pub fn new() -> Map {
        Map::default()
    }

    /// The number of entries.
    pub fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    pub fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value of `key`.
    pub fn get(&self, key: &str) -> Option<&Value> {
        self.entries.get(key)
    }

    /// The value of `key`, mutably.
    pub fn get_mut(&mut self, key: &str) -> Option<&mut Value> {
        self.entries.get_mut(key)
    }

    /// Whether the map has an entry for `key`.
    pub fn contains_key(&self, key: &str) -> bool {
        self.entries.contains_key(key)
    }

    /// Sets the value of `key`, returning the value it replaced.
    pub fn insert(&mut self, key: String, value: Value) -> Option<Value> {
        self.entries.insert(key, value)
    }

    /// Removes the entry of `key`, returning its value.
    pub fn remove(&mut self, key: &str) -> Option<Value> {
        self.entries.remove(key)
    }

    /// Removes every entry.
    pub fn clear(&mut self) {
        self.entries.clear();
    }

    /// The entries in key order.
    pub fn iter(&self) -> Iter<'_> {
        self.entries.iter()
    }

    /// The entries in key order, with mutable values.
    pub fn iter_mut(&mut self) -> IterMut<'_> {
        self.entries.iter_mut()
    }

    /// The keys in order.
    pub fn keys(&self) -> Keys<'_> {
        self.entries.keys()
    }

    /// The values in key order.
    pub fn values(&self) -> Values<'_> {
        self.entries.values()
    }
}

impl fmt::Debug for Map {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.entries.iter()).finish()
    }
}

/// `map["key"]`: the value of `key`; panics if there is none.
impl Index<&str> for Map {
    type Output = Value;

    fn index(&self, key: &str) -> &Value {
        match self.entries.get(key) {
            Some(value) => value,
            None => panic!("no entry for key {:?} in the map", key),
        }
    }
}

/// `map["key"] = value` on an existing key; panics if there is none.
impl IndexMut<&str> for Map {
    fn index_mut(&mut self, key: &str) -> &mut Value {
        match self.entries.get_mut(key) {
            Some(value) => value,
            None => panic!("no entry for key {:?} in the map", key),
        }
    }
}

impl FromIterator<(String, Value)> for Map {
    fn from_iter<I: IntoIterator<Item = (String, Value)>>(iter: I) -> Map {
        Map {
            entries: iter.into_iter().collect(),
        }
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
        self.entries.into_iter()
    }
}

impl<'a> IntoIterator for &'a Map {
    type Item = (&'a String, &'a Value);
    type IntoIter = Iter<'a>;

    fn into_iter(self) -> Iter<'a> {
        self.entries.iter()
    }
}

impl<'a> IntoIterator for &'a mut Map {
    type Item = (&'a String, &'a mut Value);
    type IntoIter = IterMut<'a>;

    fn into_iter(self) -> IterMut<'a> {
        self.entries.iter_mut()
    }
}
