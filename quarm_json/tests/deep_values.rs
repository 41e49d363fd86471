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
