//! Collections given in memory read as any type that accepts their
//! contents, through `IntoDeserializer`, hashed ones as their B-tree forms.

use std::collections::{BTreeMap, BTreeSet, HashMap, HashSet};

use quarm::de::value::{Error, MapDeserializer, SeqDeserializer};
use quarm::de::IntoDeserializer;
use quarm::Deserialize;

#[derive(Deserialize, Debug, PartialEq)]
struct Options {
    retries: u32,
    timeout: u32,
}

#[test]
fn hash_maps_and_sets_read_like_their_b_tree_forms() {
    let hashed = HashMap::from([("retries", 3u32), ("timeout", 30)]);
    let sorted: BTreeMap<_, _> = hashed.clone().into_iter().collect();
    let expected = Options {
        retries: 3,
        timeout: 30,
    };
    let deserializer: MapDeserializer<_, Error> = hashed.clone().into_deserializer();
    assert_eq!(Options::deserialize(deserializer), Ok(expected));
    let from_hashed: BTreeMap<String, u64> =
        Deserialize::deserialize(IntoDeserializer::<Error>::into_deserializer(hashed)).unwrap();
    let from_sorted: BTreeMap<String, u64> =
        Deserialize::deserialize(IntoDeserializer::<Error>::into_deserializer(sorted)).unwrap();
    assert_eq!(from_hashed, from_sorted);

    let set = HashSet::from([1u8, 5, 9]);
    let deserializer: SeqDeserializer<_, Error> = set.clone().into_deserializer();
    let mut elements = Vec::<u8>::deserialize(deserializer).unwrap();
    elements.sort();
    assert_eq!(elements, [1, 5, 9]);
    let tree: BTreeSet<u8> = set.iter().copied().collect();
    let deserializer: SeqDeserializer<_, Error> = tree.into_deserializer();
    assert_eq!(Vec::<u8>::deserialize(deserializer), Ok(vec![1, 5, 9]));

    // Entries or elements the target does not take are an error, as for
    // the B-tree forms.
    let deserializer: SeqDeserializer<_, Error> = set.into_deserializer();
    let error = <(u8, u8)>::deserialize(deserializer).unwrap_err();
    assert!(
        error.message() == "invalid length 3, expected 2 elements in sequence",
        "{error:?}"
    );
    let deserializer: MapDeserializer<_, Error> =
        HashMap::from([("retries", 1u32), ("timeout", 2), ("extra", 3)]).into_deserializer();
    assert!(
        Options::deserialize(deserializer).is_ok(),
        "unknown keys are ignored"
    );
}
