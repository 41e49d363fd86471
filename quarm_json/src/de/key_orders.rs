//! Puts the entries of a parsed object in key order. Small objects are
//! sorted in place; larger ones reuse the sorted order of recent objects
//! with the same key sequence (records in an array, often dozens of keys
//! each), so that they are not sorted again each time.
//!
//! Keys are compared by their first eight bytes as one integer, and only
//! past them byte by byte: most keys are short, and a call to compare
//! a few bytes costs more than the comparison.

use std::cmp::Ordering;

/// Objects with fewer keys are sorted directly: a sort of so few is cheap.
const MIN_KEYS: usize = 12;

/// How many key sequences are kept; a new one replaces the oldest.
const KEPT: usize = 8;

/// One key sequence in input order and the order that sorts it.
#[derive(Default)]
struct KeyOrder {
    /// The keys one after the other.
    bytes: Vec<u8>,
    /// Where each key ends in `bytes`.
    ends: Vec<usize>,
    /// `order[i]` is the input position of the `i`-th key in sorted order.
    order: Vec<u32>,
}

impl KeyOrder {
    fn matches<V>(&self, entries: &[(String, V)]) -> bool {
        if self.ends.len() != entries.len() {
            return false;
        }
        let mut start = 0;
        entries.iter().zip(&self.ends).all(|((key, _), &end)| {
            let same = same_key(&self.bytes[start..end], key.as_bytes());
            start = end;
            same
        })
    }

    fn remember<V>(&mut self, entries: &[(String, V)], order: &[u32]) {
        self.bytes.clear();
        self.ends.clear();
        for (key, _) in entries {
            self.bytes.extend_from_slice(key.as_bytes());
            self.ends.push(self.bytes.len());
        }
        self.order.clear();
        self.order.extend_from_slice(order);
    }
}

/// Recent key orders, and room to reorder entries with one of them.
#[derive(Default)]
pub(super) struct KeyOrders {
    kept: Vec<KeyOrder>,
    /// The entry of `kept` that the next new sequence replaces.
    oldest: usize,
    /// Room to sort the positions of a new key sequence.
    scratch: Vec<u32>,
}

impl KeyOrders {
    /// Finds the ascending key order of an object's entries: small
    /// objects, and larger ones whose keys ascend already, are put in
    /// order in place; for other large objects with distinct keys the
    /// order is returned, for the caller to move the entries once.
    #[inline]
    pub(super) fn arrange<V>(&mut self, entries: &mut [(String, V)]) -> Arranged<'_> {
        if entries.len() < MIN_KEYS {
            Arranged::InPlace {
                distinct: sort_few(entries),
            }
        } else if entries.len() <= u32::MAX as usize {
            self.arrange_many(entries)
        } else {
            Arranged::InPlace { distinct: false }
        }
    }

    #[inline(never)]
    fn arrange_many<V>(&mut self, entries: &[(String, V)]) -> Arranged<'_> {
        if let Some(index) = self.kept.iter().position(|known| known.matches(entries)) {
            return Arranged::Order(&self.kept[index].order);
        }
        let ascending = entries
            .windows(2)
            .all(|pair| compare_keys(pair[0].0.as_bytes(), pair[1].0.as_bytes()).is_lt());
        if ascending {
            return Arranged::InPlace { distinct: true };
        }
        let key = |index: u32| entries[index as usize].0.as_bytes();
        self.scratch.clear();
        self.scratch.extend(0..entries.len() as u32);
        self.scratch
            .sort_unstable_by(|&a, &b| compare_keys(key(a), key(b)));
        let distinct = self
            .scratch
            .windows(2)
            .all(|pair| !same_key(key(pair[0]), key(pair[1])));
        if !distinct {
            // Left in input order: the map's stable sort keeps the last
            // of each key.
            return Arranged::InPlace { distinct: false };
        }
        if self.kept.len() < KEPT {
            self.kept.push(KeyOrder::default());
        }
        let slot = self.oldest.min(self.kept.len() - 1);
        self.kept[slot].remember(entries, &self.scratch);
        self.oldest = (slot + 1) % KEPT;
        Arranged::Order(&self.kept[slot].order)
    }
}

/// Where the key order of an object's entries is.
pub(super) enum Arranged<'a> {
    /// The entries are in key order where they are, equal keys in input
    /// order; whether the keys are distinct.
    InPlace { distinct: bool },
    /// The keys are distinct, and `order[i]` is the position of the entry
    /// that comes `i`-th in key order (a permutation of the positions).
    Order(&'a [u32]),
}

/// Sorts a few entries by insertion, which keeps equal keys in input
/// order; tells whether the keys are distinct. Keys that already ascend
/// cost one comparison each.
fn sort_few<V>(entries: &mut [(String, V)]) -> bool {
    let mut distinct = true;
    for next in 1..entries.len() {
        let mut at = next;
        while at > 0 {
            match compare_keys(entries[at - 1].0.as_bytes(), entries[at].0.as_bytes()) {
                Ordering::Less => break,
                Ordering::Equal => {
                    distinct = false;
                    break;
                }
                Ordering::Greater => {
                    entries.swap(at - 1, at);
                    at -= 1;
                }
            }
        }
    }
    distinct
}

/// The first eight bytes of a key as a big-endian integer, zeros past its
/// end: integers compare as the bytes do. Shorter keys are read in two
/// overlapping halves (or three single bytes), without a loop.
#[inline(always)]
fn prefix(key: &[u8]) -> u64 {
    if let Some(head) = key.first_chunk::<8>() {
        return u64::from_be_bytes(*head);
    }
    let length = key.len();
    if let (Some(head), Some(tail)) = (key.first_chunk::<4>(), key.last_chunk::<4>()) {
        // `tail` holds bytes `length - 4..length`, moved there from 4..8.
        let head = u64::from(u32::from_be_bytes(*head)) << 32;
        let tail = u64::from(u32::from_be_bytes(*tail)) << (8 * (8 - length));
        return head | tail;
    }
    match key {
        [] => 0,
        [first, ..] => {
            let byte = |index: usize| u64::from(key[index]) << (56 - 8 * index);
            u64::from(*first) << 56 | byte(length / 2) | byte(length - 1)
        }
    }
}

/// The byte order of two keys, as `<[u8]>::cmp`.
#[inline(always)]
fn compare_keys(a: &[u8], b: &[u8]) -> Ordering {
    let (head_a, head_b) = (prefix(a), prefix(b));
    if head_a != head_b {
        return head_a.cmp(&head_b);
    }
    // Equal first eight bytes (zeros counted past an end): a key of eight
    // bytes or fewer is then a prefix of the other.
    if a.len() <= 8 || b.len() <= 8 {
        return a.len().cmp(&b.len());
    }
    a[8..].cmp(&b[8..])
}

/// Whether two keys are the same bytes.
#[inline(always)]
fn same_key(a: &[u8], b: &[u8]) -> bool {
    a.len() == b.len() && prefix(a) == prefix(b) && (a.len() <= 8 || a[8..] == b[8..])
}

#[cfg(test)]
mod tests {
    use super::*;

    fn keys(names: &[&str]) -> Vec<String> {
        names.iter().map(|name| name.to_string()).collect()
    }

    /// Objects in, their keys and values after `arrange` and whether it
    /// found them distinct, in one run so that later objects meet the
    /// orders the earlier ones left.
    #[test]
    fn arranges_in_key_order_or_leaves_duplicates_in_input_order() {
        let many: Vec<String> = (0..14).rev().map(|i| format!("k{i:02}")).collect();
        let many: Vec<&str> = many.iter().map(String::as_str).collect();
        let mut sorted = many.clone();
        sorted.sort();
        let mut with_duplicate = many.clone();
        with_duplicate[5] = with_duplicate[0];
        let mut other_order = many.clone();
        other_order.swap(0, 13);
        let mut sorted_other = other_order.clone();
        sorted_other.sort();
        let cases: [(&[&str], &[&str], bool); 9] = [
            (&["b", "a"], &["a", "b"], true),
            (
                &["b", "a", "b", "c", "a"],
                &["a", "a", "b", "b", "c"],
                false,
            ),
            (&["same"], &["same"], true),
            (&many, &sorted, true),
            // The same sequence again, now from the remembered order.
            (&many, &sorted, true),
            // Same count, other sequence: not the remembered order.
            (&other_order, &sorted_other, true),
            (&with_duplicate, &with_duplicate, false),
            (&sorted, &sorted, true),
            (&many, &sorted, true),
        ];
        let mut orders = KeyOrders::default();
        for (input, expected, distinct) in cases {
            // Each value is its entry's input position.
            let mut entries: Vec<(String, usize)> = keys(input).into_iter().zip(0..).collect();
            let found_distinct = match orders.arrange(&mut entries) {
                Arranged::InPlace { distinct } => distinct,
                Arranged::Order(order) => {
                    let mut seen = order.to_vec();
                    seen.sort_unstable();
                    assert!(seen.iter().copied().eq(0..input.len() as u32), "{input:?}");
                    entries = order
                        .iter()
                        .map(|&at| entries[at as usize].clone())
                        .collect();
                    true
                }
            };
            assert_eq!(found_distinct, distinct, "{input:?}");
            let names: Vec<String> = entries.iter().map(|(key, _)| key.clone()).collect();
            assert_eq!(names, keys(expected), "{input:?}");
            for pair in entries.windows(2) {
                if pair[0].0 == pair[1].0 {
                    assert!(
                        pair[0].1 < pair[1].1,
                        "equal keys keep input order: {input:?}"
                    );
                }
            }
            for (key, position) in &entries {
                assert_eq!(*key, input[*position], "{input:?}");
            }
        }
    }

    /// The integer-prefix comparison against the byte order, on keys that
    /// share prefixes, hold zero bytes and end around the eighth byte.
    #[test]
    fn key_comparison_is_byte_order() {
        let mut state = 0x9E37_79B9_7F4A_7C15_u64;
        let mut next = || {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            state
        };
        let alphabet = [0u8, 1, b'a', b'b', 0x7f, 0x80, 0xff];
        let mut keys = Vec::new();
        for _ in 0..400 {
            let length = (next() % 19) as usize;
            let key: Vec<u8> = (0..length)
                .map(|_| alphabet[(next() % alphabet.len() as u64) as usize])
                .collect();
            keys.push(key);
        }
        for a in &keys {
            for b in &keys {
                assert_eq!(compare_keys(a, b), a.cmp(b), "{a:?} {b:?}");
                assert_eq!(same_key(a, b), a == b, "{a:?} {b:?}");
                let longer: Vec<u8> = a.iter().chain(b).copied().collect();
                assert_eq!(compare_keys(a, &longer), a.cmp(&longer), "{a:?} {longer:?}");
                assert_eq!(compare_keys(&longer, a), longer.cmp(a), "{a:?} {longer:?}");
            }
        }
    }
}
