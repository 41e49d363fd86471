//! `json!`: every shape of key and value the macro accepts builds the same
//! `Value` as parsing the equivalent JSON text.

use std::collections::{BTreeMap, HashMap};

use quarm::Serialize;
use quarm_json::{json, Value};

fn parse(text: &str) -> Value {
    quarm_json::from_str(text).unwrap_or_else(|error| panic!("{text}: {error}"))
}

#[derive(Serialize)]
struct Point {
    x: i32,
    y: i32,
}

struct Keys;

impl Keys {
    const NAME: &'static str = "name";
}

#[test]
fn literals_nest_with_trailing_commas() {
    let cases: Vec<(Value, &str)> = vec![
        (json!(null), "null"),
        (json!(true), "true"),
        (json!(false), "false"),
        (json!(1), "1"),
        (json!(-1), "-1"),
        (json!(2.5e3), "2500.0"),
        (json!("text"), r#""text""#),
        (json!([]), "[]"),
        (json!({}), "{}"),
        (json!([null, true, false]), "[null,true,false]"),
        (json!([1, [2, [3, [],],], {},]), "[1,[2,[3,[]]],{}]"),
        (json!([1, 2, 3,]), "[1,2,3]"),
        (json!([-1, -2.5, 3,]), "[-1,-2.5,3]"),
        (json!({"a": 1,}), r#"{"a":1}"#),
        (json!({"a": -1,}), r#"{"a":-1}"#),
        (
            json!({
                "null": null,
                "t": true,
                "f": false,
                "list": [1, {"deep": [null, {"deeper": {}}]}, [],],
                "object": {"x": {"y": {"z": -0.5,},},},
            }),
            r#"{"null":null,"t":true,"f":false,"list":[1,{"deep":[null,{"deeper":{}}]},[]],
               "object":{"x":{"y":{"z":-0.5}}}}"#,
        ),
        // Of repeated keys the last wins.
        (json!({"k": 1, "k": 2}), r#"{"k":2}"#),
        (json!({"k": -1, "k": -2}), r#"{"k":-2}"#),
    ];
    for (built, text) in cases {
        assert_eq!(built, parse(text), "{text}");
    }
}

#[test]
fn values_are_any_serialize_expression() {
    let count = 3;
    let name = String::from("widget");
    let list = vec![1, 2];
    let point = Point { x: 1, y: -2 };
    let maybe: Option<&str> = None;
    let empty: HashMap<String, i32> = HashMap::<String, i32>::new();
    let mut scores = BTreeMap::new();
    scores.insert("b", 2);
    let inner = json!({"inner": [1]});

    let built = json!({
        "count": count,
        "sum": count + 1,
        "compare": count == 3,
        "logic": name.is_empty() || count > 5,
        "negated": -count,
        "cast": count as f64 / 2.0,
        "name": name,
        "upper": name.to_uppercase(),
        "len": [1, 2].len(),
        "list": list,
        "first": list[0],
        "point": point,
        "points": [Point { x: 0, y: 0 }, point],
        "maybe": maybe,
        "some": Some(4),
        "turbofish": HashMap::<String, i32>::new(),
        "empty": empty,
        "scores": scores,
        "nested": inner,
        "nested_field": inner["inner"],
        "macro": vec![true, false],
        "block": { "a": 1 },
        "if": if count > 1 { "many" } else { "one" },
        "match": match count { 3 => 30, _ => 0 },
        "char": 'c',
        "unit": (),
        "tuple": (1, "two"),
    });
    let expected = parse(
        r#"{"count":3,"sum":4,"compare":true,"logic":false,"negated":-3,"cast":1.5,
            "name":"widget","upper":"WIDGET","len":2,"list":[1,2],"first":1,
            "point":{"x":1,"y":-2},"points":[{"x":0,"y":0},{"x":1,"y":-2}],
            "maybe":null,"some":4,"turbofish":{},"empty":{},"scores":{"b":2},
            "nested":{"inner":[1]},"nested_field":[1],"macro":[true,false],
            "block":{"a":1},"if":"many","match":30,"char":"c","unit":null,
            "tuple":[1,"two"]}"#,
    );
    assert_eq!(built, expected);
    // Expressions are taken by reference: nothing was moved.
    assert_eq!(
        (name.len(), list.len(), point.x, inner.is_object()),
        (6, 2, 1, true)
    );

    let array = json!([
        count,
        count + 1,
        -count,
        name.as_str(),
        HashMap::<String, i32>::new(),
        list[1],
        [1, 2].len(),
        count > 1 && count < 3,
        Point { x: 5, y: 6 },
        null,
        { "k": [count] },
    ]);
    assert_eq!(
        array,
        parse(r#"[3,4,-3,"widget",{},2,2,false,{"x":5,"y":6},null,{"k":[3]}]"#)
    );
}

#[test]
fn keys_are_literals_or_expressions_into_string() {
    let name = "dynamic";
    let owned = String::from("owned");
    let codes = ["c0", "c1"];
    let index = 1;
    let built = json!({
        "literal": 1,
        name: 2,
        owned: 3,
        codes[0]: 4,
        codes[index]: -5,
        Keys::NAME: 6,
        name.to_uppercase(): 7,
        format!("k{}", index): [8],
        (if index > 0 { "positive" } else { "zero" }): 9,
        &*codes[0].repeat(2): { "x": 10 },
        "after": true,
    });
    let expected = parse(
        r#"{"literal":1,"dynamic":2,"owned":3,"c0":4,"c1":-5,"name":6,
            "DYNAMIC":7,"k1":[8],"positive":9,"c0c0":{"x":10},"after":true}"#,
    );
    assert_eq!(built, expected);
    // Single-token keys and values alone.
    assert_eq!(
        json!({ name: name, "b": codes }),
        parse(r#"{"dynamic":"dynamic","b":["c0","c1"]}"#)
    );
}

/// Literals longer than the default recursion limit would allow one step
/// per token: single-token entries are split in one step, others one entry
/// at a time.
#[test]
fn long_literals_expand() {
    let built = json!([
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
        25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
        48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70,
        71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93,
        94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
        113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130,
        131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
        149,
    ]);
    assert_eq!(built, (0..150).collect::<Value>());
    let negative = json!([
        -0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19,
        -20, -21, -22, -23, -24, -25, -26, -27, -28, -29, -30, -31, -32, -33, -34, -35, -36, -37,
        -38, -39, -40, -41, -42, -43, -44, -45, -46, -47, -48, -49, -50, -51, -52, -53, -54, -55,
        -56, -57, -58, -59,
    ]);
    assert_eq!(negative, (0..60).map(|i| -i).collect::<Value>());
    let object = json!({
        "k0": -0, "k1": -1, "k2": -2, "k3": -3, "k4": -4, "k5": -5, "k6": -6, "k7": -7,
        "k8": -8, "k9": -9, "k10": -10, "k11": -11, "k12": -12, "k13": -13, "k14": -14,
        "k15": -15, "k16": -16, "k17": -17, "k18": -18, "k19": -19, "k20": -20, "k21": -21,
        "k22": -22, "k23": -23, "k24": -24, "k25": -25, "k26": -26, "k27": -27, "k28": -28,
        "k29": -29, "k30": -30, "k31": -31, "k32": -32, "k33": -33, "k34": -34, "k35": -35,
        "k36": -36, "k37": -37, "k38": -38, "k39": -39,
    });
    let expected: Value = (0..40).map(|i| (format!("k{i}"), -i)).collect();
    assert_eq!(object, expected);
}

#[test]
fn a_value_without_json_form_panics_with_the_error() {
    let result = std::panic::catch_unwind(|| json!({ "big": u128::MAX }));
    let message = *result.unwrap_err().downcast::<String>().unwrap();
    assert!(
        message.starts_with("json!: the value cannot be converted: integer out of range"),
        "{message}"
    );
}

#[test]
fn entries_keep_source_order_with_preserve_order() {
    let built = json!({"z": 1, "a": 2, "m": [3], "b": -4});
    let text = built.to_string();
    if cfg!(feature = "preserve_order") {
        assert_eq!(text, r#"{"z":1,"a":2,"m":[3],"b":-4}"#);
    } else {
        assert_eq!(text, r#"{"a":2,"b":-4,"m":[3],"z":1}"#);
    }
}

/// The expansion names everything by absolute path, so it works where the
/// prelude and the crate's items are not in scope.
mod without_prelude {
    #![no_implicit_prelude]

    #[test]
    fn json_expands_with_absolute_paths() {
        let key = "k";
        let value = ::quarm_json::json!({ key: [1, -2, { "x": null }], "y": (1 + 2) });
        let text = r#"{"k":[1,-2,{"x":null}],"y":3}"#;
        let expected: ::quarm_json::Value = ::quarm_json::from_str(text).unwrap();
        ::std::assert_eq!(value, expected);
    }
}
