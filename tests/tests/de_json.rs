//! Derived Deserialize through the JSON format, borrowed strings included.

use std::borrow::Cow;
use std::collections::BTreeMap;

use quarm::Deserialize;

#[derive(Deserialize, Debug, PartialEq)]
struct Person<'a> {
    name: &'a str,
    #[quarm(borrow)]
    nick: Cow<'a, str>,
    #[quarm(default)]
    age: Option<u8>,
    tags: Vec<String>,
    #[quarm(flatten)]
    extra: BTreeMap<String, u32>,
}

#[derive(Deserialize, Debug, PartialEq)]
struct Point(i32, i32);

#[derive(Deserialize, Debug, PartialEq)]
struct Meters(f64);

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(deny_unknown_fields)]
struct Strict {
    a: u8,
}

#[test]
fn structs_from_json() {
    let person: Person =
        quarm_json::from_str(r#"{"name":"Ann","nick":"A","tags":["x"],"height":170}"#).unwrap();
    assert_eq!(
        person,
        Person {
            name: "Ann",
            nick: Cow::Borrowed("A"),
            age: None,
            tags: vec!["x".to_owned()],
            extra: BTreeMap::from([("height".to_owned(), 170)]),
        }
    );
    assert!(matches!(person.nick, Cow::Borrowed(_)));
    assert_eq!(
        quarm_json::from_str::<Point>("[1,-2]").unwrap(),
        Point(1, -2)
    );
    assert_eq!(quarm_json::from_str::<Meters>("2.5").unwrap(), Meters(2.5));
    assert_eq!(
        quarm_json::from_slice::<Strict>(br#"[7]"#).unwrap(),
        Strict { a: 7 }
    );
}

#[test]
fn json_errors_carry_the_derived_messages() {
    let cases: &[(&str, &str)] = &[
        (r#"{"a":1,"b":2}"#, "unknown field `b`, expected `a`"),
        (r#"{"a":1,"a":2}"#, "duplicate field `a`"),
        (r#"{}"#, "missing field `a`"),
        (
            r#"[]"#,
            "invalid length 0, expected struct Strict with 1 element",
        ),
        (
            r#""a""#,
            "invalid type: string \"a\", expected struct Strict",
        ),
        (r#"{"a":300}"#, "invalid value: integer `300`, expected u8"),
    ];
    for (json, message) in cases {
        let error = quarm_json::from_str::<Strict>(json)
            .unwrap_err()
            .to_string();
        assert!(
            error.starts_with(message),
            "{}: got {:?}, expected {:?}",
            json,
            error,
            message
        );
    }
    let error = quarm_json::from_str::<Point>("[1]")
        .unwrap_err()
        .to_string();
    assert!(
        error.starts_with("invalid length 1, expected tuple struct Point with 2 elements"),
        "{}",
        error
    );
}
