//! `Value`, `Map` and `Number` as `Eq`/`Hash` keys, and `==` between a
//! `Value` and plain Rust values.

use std::collections::hash_map::DefaultHasher;
use std::collections::HashSet;
use std::hash::{Hash, Hasher};

use quarm::{Deserialize, Serialize};
use quarm_json::{json, Map, Number, Value};

fn hash_of<T: Hash>(value: &T) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

/// Types with `Value` fields derive `Eq` and `Hash` as they would with any
/// other field.
#[derive(Serialize, Deserialize, Debug, Clone, PartialEq, Eq, Hash)]
struct Event {
    kind: String,
    payload: Value,
    extra: Map<String, Value>,
    amount: Number,
}

#[test]
fn equal_values_hash_alike_and_unequal_ones_differ() {
    let zero = Value::from(0.0);
    let negative_zero = Value::from(-0.0);
    let parsed_negative_zero: Value = quarm_json::from_str("-0.0").unwrap();
    // Pairs that must be equal, and so hash alike.
    let equal = [
        (zero.clone(), negative_zero.clone()),
        (zero.clone(), parsed_negative_zero),
        (
            json!({"a": 1, "b": [2]}),
            quarm_json::from_str(r#"{"b":[2],"a":1}"#).unwrap(),
        ),
        (
            Value::from(u64::MAX),
            quarm_json::from_str("18446744073709551615").unwrap(),
        ),
        (Value::from(-5i8), Value::from(-5i64)),
    ];
    for (a, b) in &equal {
        assert_eq!(a, b);
        assert_eq!(hash_of(a), hash_of(b), "{a} and {b}");
    }
    // An integer is not a float; keys and lengths matter.
    let different = [
        (json!(1), json!(1.0)),
        (json!(0), json!(0.0)),
        (json!(-1), json!(-1.0)),
        (json!({"a": 1}), json!({"a": 1, "b": null})),
        (json!({"a": 1}), json!({"b": 1})),
        (json!([1, 2]), json!([2, 1])),
        (json!(null), json!(false)),
        (json!("1"), json!(1)),
    ];
    for (a, b) in &different {
        assert_ne!(a, b);
    }
    // A hashed set holds exactly the values that `==` tells apart.
    let all: Vec<&Value> = equal
        .iter()
        .chain(&different)
        .flat_map(|(a, b)| [a, b])
        .collect();
    let set: HashSet<&Value> = all.iter().copied().collect();
    let mut distinct: Vec<&Value> = Vec::new();
    for value in all {
        if !distinct.contains(&value) {
            distinct.push(value);
        }
    }
    assert_eq!(set.len(), distinct.len());
}

#[test]
fn maps_hash_by_content_whatever_the_insertion_order() {
    let forward: Map = (0..50).map(|i| (format!("k{i}"), json!(i))).collect();
    let backward: Map = (0..50).rev().map(|i| (format!("k{i}"), json!(i))).collect();
    assert_eq!(forward, backward);
    assert_eq!(hash_of(&forward), hash_of(&backward));
    let mut changed = forward.clone();
    changed["k7"] = json!(-7);
    assert_ne!(forward, changed);
    let event = Event {
        kind: "created".into(),
        payload: json!({"id": 1}),
        extra: forward,
        amount: Number::from(3u8),
    };
    let events: HashSet<Event> = [
        event.clone(),
        Event {
            extra: backward,
            ..event.clone()
        },
    ]
    .into();
    assert_eq!(events.len(), 1);
    let round_trip: Event = quarm_json::from_str(&quarm_json::to_string(&event).unwrap()).unwrap();
    assert_eq!(round_trip, event);
}

#[test]
fn values_compare_with_plain_values_both_ways() {
    let text = json!("text");
    assert!(text == "text" && "text" == text);
    assert!(text == *"text" && *"text" == text);
    assert!(text == String::from("text") && String::from("text") == text);
    assert!(text != "other" && text != 0 && text != true);

    assert!(json!(true) == true && true == json!(true) && json!(false) != true);
    assert!(json!(null) != false && json!(1) != true);

    // Every integer type, through `Value`, `&Value` and `&mut Value`.
    let mut seven = json!(7);
    assert!(seven == 7i8 && seven == 7i16 && seven == 7i32 && seven == 7i64 && seven == 7isize);
    assert!(seven == 7u8 && seven == 7u16 && seven == 7u32 && seven == 7u64 && seven == 7usize);
    assert!(7i8 == seven && 7i16 == seven && 7i32 == seven && 7i64 == seven && 7isize == seven);
    assert!(7u8 == seven && 7u16 == seven && 7u32 == seven && 7u64 == seven && 7usize == seven);
    assert!(&seven == 7 && &mut seven == 7u64 && seven != 8);
    let minus = json!(-3);
    assert!(minus == -3i8 && minus == -3i64 && -3isize == minus && minus != 3u64);
    let max = json!(u64::MAX);
    assert!(max == u64::MAX && max != -1i64 && max != u64::MAX - 1);

    // Floats compare as f64: the integer 2 equals 2.0, the float 2.0 does
    // not equal the integer 2.
    let half = json!(0.5);
    assert!(half == 0.5f64 && half == 0.5f32 && 0.5f64 == half && 0.5f32 == half);
    assert!(json!(2) == 2.0 && json!(2.0) != 2 && json!(2.0) == 2.0f32);
    assert!(Value::from(0.1f32) == 0.1f32 && half != 0.25);
    assert!(json!("0.5") != 0.5 && json!(null) != 0.0);
}
