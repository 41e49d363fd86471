//! A `Value` is taken apart by moving out of it with a pattern, the way
//! programs usually consume one; and dropping deep values stays safe
//! without a `Drop` on `Value` itself.

use quarm_json::{json, Map, Value};

/// The shape of a GeoJSON geometry, read by moving out of the value.
#[derive(Debug, PartialEq)]
enum Geometry {
    Point(Vec<f64>),
    Collection(Vec<Geometry>),
}

fn geometry(value: Value) -> Result<Geometry, String> {
    let mut object = match value {
        Value::Object(object) => object,
        other => return Err(format!("expected an object, got {other}")),
    };
    let kind = match object.remove("type") {
        Some(Value::String(kind)) => kind,
        _ => return Err("no type".to_string()),
    };
    match kind.as_str() {
        "Point" => match object.remove("coordinates") {
            Some(Value::Array(numbers)) => Ok(Geometry::Point(
                numbers.into_iter().filter_map(|n| n.as_f64()).collect(),
            )),
            _ => Err("no coordinates".to_string()),
        },
        "GeometryCollection" => match object.remove("geometries") {
            Some(Value::Array(parts)) => parts
                .into_iter()
                .map(geometry)
                .collect::<Result<_, _>>()
                .map(Geometry::Collection),
            _ => Err("no geometries".to_string()),
        },
        _ => Err(format!("unknown type {kind}")),
    }
}

#[test]
fn values_are_taken_apart_by_moving_out() {
    let value = json!({
        "type": "GeometryCollection",
        "geometries": [
            {"type": "Point", "coordinates": [1.5, 2]},
            {"type": "Point", "coordinates": []},
        ],
    });
    assert_eq!(
        geometry(value),
        Ok(Geometry::Collection(vec![
            Geometry::Point(vec![1.5, 2.0]),
            Geometry::Point(vec![]),
        ]))
    );
    assert_eq!(
        geometry(json!([1])),
        Err("expected an object, got [1]".into())
    );

    // Every variant moves out, also from a binding and a tuple.
    let parts = vec![
        json!(null),
        json!(true),
        json!(3),
        json!("s"),
        json!([1]),
        json!({"k": 1}),
    ];
    let mut seen = Vec::new();
    for part in parts {
        let described = match part {
            Value::Null => "null".to_string(),
            Value::Bool(flag) => flag.to_string(),
            Value::Number(number) => number.to_string(),
            Value::String(text) => text,
            Value::Array(elements) => format!("{} elements", elements.len()),
            Value::Object(map) => map.into_iter().map(|(key, _)| key).collect(),
        };
        seen.push(described);
    }
    assert_eq!(seen, ["null", "true", "3", "s", "1 elements", "k"]);
    let (Value::String(a), Value::Array(b)) = (json!("a"), json!([2])) else {
        panic!("the patterns match");
    };
    assert_eq!((a.as_str(), b), ("a", vec![json!(2)]));
}

/// Runs `task` on a thread with a modest stack.
fn on_small_stack(task: impl FnOnce() + Send + 'static) {
    std::thread::Builder::new()
        .stack_size(256 * 1024)
        .spawn(task)
        .unwrap()
        .join()
        .expect("the task overflowed or panicked");
}

#[test]
fn deep_objects_and_what_they_hold_drop_on_a_small_stack() {
    on_small_stack(|| {
        // A million objects, each in the next.
        let mut objects = Value::Null;
        for _ in 0..1_000_000 {
            let mut map = Map::new();
            map.insert("k".to_string(), objects);
            objects = Value::Object(map);
        }
        drop(objects);
        // A million arrays inside one object, which owns their drop.
        let mut arrays = Value::Null;
        for _ in 0..1_000_000 {
            arrays = Value::Array(vec![arrays]);
        }
        let mut root = Map::new();
        root.insert("arrays".to_string(), arrays);
        drop(Value::Object(root));
    });
}
