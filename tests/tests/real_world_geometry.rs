//! Geometry documents as a GeoJSON crate and a glTF crate model them:
//! internally tagged geometries, foreign members kept through flatten,
//! untagged coordinates and numbers, floats written shortest and read
//! back exactly, and `Value` trees taken apart by moving.

use std::collections::BTreeMap;

use quarm::{Deserialize, Serialize};
use quarm_json::{json, Map, Number, Value};

type Position = Vec<f64>;

// The variant names are the format's own `type` values.
#[allow(clippy::enum_variant_names)]
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "type")]
enum Geometry {
    Point { coordinates: Position },
    LineString { coordinates: Vec<Position> },
    GeometryCollection { geometries: Vec<Geometry> },
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "type")]
enum GeoJson {
    Feature(Feature),
    FeatureCollection(FeatureCollection),
    /// A bare map of foreign members under a tag.
    Extension(BTreeMap<String, Value>),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Feature {
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    id: Option<FeatureId>,
    geometry: Option<Geometry>,
    properties: Option<Map<String, Value>>,
    #[quarm(flatten)]
    foreign_members: BTreeMap<String, Value>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct FeatureCollection {
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    bbox: Option<Vec<f64>>,
    features: Vec<Feature>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum FeatureId {
    Number(Number),
    String(String),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum Scalar {
    Unsigned(u64),
    Signed(i64),
    Float(f64),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum FloatFirst {
    Float(f64),
    Unsigned(u64),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(
    rename_all = "camelCase",
    rename_all_fields = "camelCase",
    tag = "type"
)]
enum Camera {
    Perspective {
        aspect_ratio: Option<f32>,
        yfov: f32,
        znear: f32,
        #[quarm(default)]
        zfar: Option<f32>,
    },
    Orthographic {
        xmag: f32,
        ymag: f32,
    },
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct Accessor {
    buffer_view: Option<u32>,
    #[quarm(default)]
    byte_offset: u64,
    component_type: u32,
    #[quarm(default)]
    normalized: bool,
    count: u64,
    #[quarm(rename = "type")]
    kind: String,
    #[quarm(default, skip_serializing_if = "Vec::is_empty")]
    min: Vec<f32>,
    #[quarm(default, skip_serializing_if = "Vec::is_empty")]
    max: Vec<f32>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    extras: Option<Value>,
}

#[test]
fn features_keep_foreign_members_and_nested_geometries() {
    let text = r#"{"type":"Feature","id":17,"geometry":{"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[102.0,0.5]},{"type":"LineString","coordinates":[[102.0,0.0],[103.0,1.0]]}]},"properties":{"name":"Dinagat","pop":-3},"title":"x","z":[]}"#;
    let GeoJson::Feature(feature) = quarm_json::from_str::<GeoJson>(text).unwrap() else {
        panic!("not a feature");
    };
    assert_eq!(feature.id, Some(FeatureId::Number(Number::from(17u8))));
    assert_eq!(
        feature.geometry,
        Some(Geometry::GeometryCollection {
            geometries: vec![
                Geometry::Point {
                    coordinates: vec![102.0, 0.5]
                },
                Geometry::LineString {
                    coordinates: vec![vec![102.0, 0.0], vec![103.0, 1.0]]
                },
            ]
        })
    );
    let properties = feature.properties.as_ref().unwrap();
    assert_eq!(properties["pop"].as_i64(), Some(-3));
    assert_eq!(properties["pop"].as_u64(), None);
    assert_eq!(properties["pop"].as_f64(), Some(-3.0));
    assert_eq!(
        feature.foreign_members,
        BTreeMap::from([
            ("title".to_owned(), json!("x")),
            ("z".to_owned(), json!([]))
        ])
    );
    assert_eq!(
        quarm_json::to_string(&GeoJson::Feature(feature)).unwrap(),
        text
    );

    let value: Value = quarm_json::from_str(text).unwrap();
    let GeoJson::Feature(again) = quarm_json::from_value::<GeoJson>(value.clone()).unwrap() else {
        panic!("not a feature");
    };
    assert_eq!(
        quarm_json::to_value(GeoJson::Feature(again)).unwrap(),
        value
    );

    let ext: GeoJson = quarm_json::from_str(r#"{"type":"Extension","k":{"v":1}}"#).unwrap();
    assert_eq!(
        ext,
        GeoJson::Extension(BTreeMap::from([("k".to_owned(), json!({"v": 1}))]))
    );
    assert_eq!(
        quarm_json::to_string(&ext).unwrap(),
        r#"{"type":"Extension","k":{"v":1}}"#
    );
    let collection = GeoJson::FeatureCollection(FeatureCollection {
        bbox: None,
        features: vec![],
    });
    assert_eq!(
        quarm_json::to_string(&collection).unwrap(),
        r#"{"type":"FeatureCollection","features":[]}"#
    );
}

#[test]
fn feature_values_are_taken_apart_by_moving() {
    let mut value = json!({
        "type": "Feature",
        "geometry": null,
        "properties": {"tags": ["a", "b"], "a/b": 1, "m~n": 2},
    });
    assert_eq!(value.pointer("/properties/tags/1"), Some(&json!("b")));
    assert_eq!(value.pointer("/properties/a~1b"), Some(&json!(1)));
    assert_eq!(value.pointer("/properties/m~0n"), Some(&json!(2)));
    assert_eq!(value.pointer("/properties/tags/2"), None);
    assert_eq!(value.pointer("/properties/tags/01"), None);
    assert_eq!(value.pointer(""), Some(&value.clone()));
    *value.pointer_mut("/properties/tags/0").unwrap() = json!("z");

    let properties = value["properties"].take();
    assert_eq!(value["properties"], Value::Null);
    let Value::Object(mut properties) = properties else {
        panic!("not an object");
    };
    let Some(Value::Array(tags)) = properties.remove("tags") else {
        panic!("no tags");
    };
    assert_eq!(tags, vec![json!("z"), json!("b")]);
    value["added"] = json!(1.5);
    assert_eq!(value["added"].as_f64(), Some(1.5));
    assert_eq!(value["added"].as_u64(), None);
    assert!(value.get("geometry").unwrap().is_null());
    assert!(value.get("absent").is_none());
}

#[test]
fn untagged_numbers_pick_the_first_variant_that_fits() {
    let cases: &[(&str, Scalar)] = &[
        ("0", Scalar::Unsigned(0)),
        ("18446744073709551615", Scalar::Unsigned(u64::MAX)),
        ("-1", Scalar::Signed(-1)),
        ("-9223372036854775808", Scalar::Signed(i64::MIN)),
        ("1.0", Scalar::Float(1.0)),
        ("-0.0", Scalar::Float(-0.0)),
        ("1e3", Scalar::Float(1000.0)),
    ];
    for (text, expected) in cases {
        assert_eq!(
            &quarm_json::from_str::<Scalar>(text).unwrap(),
            expected,
            "{text}"
        );
    }
    assert_eq!(
        quarm_json::from_str::<FloatFirst>("3").unwrap(),
        FloatFirst::Float(3.0)
    );
    assert_eq!(
        quarm_json::to_string(&FloatFirst::Float(3.0)).unwrap(),
        "3.0"
    );
}

#[test]
fn floats_are_written_shortest_and_read_back_exactly() {
    let cases: &[(f64, &str)] = &[
        (0.0, "0.0"),
        (-0.0, "-0.0"),
        (1.0, "1.0"),
        (0.1, "0.1"),
        (102.5, "102.5"),
        (1e15, "1000000000000000.0"),
        (1e16, "1e16"),
        (1.5e300, "1.5e300"),
        (0.0001, "0.0001"),
        (0.00001, "1e-5"),
        (1.25e-7, "1.25e-7"),
        (f64::MAX, "1.7976931348623157e308"),
        (f64::MIN_POSITIVE, "2.2250738585072014e-308"),
        (5e-324, "5e-324"),
        (f64::NAN, "null"),
        (f64::INFINITY, "null"),
        (f64::NEG_INFINITY, "null"),
    ];
    for (number, text) in cases {
        assert_eq!(&quarm_json::to_string(number).unwrap(), text, "{number:?}");
        if number.is_finite() {
            let back: f64 = quarm_json::from_str(text).unwrap();
            assert_eq!(back.to_bits(), number.to_bits(), "{text}");
        }
    }
    let singles: &[(f32, &str)] = &[
        (0.1, "0.1"),
        (1.0, "1.0"),
        (16_777_216.0, "16777216.0"),
        (3.4028235e38, "3.4028235e38"),
        (1e-45, "1e-45"),
        (f32::NAN, "null"),
    ];
    for (number, text) in singles {
        assert_eq!(&quarm_json::to_string(number).unwrap(), text, "{number:?}");
    }
    // Vertex data is f32: its text is the shortest that reads back as the
    // same f32, digit for digit the standard library's shortest form.
    let mut state = 0x9e37_79b9_7f4a_7c15u64;
    for round in 0..20_000 {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        let number = if round % 2 == 0 {
            f32::from_bits(state as u32)
        } else {
            (state % 10_000_000) as f32 / 10f32.powi((state >> 40) as i32 % 9)
        };
        if !number.is_finite() {
            continue;
        }
        let text = quarm_json::to_string(&number).unwrap();
        let back: f32 = quarm_json::from_str(&text).unwrap();
        assert_eq!(back.to_bits(), number.to_bits(), "{text}");
        assert_eq!(
            significant_digits(&text),
            significant_digits(&format!("{number:e}")),
            "{text} is not the shortest form of {number:e}"
        );
    }
    // An f32 widened into a `Value` keeps the f32's exact value.
    assert_eq!(
        quarm_json::to_value(0.1f32).unwrap().as_f64(),
        Some(f64::from(0.1f32))
    );
    assert_eq!(quarm_json::to_value(f64::NAN).unwrap(), Value::Null);
    assert_eq!(json!(f64::INFINITY), Value::Null);
    assert_eq!(Value::from(2.5).to_string(), "2.5");
    assert_eq!(Value::from(-0.0).to_string(), "-0.0");

    let integers: &[(&str, Value)] = &[
        ("9223372036854775807", json!(i64::MAX)),
        ("-9223372036854775808", json!(i64::MIN)),
        ("18446744073709551615", json!(u64::MAX)),
    ];
    for (text, value) in integers {
        assert_eq!(&quarm_json::from_str::<Value>(text).unwrap(), value);
        assert_eq!(&value.to_string(), text);
    }
    // Past u64 an integer becomes the nearest float.
    let past = quarm_json::from_str::<Value>("18446744073709551616").unwrap();
    assert_eq!(past.as_f64(), Some(18446744073709551616.0));
    assert_eq!(past.as_u64(), None);
    assert_eq!(quarm_json::from_str::<f64>("1e-400").unwrap(), 0.0);
    assert_eq!(quarm_json::from_str::<u8>("255").unwrap(), 255);
    assert_eq!(
        quarm_json::from_str::<u8>("256").unwrap_err().to_string(),
        "invalid value: integer `256`, expected u8 at line 1 column 4"
    );
    assert_eq!(
        quarm_json::from_str::<u64>("1.0").unwrap_err().to_string(),
        "invalid type: floating point `1.0`, expected u64 at line 1 column 4"
    );
    assert_eq!(
        quarm_json::from_str::<i128>("-170141183460469231731687303715884105728").unwrap(),
        i128::MIN
    );
    assert_eq!(
        quarm_json::to_string(&u128::MAX).unwrap(),
        "340282366920938463463374607431768211455"
    );
}

/// The digits of a number's mantissa without leading and trailing zeros.
fn significant_digits(text: &str) -> String {
    let mantissa = text.split(['e', 'E']).next().unwrap_or("");
    let digits: String = mantissa.chars().filter(char::is_ascii_digit).collect();
    digits.trim_matches('0').to_owned()
}

#[test]
fn gltf_accessors_and_cameras() {
    let text = r#"{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-1.0,-0.5,0.0],"max":[1.0,0.5,0.1],"extras":{"name":"pos"}}"#;
    let accessor: Accessor = quarm_json::from_str(text).unwrap();
    assert_eq!(accessor.byte_offset, 0);
    assert_eq!(accessor.max, vec![1.0, 0.5, 0.1f32]);
    assert_eq!(
        quarm_json::to_string(&accessor).unwrap(),
        r#"{"bufferView":0,"byteOffset":0,"componentType":5126,"normalized":false,"count":3,"type":"VEC3","min":[-1.0,-0.5,0.0],"max":[1.0,0.5,0.1],"extras":{"name":"pos"}}"#
    );

    let camera = Camera::Perspective {
        aspect_ratio: Some(1.5),
        yfov: 0.6605925,
        znear: 0.01,
        zfar: None,
    };
    let text =
        r#"{"type":"perspective","aspectRatio":1.5,"yfov":0.6605925,"znear":0.01,"zfar":null}"#;
    assert_eq!(quarm_json::to_string(&camera).unwrap(), text);
    assert_eq!(quarm_json::from_str::<Camera>(text).unwrap(), camera);
    let ortho: Camera =
        quarm_json::from_str(r#"{"xmag":1,"ymag":2,"type":"orthographic"}"#).unwrap();
    assert_eq!(
        ortho,
        Camera::Orthographic {
            xmag: 1.0,
            ymag: 2.0
        }
    );
}

#[test]
fn text_escapes_only_what_json_requires() {
    let text =
        "tab\t nl\n cr\r bs\u{8} ff\u{c} nul\u{0} us\u{1f} del\u{7f} q\" \\ / é 漢 🦀 \u{2028}";
    assert_eq!(
        quarm_json::to_string(text).unwrap(),
        "\"tab\\t nl\\n cr\\r bs\\b ff\\f nul\\u0000 us\\u001f del\u{7f} q\\\" \\\\ / é 漢 🦀 \u{2028}\""
    );
    assert_eq!(
        quarm_json::from_str::<String>(&quarm_json::to_string(text).unwrap()).unwrap(),
        text
    );
    assert_eq!(
        quarm_json::from_str::<String>(r#""\ud83e\udd80 \u00E9 \/""#).unwrap(),
        "🦀 é /"
    );
    let cases: &[(&str, &str)] = &[
        (
            r#""\ud83e""#,
            "expected a low surrogate escape (`\\uDC00` to `\\uDFFF`) after `\\uD83E` in a string, found `\"` at line 1 column 8",
        ),
        (
            r#""\x""#,
            "expected one of `\"\\/bfnrtu` after `\\` in a string, found `x` at line 1 column 3",
        ),
        ("\"a\u{1}\"", "expected a character or an escape in a string, found control character U+0001 (control characters must be escaped) at line 1 column 3"),
    ];
    for (text, message) in cases {
        assert_eq!(
            &quarm_json::from_str::<String>(text)
                .unwrap_err()
                .to_string(),
            message,
            "{text}"
        );
    }
    let keyed = json!({"a\"b": "\u{1}"});
    assert_eq!(keyed.to_string(), r#"{"a\"b":"\u0001"}"#);
    assert_eq!(format!("{keyed:#}"), "{\n  \"a\\\"b\": \"\\u0001\"\n}");
}
