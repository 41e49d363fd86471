//! Conversions between Rust values and `Value`: `From`, `to_value` by value
//! or reference, `from_value`, and deserializing from a borrowed `Value`.

use std::borrow::Cow;

use quarm::{Deserialize, Serialize};
use quarm_json::{json, Map, Number, Value};

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
struct Item {
    name: String,
    count: u32,
    tags: Vec<String>,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Borrowed<'a> {
    name: &'a str,
}

#[test]
fn from_builds_the_matching_value() {
    let map: Map = [("k".to_string(), json!(1))].into_iter().collect();
    let cases: Vec<(Value, &str)> = vec![
        (Value::from(true), "true"),
        (Value::from(-8i8), "-8"),
        (Value::from(16i16), "16"),
        (Value::from(-32i32), "-32"),
        (Value::from(i64::MIN), "-9223372036854775808"),
        (Value::from(-1isize), "-1"),
        (Value::from(8u8), "8"),
        (Value::from(16u16), "16"),
        (Value::from(32u32), "32"),
        (Value::from(u64::MAX), "18446744073709551615"),
        (Value::from(7usize), "7"),
        (Value::from(0.5f32), "0.5"),
        (Value::from(-2.5f64), "-2.5"),
        (Value::from(f64::NAN), "null"),
        (Value::from(f32::INFINITY), "null"),
        (Value::from(Number::from(3u8)), "3"),
        (Value::from("str"), r#""str""#),
        (Value::from(String::from("string")), r#""string""#),
        (Value::from(Cow::Borrowed("cow")), r#""cow""#),
        (Value::from(vec![1, 2]), "[1,2]"),
        (Value::from(vec![Some("a"), None]), r#"["a",null]"#),
        (Value::from(&[true, false][..]), "[true,false]"),
        (Value::from([1.5, 2.5]), "[1.5,2.5]"),
        (Value::from(Some(3)), "3"),
        (Value::from(None::<i32>), "null"),
        (Value::from(()), "null"),
        (Value::from(map), r#"{"k":1}"#),
    ];
    for (value, text) in cases {
        assert_eq!(value.to_string(), text);
    }
}

#[test]
fn to_value_takes_values_and_references() {
    let item = Item {
        name: "bolt".into(),
        count: 2,
        tags: vec!["m3".into()],
    };
    let expected = json!({"name": "bolt", "count": 2, "tags": ["m3"]});
    assert_eq!(quarm_json::to_value(&item).unwrap(), expected);
    assert_eq!(quarm_json::to_value(item.clone()).unwrap(), expected);
    assert_eq!(quarm_json::to_value(1u8).unwrap(), json!(1));
    assert_eq!(quarm_json::to_value("text").unwrap(), json!("text"));
    assert_eq!(
        quarm_json::to_value(vec![item.clone()]).unwrap(),
        json!([expected])
    );
    let boxed: Box<[u16]> = vec![1, 2].into_boxed_slice();
    assert_eq!(quarm_json::to_value(&*boxed).unwrap(), json!([1, 2]));

    let back: Item = quarm_json::from_value(expected.clone()).unwrap();
    assert_eq!(back, item);
    // Borrowed data deserializes from a `&Value` without copying.
    let value = json!({"name": "borrowed"});
    let borrowed = Borrowed::deserialize(&value).unwrap();
    assert_eq!(borrowed.name, "borrowed");
    assert!(std::ptr::eq(borrowed.name, value["name"].as_str().unwrap()));
    let error = quarm_json::from_value::<Item>(json!({"name": 1})).unwrap_err();
    assert!(
        error
            .to_string()
            .starts_with("invalid type: integer `1`, expected a string"),
        "{error}"
    );
}

#[test]
fn kind_queries_follow_the_number_representation() {
    // (value, is_i64, is_u64, is_f64, as_null)
    let cases = [
        (json!(1), true, true, false, false),
        (json!(-1), true, false, false, false),
        (json!(u64::MAX), false, true, false, false),
        (json!(1.0), false, false, true, false),
        (json!(-0.0), false, false, true, false),
        (json!("1"), false, false, false, false),
        (json!(null), false, false, false, true),
    ];
    for (value, is_i64, is_u64, is_f64, null) in cases {
        assert_eq!(
            (
                value.is_i64(),
                value.is_u64(),
                value.is_f64(),
                value.as_null().is_some()
            ),
            (is_i64, is_u64, is_f64, null),
            "{value}"
        );
    }
}

#[test]
fn the_value_serializer_is_public() {
    use quarm_json::value::Serializer;

    #[derive(Serialize)]
    struct Point {
        x: i32,
        label: Option<&'static str>,
    }
    let point = Point { x: -1, label: None };
    let value: Value = point.serialize(Serializer).unwrap();
    assert_eq!(value, json!({"x": -1, "label": null}));
    assert_eq!(value, quarm_json::to_value(&point).unwrap());
    assert!(f64::NAN.serialize(Serializer).unwrap().is_null());
}
