//! `Map`: the object API, in key order by default and in insertion order
//! with the `preserve_order` feature.

use quarm_json::map::{Entry, Map as MapFromModule};
use quarm_json::{json, Map, Value};

const PRESERVE_ORDER: bool = cfg!(feature = "preserve_order");

fn keys(map: &Map) -> Vec<&str> {
    map.keys().map(String::as_str).collect()
}

/// The keys in the order the map should hold them: as inserted, or sorted.
fn expected_order<'a>(inserted: &[&'a str]) -> Vec<&'a str> {
    let mut keys = inserted.to_vec();
    if !PRESERVE_ORDER {
        keys.sort_unstable();
    }
    keys
}

/// Both spellings (and the `map` module's) name one type.
fn count(map: &Map<String, Value>) -> usize {
    map.len()
}

#[test]
fn map_is_map_of_string_and_value() {
    let plain: Map = Map::new();
    let spelled: Map<String, Value> = plain.clone();
    let from_module: MapFromModule = spelled;
    assert_eq!(count(&from_module), 0);
    assert!(from_module.is_empty());
}

#[test]
fn entries_come_back_in_map_order() {
    let inserted = ["zeta", "alpha", "mid", "beta"];
    let mut map = Map::new();
    for (i, key) in inserted.iter().enumerate() {
        assert_eq!(map.insert(key.to_string(), json!(i)), None);
    }
    // Replacing a value keeps the key's place.
    assert_eq!(map.insert("alpha".into(), json!("again")), Some(json!(1)));
    let order = expected_order(&inserted);
    assert_eq!(keys(&map), order);
    assert_eq!(
        map.iter().map(|(k, _)| k.as_str()).collect::<Vec<_>>(),
        order
    );
    assert_eq!(
        (&map)
            .into_iter()
            .map(|(k, _)| k.as_str())
            .collect::<Vec<_>>(),
        order
    );
    assert_eq!(
        map.iter()
            .rev()
            .map(|(k, _)| k.as_str())
            .collect::<Vec<_>>(),
        order.iter().rev().copied().collect::<Vec<_>>()
    );
    assert_eq!(map.values().len(), 4);
    assert_eq!(
        map.clone().into_iter().map(|(k, _)| k).collect::<Vec<_>>(),
        order
    );
    assert_eq!(map.clone().into_keys().collect::<Vec<_>>(), order);
    assert_eq!(map.clone().into_values().count(), 4);
    let text = quarm_json::to_string(&map).unwrap();
    let reread: Map = quarm_json::from_str(&text).unwrap();
    assert_eq!(keys(&reread), order);
}

#[test]
fn reading_and_changing_entries() {
    let mut map: Map = json!({"a": 1, "b": [2], "c": "three"})
        .as_object()
        .unwrap()
        .clone();
    assert!(map.contains_key("a") && !map.contains_key("z"));
    assert_eq!(map.get("b"), Some(&json!([2])));
    assert_eq!(
        map.get_key_value("c"),
        Some((&"c".to_string(), &json!("three")))
    );
    map.get_mut("b")
        .unwrap()
        .as_array_mut()
        .unwrap()
        .push(json!(3));
    map["c"] = json!("changed");
    for (_, value) in map.iter_mut() {
        if let Some(n) = value.as_i64() {
            *value = json!(n * 10);
        }
    }
    for value in map.values_mut() {
        if value.is_string() {
            *value = json!(value.as_str().unwrap().len());
        }
    }
    for (key, value) in &mut map {
        if key == "b" {
            value.as_array_mut().unwrap().reverse();
        }
    }
    assert_eq!(
        Value::Object(map.clone()),
        json!({"a": 10, "b": [3, 2], "c": 7})
    );
    assert_eq!(map.remove("a"), Some(json!(10)));
    assert_eq!(map.remove("a"), None);
    assert_eq!(
        map.remove_entry("b"),
        Some(("b".to_string(), json!([3, 2])))
    );
    assert_eq!(map.len(), 1);
    map.clear();
    assert!(map.is_empty());
}

#[test]
fn entry_inserts_or_updates_in_place() {
    let mut counts = Map::new();
    for word in ["b", "a", "b", "c", "b", "a"] {
        counts
            .entry(word)
            .and_modify(|n| *n = json!(n.as_u64().unwrap() + 1))
            .or_insert(json!(1));
    }
    assert_eq!(
        Value::Object(counts.clone()),
        json!({"a": 2, "b": 3, "c": 1})
    );
    assert_eq!(keys(&counts), expected_order(&["b", "a", "c"]));

    let mut calls = 0;
    counts.entry(String::from("d")).or_insert_with(|| {
        calls += 1;
        json!([])
    });
    counts
        .entry("d")
        .or_insert_with(|| unreachable!())
        .as_array_mut()
        .unwrap()
        .push(json!(4));
    assert_eq!((calls, &counts["d"]), (1, &json!([4])));

    match counts.entry("a") {
        Entry::Occupied(mut entry) => {
            assert_eq!((entry.key().as_str(), entry.get()), ("a", &json!(2)));
            assert_eq!(entry.insert(json!(20)), json!(2));
            *entry.get_mut() = json!(21);
            assert_eq!(entry.remove(), json!(21));
        }
        Entry::Vacant(_) => panic!("a is in the map"),
    }
    match counts.entry("e") {
        Entry::Vacant(entry) => {
            assert_eq!(entry.key(), "e");
            *entry.insert(json!(0)) = json!(5);
        }
        Entry::Occupied(_) => panic!("e is not in the map"),
    }
    assert_eq!(counts.entry("e").key(), "e");
    assert_eq!(
        Value::Object(counts.clone()),
        json!({"b": 3, "c": 1, "d": [4], "e": 5})
    );
    assert_eq!(keys(&counts), expected_order(&["b", "c", "d", "e"]));
}

#[test]
fn retain_append_extend_and_collect() {
    let mut map: Map = (0..10).map(|i| (format!("k{i}"), json!(i))).collect();
    map.retain(|key, value| {
        *value = json!(value.as_i64().unwrap() * 2);
        key != "k3" && key != "k8"
    });
    assert_eq!(map.len(), 8);
    assert_eq!(map["k4"], json!(8));
    let mut other: Map = [
        ("k0".to_string(), json!("other")),
        ("x".to_string(), json!(null)),
    ]
    .into_iter()
    .collect();
    map.append(&mut other);
    assert!(other.is_empty());
    assert_eq!((map["k0"].as_str(), map.len()), (Some("other"), 9));
    map.extend([("y".to_string(), json!(1)), ("k1".to_string(), json!(-1))]);
    assert_eq!((map.len(), &map["k1"]), (10, &json!(-1)));
    let order = expected_order(&["k0", "k1", "k2", "k4", "k5", "k6", "k7", "k9", "x", "y"]);
    assert_eq!(keys(&map), order);

    // Values collect into arrays and `(key, value)` pairs into objects.
    let array: Value = (1..=3).collect();
    assert_eq!(array, json!([1, 2, 3]));
    let object: Value = [("b", 1), ("a", 2)].into_iter().collect();
    assert_eq!(object, json!({"b": 1, "a": 2}));
}

#[test]
fn removing_keeps_the_order_of_the_rest() {
    let inserted: Vec<String> = (0..30).map(|i| format!("key{:02}", (i * 7) % 30)).collect();
    let mut map: Map = inserted.iter().map(|k| (k.clone(), json!(k))).collect();
    let mut model: Vec<&str> =
        expected_order(&inserted.iter().map(String::as_str).collect::<Vec<_>>());
    for removed in ["key07", "key00", "key29", "key14"] {
        assert_eq!(map.remove(removed), Some(json!(removed)));
        model.retain(|k| *k != removed);
        assert_eq!(keys(&map), model);
    }
    assert_eq!(map.shift_remove("key21"), Some(json!("key21")));
    model.retain(|k| *k != "key21");
    assert_eq!(keys(&map), model);
    // `swap_remove` moves the last entry into the hole.
    assert_eq!(map.swap_remove(model[2]), Some(json!(model[2])));
    if PRESERVE_ORDER {
        let last = model.pop().unwrap();
        model[2] = last;
    } else {
        model.remove(2);
    }
    assert_eq!(keys(&map), model);
    for key in &model {
        assert_eq!(map[*key], json!(key));
    }
    map.sort_keys();
    model.sort_unstable();
    assert_eq!(keys(&map), model);
}

#[test]
#[should_panic(expected = r#"no entry for key "absent" in the map"#)]
fn map_index_panics_on_a_missing_key() {
    let map = Map::new();
    let _ = &map["absent"];
}

/// A document with objects of many keys in no particular order: with
/// `preserve_order` it is written back byte for byte; by default with
/// sorted keys.
#[test]
fn documents_keep_key_order_with_preserve_order() {
    let mut text = String::from("{");
    for i in 0..200u32 {
        let key = format!("{:x}", i.wrapping_mul(2_654_435_761) % 100_003);
        if i > 0 {
            text.push(',');
        }
        let inner = format!(r#"{{"z{i}":{i},"a{i}":[{{"y":1,"b":2}}],"m":null}}"#);
        text.push_str(&format!(r#""{key}":{inner}"#));
    }
    text.push('}');
    let value: Value = quarm_json::from_str(&text).unwrap();
    let written = quarm_json::to_string(&value).unwrap();
    let reread: Value = quarm_json::from_str(&written).unwrap();
    assert_eq!(reread, value);
    if PRESERVE_ORDER {
        assert_eq!(written, text);
    } else {
        let top: Vec<&String> = value.as_object().unwrap().keys().collect();
        assert!(top.windows(2).all(|pair| pair[0] < pair[1]));
        assert!(
            written.starts_with(r#"{"0":{"a0":[{"b":2,"y":1}],"m":null,"z0":0}"#),
            "{written}"
        );
    }
    // Through a derived-free path too: `to_value` of the parsed map.
    assert_eq!(quarm_json::to_value(&value).unwrap().to_string(), written);
}
