//! Derived structs through JSON: the benchmark documents lose nothing, and
//! field handling (borrowing, unknown and duplicate fields, array form)
//! behaves as documented.

use std::borrow::Cow;

use quarm::{Deserialize, Serialize};
use quarm_json::Value;

#[path = "support/data.rs"]
mod data;
#[path = "support/documents.rs"]
mod documents;

/// The benchmark document `name`; `None` where the documents are not shipped.
fn document(name: &str) -> Option<String> {
    let path = data::path(&format!("json-benchmark-data/{name}"))?;
    Some(
        std::fs::read_to_string(&path)
            .unwrap_or_else(|error| panic!("{}: {error}", path.display())),
    )
}

/// `integers_as_floats`: the document writes some floats without a
/// fraction, which the typed form writes back as floats.
fn check_document<T>(name: &str, integers_as_floats: bool)
where
    T: Serialize + quarm::de::DeserializeOwned + PartialEq + std::fmt::Debug,
{
    let Some(text) = document(name) else {
        return;
    };
    let typed: T = quarm_json::from_str(&text).unwrap();
    // The typed form holds everything the document says. (`assert!`, not
    // `assert_eq!`: a failure would print megabytes.)
    let untyped: Value = quarm_json::from_str(&text).unwrap();
    if !integers_as_floats {
        assert!(
            quarm_json::to_value(&typed).unwrap() == untyped,
            "{name}: to_value"
        );
    }

    let printed = quarm_json::to_string(&typed).unwrap();
    assert!(
        quarm_json::from_str::<T>(&printed).unwrap() == typed,
        "{name}: compact"
    );
    let pretty = quarm_json::to_string_pretty(&typed).unwrap();
    assert!(
        quarm_json::from_slice::<T>(pretty.as_bytes()).unwrap() == typed,
        "{name}: pretty"
    );
    assert!(
        quarm_json::from_reader::<_, T>(text.as_bytes()).unwrap() == typed,
        "{name}: reader"
    );
    assert!(
        quarm_json::from_value::<T>(untyped).unwrap() == typed,
        "{name}: from_value"
    );
}

#[test]
fn benchmark_documents_round_trip_through_derived_structs() {
    check_document::<documents::canada::Canada>("canada.json", true);
    check_document::<documents::citm::CitmCatalog>("citm_catalog.json", false);
    check_document::<documents::twitter::Twitter>("twitter.json", false);
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Borrowing<'a> {
    #[quarm(borrow)]
    name: &'a str,
    #[quarm(borrow)]
    note: Cow<'a, str>,
    count: u32,
}

#[test]
fn derived_fields_borrow_from_the_input() {
    let input = r#"{"name": "plain", "note": "esc\"aped", "count": 2}"#;
    let value: Borrowing = quarm_json::from_str(input).unwrap();
    assert_eq!(value.name, "plain");
    assert!(input
        .as_bytes()
        .as_ptr_range()
        .contains(&value.name.as_ptr()));
    assert!(matches!(value.note, Cow::Owned(ref note) if note == "esc\"aped"));
    assert_eq!(
        quarm_json::to_string(&value).unwrap(),
        r#"{"name":"plain","note":"esc\"aped","count":2}"#
    );
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Point {
    x: i32,
    y: Option<i32>,
}

#[test]
fn derived_struct_field_handling() {
    let cases: &[(&str, Result<Point, &str>)] = &[
        (r#"{"x": 1, "y": 2}"#, Ok(Point { x: 1, y: Some(2) })),
        (r#"{"y": null, "x": -1}"#, Ok(Point { x: -1, y: None })),
        (r#"{"x": 1}"#, Ok(Point { x: 1, y: None })),
        (
            r#"{"x": 1, "extra": [1, {"deep": [true]}], "y": 3}"#,
            Ok(Point { x: 1, y: Some(3) }),
        ),
        ("[5, 6]", Ok(Point { x: 5, y: Some(6) })),
        (
            r#"{"x": 1, "x": 2}"#,
            Err("duplicate field `x` at line 1 column 13"),
        ),
        (r#"{"y": 1}"#, Err("missing field `x` at line 1 column 8")),
        (
            r#"{"x": "1"}"#,
            Err("invalid type: string \"1\", expected i32 at line 1 column 10"),
        ),
        (r#"{"x": 1, "extra": [1,]}"#, Err("trailing comma")),
        ("[5, 6, 7]", Err("expected `]`, found more array elements")),
    ];
    for (input, expected) in cases {
        let result = quarm_json::from_str::<Point>(input);
        match (result, expected) {
            (Ok(point), Ok(expected)) => assert_eq!(&point, expected, "{input}"),
            (Err(error), Err(message)) => {
                assert!(error.to_string().contains(message), "{input}: {error}")
            }
            (result, expected) => panic!("{input}: {result:?}, expected {expected:?}"),
        }
    }
}
