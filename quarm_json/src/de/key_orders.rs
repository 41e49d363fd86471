//! The sorted order of the keys of objects read recently, so that objects
//! repeating a key sequence (records in an array, often dozens of keys
//! each) are put in key order without sorting each one again.
//!
//! Only a shortcut: the map built from the reordered entries still checks
//! that its keys ascend and sorts them if not, so a wrong order here could
//! cost time but never change a result.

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
    fn matches(&self, keys: &[String]) -> bool {
        if self.ends.len() != keys.len() {
            return false;
        }
        let mut start = 0;
        keys.iter().zip(&self.ends).all(|(key, &end)| {
            let same = self.bytes[start..end] == *key.as_bytes();
            start = end;
            same
        })
    }

    fn remember(&mut self, keys: &[String], order: &[u32]) {
        self.bytes.clear();
        self.ends.clear();
        for key in keys {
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
    /// The order being applied, consumed by `permute`.
    scratch: Vec<u32>,
}

impl KeyOrders {
    /// Puts the entries of an object, `keys[i]` with `values[i]`, in
    /// ascending key order when that order is known or can be found and
    /// the keys are distinct; otherwise leaves them in input order (for
    /// the map to sort, keeping the last of duplicate keys).
    #[inline]
    pub(super) fn arrange<V>(&mut self, keys: &mut [String], values: &mut [V]) {
        if keys.len() >= MIN_KEYS && keys.len() <= u32::MAX as usize {
            self.arrange_many(keys, values);
        }
    }

    #[inline(never)]
    fn arrange_many<V>(&mut self, keys: &mut [String], values: &mut [V]) {
        let count = keys.len();
        self.scratch.clear();
        if let Some(known) = self.kept.iter().find(|known| known.matches(keys)) {
            self.scratch.extend_from_slice(&known.order);
        } else {
            if keys.windows(2).all(|pair| pair[0] < pair[1]) {
                return;
            }
            self.scratch.extend(0..count as u32);
            self.scratch
                .sort_unstable_by(|&a, &b| keys[a as usize].cmp(&keys[b as usize]));
            let distinct = self
                .scratch
                .windows(2)
                .all(|pair| keys[pair[0] as usize] != keys[pair[1] as usize]);
            if !distinct {
                return;
            }
            if self.kept.len() < KEPT {
                self.kept.push(KeyOrder::default());
            }
            let slot = self.oldest.min(self.kept.len() - 1);
            self.kept[slot].remember(keys, &self.scratch);
            self.oldest = (slot + 1) % KEPT;
        }
        permute(keys, values, &mut self.scratch);
    }
}

/// Moves `keys[order[i]]` and `values[order[i]]` to position `i`, by
/// following the cycles of the permutation; `order` is used up.
fn permute<V>(keys: &mut [String], values: &mut [V], order: &mut [u32]) {
    for start in 0..order.len() {
        let mut at = start;
        loop {
            let from = order[at] as usize;
            order[at] = at as u32;
            if from == start {
                break;
            }
            keys.swap(at, from);
            values.swap(at, from);
            at = from;
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn keys(names: &[&str]) -> Vec<String> {
        names.iter().map(|name| name.to_string()).collect()
    }

    /// Objects in, their keys and values after `arrange`, in one run so
    /// that later objects meet the orders the earlier ones left.
    #[test]
    fn arranges_in_key_order_or_leaves_input_order() {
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
        let few = ["b", "a"];
        let cases: [(&[&str], &[&str]); 6] = [
            (&few, &few),
            (&many, &sorted),
            // The same sequence again, now from the remembered order.
            (&many, &sorted),
            // Same count, other sequence: not the remembered order.
            (&other_order, &sorted_other),
            (&with_duplicate, &with_duplicate),
            (&sorted, &sorted),
        ];
        let mut orders = KeyOrders::default();
        for (input, expected) in cases {
            let mut names = keys(input);
            let mut values: Vec<String> = names.iter().map(|name| name.to_uppercase()).collect();
            orders.arrange(&mut names, &mut values);
            assert_eq!(names, keys(expected), "{input:?}");
            let upper: Vec<String> = names.iter().map(|name| name.to_uppercase()).collect();
            assert_eq!(values, upper, "{input:?}");
        }
    }
}
