//! The flatten buffer and `FlatMapDeserializer`: what each kind of
//! flattened field sees, takes and leaves over.
#![cfg(feature = "derive")]

use std::collections::BTreeMap;
use std::fmt;
use std::marker::PhantomData;

use quarm::__private::de::{Content, FlatBuffer, FlatEntries, FlatMapDeserializer};
use quarm::de::{value, Deserializer, IgnoredAny, MapAccess, Visitor};
use quarm::Deserialize;

type E = value::Error;

fn buffer(keys: &[&'static str]) -> FlatEntries<'static> {
    let mut entries = FlatBuffer::new();
    for (n, key) in keys.iter().enumerate() {
        entries.push(Some((Content::Str(key), Content::U8(n as u8))));
    }
    entries
}

fn read<T: Deserialize<'static>>(entries: &mut FlatEntries<'static>) -> Result<T, E> {
    T::deserialize(FlatMapDeserializer::<E>(entries, PhantomData))
}

/// The keys that no flattened field used, as the leftover check sees them.
fn leftovers(entries: FlatEntries<'static>) -> Vec<&'static str> {
    entries
        .into_iter()
        .flatten()
        .map(|(key, _)| match key {
            Content::Str(key) => key,
            other => panic!("unexpected key {other:?}"),
        })
        .collect()
}

fn keys<V>(map: &BTreeMap<String, V>) -> Vec<&str> {
    map.keys().map(String::as_str).collect()
}

#[derive(Deserialize, Debug, PartialEq)]
struct Ab {
    a: u8,
    b: u8,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "lowercase")]
enum Choice {
    B(u8),
    C(u8),
}

/// Keeps the entries whose keys start with `x`, skips the others.
struct OnlyX;

impl<'de> Visitor<'de> for OnlyX {
    type Value = BTreeMap<String, u8>;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("a map")
    }

    fn visit_map<A: MapAccess<'de>>(self, mut map: A) -> Result<Self::Value, A::Error> {
        let mut kept = BTreeMap::new();
        while let Some(key) = map.next_key::<String>()? {
            if key.starts_with('x') {
                kept.insert(key, map.next_value()?);
            } else {
                map.next_value::<IgnoredAny>()?;
            }
        }
        Ok(kept)
    }
}

#[test]
fn maps_see_every_present_entry_and_are_not_leftovers() {
    let mut entries = buffer(&["a", "x", "b"]);
    let first: BTreeMap<String, u8> = read(&mut entries).unwrap();
    let second: BTreeMap<String, u8> = read(&mut entries).unwrap();
    assert_eq!(keys(&first), ["a", "b", "x"]);
    assert_eq!(first, second);
    // A struct after the maps still finds its fields.
    assert_eq!(read::<Ab>(&mut entries).unwrap(), Ab { a: 0, b: 2 });
    assert_eq!(leftovers(entries), Vec::<&str>::new());
}

#[test]
fn what_each_reader_leaves_over() {
    type Reader = fn(&mut FlatEntries<'static>);
    let all: &[&str] = &["a", "x", "b"];
    let cases: [(&str, &[&str], Reader, &[&str]); 6] = [
        ("nothing read", all, |_| {}, all),
        (
            "struct takes its fields",
            all,
            |e| assert_eq!(read::<Ab>(e).unwrap(), Ab { a: 0, b: 2 }),
            &["x"],
        ),
        (
            "filtered map reads only what it keeps",
            all,
            |e| {
                let kept = FlatMapDeserializer::<E>(e, PhantomData)
                    .deserialize_map(OnlyX)
                    .unwrap();
                assert_eq!(keys(&kept), ["x"]);
            },
            &["a", "b"],
        ),
        (
            "enum takes the entry of its variant",
            all,
            |e| assert_eq!(read::<Choice>(e).unwrap(), Choice::B(2)),
            &["a", "x"],
        ),
        (
            // Without `b` the struct fails after it read `a`.
            "failed optional struct takes nothing",
            &["a", "x"],
            |e| assert_eq!(read::<Option<Ab>>(e).unwrap(), None),
            &["a", "x"],
        ),
        (
            // `x` and `b` hold numbers, not booleans.
            "failed optional map reads nothing",
            all,
            |e| assert_eq!(read::<Option<BTreeMap<String, bool>>>(e).unwrap(), None),
            all,
        ),
    ];
    for (what, input, reader, left) in cases {
        let mut entries = buffer(input);
        reader(&mut entries);
        assert_eq!(leftovers(entries), left, "{what}");
    }
}

#[test]
fn a_failed_struct_leaves_its_entries_to_later_fields() {
    let mut entries = buffer(&["a", "x"]);
    assert_eq!(
        read::<Ab>(&mut entries).unwrap_err().to_string(),
        "missing field `b`"
    );
    let rest: BTreeMap<String, u8> = read(&mut entries).unwrap();
    assert_eq!(keys(&rest), ["a", "x"]);
    let mut entries = buffer(&["x"]);
    assert_eq!(
        read::<Choice>(&mut entries).unwrap_err().to_string(),
        "no variant of enum Choice found in flattened data"
    );
}

#[derive(Deserialize, Debug, PartialEq)]
struct Borrowing<'a> {
    name: &'a str,
}

#[test]
fn borrowed_strings_stay_borrowed() {
    let mut entries = FlatBuffer::new();
    entries.push(Some((Content::Str("name"), Content::Str("tea"))));
    let borrowing: Borrowing<'static> = read(&mut entries).unwrap();
    assert_eq!(borrowing.name, "tea");
    let mut entries = FlatBuffer::new();
    entries.push(Some((Content::Str("x"), Content::Str("tea"))));
    let map: BTreeMap<&'static str, &'static str> = read(&mut entries).unwrap();
    assert_eq!(map, BTreeMap::from([("x", "tea")]));
}
