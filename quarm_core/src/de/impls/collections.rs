//! Sequences, sets, maps and arrays.

use alloc::collections::{BTreeMap, BTreeSet, BinaryHeap, LinkedList, VecDeque};
use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use crate::de::{Deserialize, Deserializer, MapAccess, SeqAccess, Visitor};

/// The capacity to reserve for `hint` elements: the hint comes from the
/// input, so it is capped to keep a hostile length from exhausting memory.
pub(crate) fn cautious_capacity<T>(hint: Option<usize>) -> usize {
    const MAX_PREALLOCATED_BYTES: usize = 1024 * 1024;
    let element_size = core::mem::size_of::<T>().max(1);
    hint.unwrap_or(0).min(MAX_PREALLOCATED_BYTES / element_size)
}

/// A collection built one element at a time from a sequence.
trait FromSeq<T> {
    fn with_capacity(capacity: usize) -> Self;
    fn insert(&mut self, value: T);
}

impl<T> FromSeq<T> for Vec<T> {
    fn with_capacity(capacity: usize) -> Self {
        Vec::with_capacity(capacity)
    }
    fn insert(&mut self, value: T) {
        self.push(value);
    }
}

impl<T> FromSeq<T> for VecDeque<T> {
    fn with_capacity(capacity: usize) -> Self {
        VecDeque::with_capacity(capacity)
    }
    fn insert(&mut self, value: T) {
        self.push_back(value);
    }
}

impl<T> FromSeq<T> for LinkedList<T> {
    fn with_capacity(_: usize) -> Self {
        LinkedList::new()
    }
    fn insert(&mut self, value: T) {
        self.push_back(value);
    }
}

impl<T: Ord> FromSeq<T> for BTreeSet<T> {
    fn with_capacity(_: usize) -> Self {
        BTreeSet::new()
    }
    fn insert(&mut self, value: T) {
        BTreeSet::insert(self, value);
    }
}

impl<T: Ord> FromSeq<T> for BinaryHeap<T> {
    fn with_capacity(capacity: usize) -> Self {
        BinaryHeap::with_capacity(capacity)
    }
    fn insert(&mut self, value: T) {
        self.push(value);
    }
}

#[cfg(feature = "std")]
impl<T, S> FromSeq<T> for std::collections::HashSet<T, S>
where
    T: Eq + core::hash::Hash,
    S: core::hash::BuildHasher + Default,
{
    fn with_capacity(capacity: usize) -> Self {
        std::collections::HashSet::with_capacity_and_hasher(capacity, S::default())
    }
    fn insert(&mut self, value: T) {
        std::collections::HashSet::insert(self, value);
    }
}

struct SeqVisitor<C, T> {
    marker: PhantomData<(C, T)>,
}

impl<'de, C, T> Visitor<'de> for SeqVisitor<C, T>
where
    C: FromSeq<T>,
    T: Deserialize<'de>,
{
    type Value = C;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a sequence")
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<C, A::Error> {
        let mut collection = C::with_capacity(cautious_capacity::<T>(seq.size_hint()));
        while let Some(value) = seq.next_element()? {
            collection.insert(value);
        }
        Ok(collection)
    }
}

fn deserialize_seq<'de, D, C, T>(deserializer: D) -> Result<C, D::Error>
where
    D: Deserializer<'de>,
    C: FromSeq<T>,
    T: Deserialize<'de>,
{
    deserializer.deserialize_seq(SeqVisitor {
        marker: PhantomData,
    })
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for Vec<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for VecDeque<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

impl<'de, T: Deserialize<'de>> Deserialize<'de> for LinkedList<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

impl<'de, T: Deserialize<'de> + Ord> Deserialize<'de> for BTreeSet<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

impl<'de, T: Deserialize<'de> + Ord> Deserialize<'de> for BinaryHeap<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

#[cfg(feature = "std")]
impl<'de, T, S> Deserialize<'de> for std::collections::HashSet<T, S>
where
    T: Deserialize<'de> + Eq + core::hash::Hash,
    S: core::hash::BuildHasher + Default,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserialize_seq(deserializer)
    }
}

/// A map built one entry at a time.
trait FromMap<K, V> {
    fn with_capacity(capacity: usize) -> Self;
    fn insert(&mut self, key: K, value: V);
}

impl<K: Ord, V> FromMap<K, V> for BTreeMap<K, V> {
    fn with_capacity(_: usize) -> Self {
        BTreeMap::new()
    }
    fn insert(&mut self, key: K, value: V) {
        BTreeMap::insert(self, key, value);
    }
}

#[cfg(feature = "std")]
impl<K, V, S> FromMap<K, V> for std::collections::HashMap<K, V, S>
where
    K: Eq + core::hash::Hash,
    S: core::hash::BuildHasher + Default,
{
    fn with_capacity(capacity: usize) -> Self {
        std::collections::HashMap::with_capacity_and_hasher(capacity, S::default())
    }
    fn insert(&mut self, key: K, value: V) {
        std::collections::HashMap::insert(self, key, value);
    }
}

struct MapVisitor<M, K, V> {
    marker: PhantomData<(M, K, V)>,
}

impl<'de, M, K, V> Visitor<'de> for MapVisitor<M, K, V>
where
    M: FromMap<K, V>,
    K: Deserialize<'de>,
    V: Deserialize<'de>,
{
    type Value = M;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<M, A::Error> {
        let mut result = M::with_capacity(cautious_capacity::<(K, V)>(map.size_hint()));
        while let Some((key, value)) = map.next_entry()? {
            result.insert(key, value);
        }
        Ok(result)
    }
}

impl<'de, K, V> Deserialize<'de> for BTreeMap<K, V>
where
    K: Deserialize<'de> + Ord,
    V: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_map(MapVisitor {
            marker: PhantomData,
        })
    }
}

#[cfg(feature = "std")]
impl<'de, K, V, S> Deserialize<'de> for std::collections::HashMap<K, V, S>
where
    K: Deserialize<'de> + Eq + core::hash::Hash,
    V: Deserialize<'de>,
    S: core::hash::BuildHasher + Default,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_map(MapVisitor {
            marker: PhantomData,
        })
    }
}

struct ArrayVisitor<T, const N: usize> {
    marker: PhantomData<T>,
}

impl<'de, T: Deserialize<'de>, const N: usize> Visitor<'de> for ArrayVisitor<T, N> {
    type Value = [T; N];

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "an array of length {}", N)
    }

    fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<[T; N], A::Error> {
        let mut elements = Vec::with_capacity(cautious_capacity::<T>(Some(N)));
        for index in 0..N {
            match seq.next_element()? {
                Some(element) => elements.push(element),
                None => return Err(crate::de::Error::invalid_length(index, &self)),
            }
        }
        match <[T; N]>::try_from(elements) {
            Ok(array) => Ok(array),
            Err(_) => unreachable!("exactly N elements were collected"),
        }
    }
}

/// An array of `N` elements is a tuple of length `N`.
impl<'de, T: Deserialize<'de>, const N: usize> Deserialize<'de> for [T; N] {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        deserializer.deserialize_tuple(
            N,
            ArrayVisitor {
                marker: PhantomData,
            },
        )
    }
}
