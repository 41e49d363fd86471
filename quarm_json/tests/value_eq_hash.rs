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

/// Asserts `value == plain` and `plain == value` (or their negation).
macro_rules! assert_both_ways {
    ($value:expr, $plain:expr, $equal:expr) => {
        assert_eq!($value == $plain, $equal, "{} == {:?}", $value, &$plain);
        assert_eq!($plain == $value, $equal, "{:?} == {}", &$plain, $value);
    };
}

#[test]
fn values_compare_with_plain_values_both_ways() {
    let text = json!("text");
    assert_both_ways!(text, "text", true);
    assert_both_ways!(text, *"text", true);
    assert_both_ways!(text, String::from("text"), true);
    assert_both_ways!(text, "other", false);
    assert_both_ways!(text, 0, false);
    assert_both_ways!(text, true, false);

    assert_both_ways!(json!(true), true, true);
    assert_both_ways!(json!(false), true, false);
    assert_both_ways!(json!(null), false, false);
    assert_both_ways!(json!(1), true, false);

    // Every integer type.
    let seven = json!(7);
    assert_both_ways!(seven, 7i8, true);
    assert_both_ways!(seven, 7i16, true);
    assert_both_ways!(seven, 7i32, true);
    assert_both_ways!(seven, 7i64, true);
    assert_both_ways!(seven, 7isize, true);
    assert_both_ways!(seven, 7u8, true);
    assert_both_ways!(seven, 7u16, true);
    assert_both_ways!(seven, 7u32, true);
    assert_both_ways!(seven, 7u64, true);
    assert_both_ways!(seven, 7usize, true);
    assert_both_ways!(seven, 8, false);
    assert_both_ways!(json!(-3), -3i8, true);
    assert_both_ways!(json!(-3), -3isize, true);
    assert_both_ways!(json!(-3), 3u64, false);
    assert_both_ways!(json!(u64::MAX), u64::MAX, true);
    assert_both_ways!(json!(u64::MAX), -1i64, false);
    assert_both_ways!(json!(u64::MAX), u64::MAX - 1, false);
    // References to values compare too.
    let mut seven = seven;
    assert!(&seven == 7 && &seven != true);
    assert!(&mut seven == 7u64);

    // Floats compare as f64: the integer 2 equals 2.0, but the float 2.0
    // is no integer.
    let half = json!(0.5);
    assert_both_ways!(half, 0.5f64, true);
    assert_both_ways!(half, 0.5f32, true);
    assert_both_ways!(half, 0.25, false);
    assert_both_ways!(json!(2), 2.0, true);
    assert_both_ways!(json!(2.0), 2.0f32, true);
    assert_both_ways!(json!(2.0), 2, false);
    assert_both_ways!(Value::from(0.1f32), 0.1f32, true);
    assert_both_ways!(json!("0.5"), 0.5, false);
    assert_both_ways!(json!(null), 0.0, false);
}
