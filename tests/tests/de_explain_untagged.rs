//! `#[quarm(explain_untagged)]`: when no variant of an untagged enum
//! matches, the error names every variant tried with the error it gave,
//! bounded in length; without the attribute the error is the plain message.

use quarm::de::{Deserializer, Error};
use quarm::Deserialize;

fn json_error<T: for<'de> Deserialize<'de> + std::fmt::Debug>(text: &str) -> String {
    quarm_json::from_str::<T>(text).unwrap_err().to_string()
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged, explain_untagged)]
enum Shape {
    Circle { radius: f64 },
    Square(f64),
    Named(String),
    Nothing,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum Plain {
    Circle { radius: f64 },
    Square(f64),
}

#[test]
fn a_match_is_returned_as_without_the_attribute() {
    let cases = [
        (r#"{"radius":1.5}"#, Shape::Circle { radius: 1.5 }),
        ("2.0", Shape::Square(2.0)),
        (r#""tri""#, Shape::Named("tri".into())),
        ("null", Shape::Nothing),
    ];
    for (text, expected) in cases {
        assert_eq!(
            quarm_json::from_str::<Shape>(text).unwrap(),
            expected,
            "{text}"
        );
    }
}

#[test]
fn the_error_names_each_variant_with_its_error() {
    assert_eq!(
        json_error::<Shape>(r#"{"radius":"big"}"#),
        "data did not match any variant of untagged enum Shape (\
         variant `Circle`: invalid type: string \"big\", expected f64; \
         variant `Square`: invalid type: map, expected f64; \
         variant `Named`: invalid type: map, expected a string; \
         variant `Nothing`: invalid type: map, expected unit variant Shape::Nothing) \
         at line 1 column 17"
    );
}

#[test]
fn without_the_attribute_the_error_is_the_plain_message() {
    assert_eq!(
        json_error::<Plain>(r#"{"radius":"big"}"#),
        "data did not match any variant of untagged enum Plain at line 1 column 17"
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged, explain_untagged, expecting = "a port number or a name")]
enum Port {
    Number(u16),
    Name(String),
}

#[test]
fn the_expecting_text_starts_the_error() {
    assert_eq!(
        json_error::<Port>("70000"),
        "a port number or a name (\
         variant `Number`: invalid value: integer `70000`, expected u16; \
         variant `Name`: invalid type: integer `70000`, expected a string) at line 1 column 6"
    );
}

/// Tagged variants first, then untagged ones: the tagged attempt is named.
#[derive(Deserialize, Debug, PartialEq)]
#[quarm(explain_untagged)]
enum Command {
    Stop,
    Move {
        x: i32,
    },
    #[quarm(untagged)]
    Raw(Vec<u8>),
}

#[test]
fn a_mixed_enum_names_its_tagged_attempt() {
    assert_eq!(
        quarm_json::from_str::<Command>(r#"{"Move":{"x":3}}"#).unwrap(),
        Command::Move { x: 3 }
    );
    assert_eq!(
        quarm_json::from_str::<Command>("[1]").unwrap(),
        Command::Raw(vec![1])
    );
    assert_eq!(
        json_error::<Command>(r#""Jump""#),
        "data did not match any variant of untagged enum Command (\
         tagged variants: unknown variant `Jump`, expected one of `Stop`, `Move`; \
         variant `Raw`: invalid type: string \"Jump\", expected a sequence) at line 1 column 7"
    );
}

/// Every variant marked untagged, none tagged: no tagged attempt to name.
#[derive(Deserialize, Debug, PartialEq)]
#[quarm(explain_untagged)]
enum AllMarked {
    #[quarm(untagged)]
    Flag(bool),
    #[quarm(untagged)]
    Count(u8),
}

#[test]
fn an_enum_of_untagged_variants_names_only_them() {
    assert_eq!(
        json_error::<AllMarked>(r#""x""#),
        "data did not match any variant of untagged enum AllMarked (\
         variant `Flag`: invalid type: string \"x\", expected a boolean; \
         variant `Count`: invalid type: string \"x\", expected u8) at line 1 column 4"
    );
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged, explain_untagged)]
enum Value {
    Number(u8),
    Pair(Inner, Inner),
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged, explain_untagged)]
enum Inner {
    Flag(bool),
    Text(String),
}

#[test]
fn nested_untagged_enums_compose() {
    assert_eq!(
        quarm_json::from_str::<Value>(r#"[true,"a"]"#).unwrap(),
        Value::Pair(Inner::Flag(true), Inner::Text("a".into()))
    );
    assert_eq!(
        json_error::<Value>("[true,7]"),
        "data did not match any variant of untagged enum Value (\
         variant `Number`: invalid type: sequence, expected u8; \
         variant `Pair`: data did not match any variant of untagged enum Inner (\
         variant `Flag`: invalid type: integer `7`, expected a boolean; \
         variant `Text`: invalid type: integer `7`, expected a string)) at line 1 column 9"
    );
}

/// Fails to deserialize from anything, with a message of 10,001 bytes
/// whose cut after 200 bytes falls inside a character.
#[derive(Debug, PartialEq)]
struct Refuses;

impl<'de> Deserialize<'de> for Refuses {
    fn deserialize<D: Deserializer<'de>>(_: D) -> Result<Self, D::Error> {
        Err(D::Error::custom(format!("a{}", "é".repeat(5_000))))
    }
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(untagged, explain_untagged)]
enum Many {
    V0(Refuses),
    V1(Refuses),
    V2(Refuses),
    V3(Refuses),
    V4(Refuses),
    V5(Refuses),
    V6(Refuses),
    V7(Refuses),
    V8(Refuses),
    V9(Refuses),
    V10(Refuses),
    Last(u8),
}

#[test]
fn long_messages_are_cut_and_later_variants_counted() {
    assert_eq!(quarm_json::from_str::<Many>("3").unwrap(), Many::Last(3));
    let error = json_error::<Many>("true");
    let cut = format!("a{}...", "é".repeat(99));
    let listed: Vec<String> = (0..8).map(|i| format!("variant `V{i}`: {cut}")).collect();
    assert_eq!(
        error,
        format!(
            "data did not match any variant of untagged enum Many ({}; and 4 more) at line 1 column 5",
            listed.join("; ")
        )
    );
}

/// A thousand failed attempts with long messages give an error of bounded
/// size: eight are listed, the rest counted.
#[test]
fn a_thousand_failures_stay_bounded() {
    use quarm::__private::de::UntaggedAttempts;
    let long = "x".repeat(100_000);
    let mut attempts = UntaggedAttempts::<quarm_json::Error>::new();
    attempts.tagged(quarm_json::Error::custom(&long));
    for _ in 0..999 {
        attempts.variant("Variant", quarm_json::Error::custom(&long));
    }
    let message = attempts.into_error("data did not match").to_string();
    assert!(message.len() < 2_000, "{} bytes", message.len());
    assert!(
        message.starts_with("data did not match (tagged variants: xxx"),
        "{message}"
    );
    assert!(message.ends_with("...; and 992 more)"), "{message}");
}
