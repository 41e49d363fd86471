//! A `Value` built by hand far deeper than any parsed document drops and
//! clones without exhausting a small stack; `Debug` prints a marker past
//! 128 levels, serializing and `from_value` refuse with an error.

use quarm_json::{Map, Value};

const DEPTH: usize = 100_000;

/// Runs `task` on a thread with a modest stack.
fn on_small_stack(task: impl FnOnce() + Send + 'static) {
    std::thread::Builder::new()
        .stack_size(256 * 1024)
        .spawn(task)
        .unwrap()
        .join()
        .expect("the task overflowed or panicked");
}

/// Arrays and objects alternating, `DEPTH` levels, with a leaf number.
fn deep_value() -> Value {
    let mut value = Value::from(1u64);
    for level in 0..DEPTH {
        value = if level % 2 == 0 {
            Value::Array(vec![Value::Null, value, Value::Bool(true)])
        } else {
            let mut map = Map::new();
            map.insert("a".to_string(), Value::String("x".into()));
            map.insert("k".to_string(), value);
            Value::Object(map)
        };
    }
    value
}

/// The depth of the path that follows the last element or the `k` entry.
fn depth_of(mut value: &Value) -> usize {
    let mut depth = 0;
    loop {
        value = match value {
            Value::Array(elements) => &elements[1],
            Value::Object(map) => &map["k"],
            _ => return depth,
        };
        depth += 1;
    }
}

#[test]
fn deep_values_drop_and_clone_without_recursion() {
    on_small_stack(|| {
        let value = deep_value();
        let copy = value.clone();
        assert_eq!(depth_of(&copy), DEPTH);
        drop(value);
        assert_eq!(depth_of(&copy), DEPTH);
        drop(copy);
    });
}

#[test]
fn writing_a_deep_value_is_an_error() {
    on_small_stack(|| {
        let value = deep_value();
        for result in [
            quarm_json::to_string(&value),
            quarm_json::to_string_pretty(&value),
            quarm_json::to_value(&value).map(|_| String::new()),
            quarm_json::from_value::<Value>(value.clone()).map(|_| String::new()),
            quarm_json::from_value::<quarm::de::IgnoredAny>(value.clone()).map(|_| String::new()),
        ] {
            let error = result.unwrap_err();
            assert!(
                error.to_string().contains("recursion limit exceeded"),
                "{error}"
            );
        }
    });
}

#[test]
fn clones_are_equal_and_independent() {
    let value: Value = quarm_json::from_str(
        r#"{"a": [1, {"b": [[], {}, "s", null, 2.5]}], "c": {"d": {"e": [true]}}}"#,
    )
    .unwrap();
    let mut copy = value.clone();
    assert_eq!(copy, value);
    if let Value::Object(map) = &mut copy {
        map.insert("z".to_string(), Value::Null);
    }
    assert_ne!(copy, value);
    assert_eq!(
        quarm_json::to_string(&value.clone()).unwrap(),
        quarm_json::to_string(&value).unwrap()
    );
}

#[test]
fn debug_prints_a_marker_past_the_limit() {
    on_small_stack(|| {
        let text = format!("{:?}", deep_value());
        assert!(text.contains("Array([..])") || text.contains("Object({..})"));
        assert!(text.len() < 20_000, "{} bytes", text.len());
    });
    let value: Value = quarm_json::from_str(r#"[null, true, "x", {"k": [], "m": {}}]"#).unwrap();
    assert_eq!(
        format!("{value:?}"),
        r#"Array([Null, Bool(true), String("x"), Object({"k": Array([]), "m": Object({})})])"#
    );
}

#[test]
fn values_at_the_limit_still_convert() {
    let text = "[".repeat(128) + &"]".repeat(128);
    let value: Value = quarm_json::from_str(&text).unwrap();
    assert_eq!(quarm_json::to_value(&value).unwrap(), value);
    assert_eq!(
        quarm_json::from_value::<Value>(value.clone()).unwrap(),
        value
    );
    assert!(!format!("{value:?}").contains(".."));
    let deeper = Value::Array(vec![value]);
    assert!(quarm_json::to_value(&deeper).is_err());
    assert!(quarm_json::from_value::<Value>(deeper).is_err());
}

const MILLION: usize = 1_000_000;

/// Arrays and objects alternating `MILLION` levels around a `null`, with
/// the compact text it prints as.
fn million_levels() -> (Value, String) {
    let mut value = Value::Null;
    let (mut opening, mut closing) = (Vec::new(), Vec::new());
    for level in 0..MILLION {
        value = if level % 2 == 0 {
            opening.push("[".to_string());
            closing.push(format!(",{level}]"));
            Value::Array(vec![value, Value::from(level)])
        } else {
            opening.push(r#"{"k":"#.to_string());
            closing.push("}".to_string());
            let mut map = Map::new();
            map.insert("k".to_string(), value);
            Value::Object(map)
        };
    }
    let text =
        opening.iter().rev().map(String::as_str).collect::<String>() + "null" + &closing.concat();
    (value, text)
}

/// The innermost value of `million_levels`, mutably.
fn innermost(mut value: &mut Value) -> &mut Value {
    loop {
        value = match value {
            Value::Array(elements) => &mut elements[0],
            Value::Object(map) => map.get_mut("k").unwrap(),
            leaf => return leaf,
        };
    }
}

fn hash_of<T: std::hash::Hash>(value: &T) -> u64 {
    use std::hash::Hasher;
    let mut hasher = std::collections::hash_map::DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

#[test]
fn a_million_levels_compare_hash_clone_print_and_write_on_a_small_stack() {
    on_small_stack(|| {
        let (value, text) = million_levels();
        let mut copy = value.clone();
        assert!(copy == value);
        assert_eq!(hash_of(&copy), hash_of(&value));
        *innermost(&mut copy) = Value::Bool(false);
        assert!(copy != value);
        assert_ne!(hash_of(&copy), hash_of(&value));
        let (Value::Object(a), Value::Object(b)) = (&value, &copy) else {
            panic!("the top level is an object");
        };
        // `Map`'s own `==` and `Hash` go all the way down as well.
        assert!(a != b && a == &a.clone());
        assert_ne!(hash_of(a), hash_of(b));

        assert_eq!(value.to_string(), text);
        let debug = format!("{value:?}");
        assert!(debug.contains("Array([..])") || debug.contains("Object({..})"));
        let error = quarm_json::to_string(&value).unwrap_err();
        assert!(error.to_string().contains("recursion limit exceeded"));
        drop(value);
        drop(copy);
    });
}

#[test]
fn display_writes_the_serializers_text_at_any_depth() {
    let value: Value = quarm_json::from_str(
        r#"{"a": [1, -2, 2.5e-8, {"b": [[], {}, "s\n\"", null, true]}], "c": {"d": {}}, "": []}"#,
    )
    .unwrap();
    assert_eq!(value.to_string(), quarm_json::to_string(&value).unwrap());
    assert_eq!(
        format!("{value:#}"),
        quarm_json::to_string_pretty(&value).unwrap()
    );
    // Pretty text past the serializer's limit reads back the same.
    let mut deep = value.clone();
    for level in 0..300 {
        deep = if level % 2 == 0 {
            Value::Array(vec![deep, Value::from(level)])
        } else {
            let mut map = Map::new();
            map.insert("k".to_string(), deep);
            Value::Object(map)
        };
    }
    let text = format!("{deep:#}");
    assert!(
        text.starts_with("{\n  \"k\": [\n    {\n"),
        "{}",
        &text[..40]
    );
    std::thread::Builder::new()
        .stack_size(64 << 20)
        .spawn(move || {
            let mut reader = quarm_json::Deserializer::from_str(&text);
            reader.set_depth_limit(400);
            let back: Value = quarm::Deserialize::deserialize(&mut reader).unwrap();
            assert!(back == deep);
        })
        .unwrap()
        .join()
        .unwrap();
}

#[test]
fn debug_of_a_number_names_it_once() {
    let value: Value = quarm_json::from_str("[3, -1, 0.5]").unwrap();
    assert_eq!(
        format!("{value:?}"),
        "Array([Number(3), Number(-1), Number(0.5)])"
    );
    assert_eq!(format!("{:?}", quarm_json::Number::from(3u8)), "Number(3)");
}

#[test]
fn equal_values_past_the_recursion_of_eq_and_hash_hash_alike() {
    // Objects whose entries were inserted in opposite orders, nested past
    // the depth that `==` and `Hash` walk by recursion.
    let nest = |reversed: bool| {
        let mut value = Value::Null;
        for level in 0..100u64 {
            let mut entries = vec![
                ("a".to_string(), value),
                ("b".to_string(), Value::from(level)),
                ("c".to_string(), Value::Array(vec![Value::from(level); 3])),
            ];
            if reversed {
                entries.reverse();
            }
            value = Value::Object(entries.into_iter().collect());
        }
        value
    };
    let (a, b) = (nest(false), nest(true));
    assert!(a == b);
    assert_eq!(hash_of(&a), hash_of(&b));
    let mut c = nest(true);
    *innermost_object_value(&mut c) = Value::from(-1);
    assert!(a != c);
    assert_ne!(hash_of(&a), hash_of(&c));
}

/// The `b` entry of the innermost object.
fn innermost_object_value(mut value: &mut Value) -> &mut Value {
    loop {
        let Value::Object(map) = value else {
            unreachable!()
        };
        if map["a"].is_null() {
            return map.get_mut("b").unwrap();
        }
        value = map.get_mut("a").unwrap();
    }
}
