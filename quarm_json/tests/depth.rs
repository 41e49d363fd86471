//! One nesting limit, 128 arrays and objects, whether a document is parsed
//! straight into `Value`, buffered for an untagged or internally tagged
//! enum or a flattened field, or written.

use std::collections::BTreeMap;

use quarm::{Deserialize, Serialize};
use quarm_json::Value;

#[derive(Deserialize)]
#[quarm(untagged)]
enum Untagged {
    Flag(bool),
    Tree(Value),
}

#[derive(Deserialize)]
#[quarm(tag = "type")]
enum Tagged {
    Node { child: Value },
}

#[derive(Deserialize)]
struct Flat {
    #[quarm(flatten)]
    rest: BTreeMap<String, Value>,
}

fn tagged_child(tagged: Tagged) {
    let Tagged::Node { child } = tagged;
    assert!(!matches!(child, Value::Null));
}

/// `levels` nested arrays around a number.
fn arrays(levels: usize) -> String {
    "[".repeat(levels) + "1" + &"]".repeat(levels)
}

const LIMIT: usize = 128;
const TOO_DEEP: &str = "recursion limit exceeded";

fn assert_too_deep<T: std::fmt::Debug>(result: quarm_json::Result<T>, what: &str) {
    let error = result.expect_err(what);
    assert!(error.to_string().contains(TOO_DEEP), "{what}: {error}");
}

#[test]
fn buffered_content_accepts_what_the_parser_accepts() {
    // (document at a depth of `levels` arrays and objects, what it is)
    type Document = fn(usize) -> String;
    type Parse = fn(&str) -> quarm_json::Result<()>;
    let cases: [(Document, Parse, &str); 4] = [
        (
            arrays,
            |text| match quarm_json::from_str::<Untagged>(text)? {
                Untagged::Tree(value) => {
                    assert!(matches!(value, Value::Array(_)));
                    Ok(())
                }
                Untagged::Flag(flag) => panic!("read as the flag {flag}"),
            },
            "untagged",
        ),
        (
            |levels| format!(r#"{{"type": "Node", "child": {}}}"#, arrays(levels - 1)),
            |text| quarm_json::from_str::<Tagged>(text).map(tagged_child),
            "internally tagged",
        ),
        (
            |levels| format!(r#"{{"type": "Node", "child": {}}}"#, arrays(levels - 1)),
            |text| {
                let value: Value = quarm_json::from_str(text)?;
                quarm_json::from_value::<Tagged>(value).map(tagged_child)
            },
            "internally tagged from a Value",
        ),
        (
            |levels| format!(r#"{{"k": {}}}"#, arrays(levels - 1)),
            |text| quarm_json::from_str::<Flat>(text).map(|flat| assert_eq!(flat.rest.len(), 1)),
            "flattened",
        ),
    ];
    for (document, parse, what) in cases {
        for levels in [1, 2, LIMIT - 1, LIMIT] {
            let text = document(levels);
            quarm_json::from_str::<Value>(&text).unwrap();
            parse(&text).unwrap_or_else(|error| panic!("{what}, {levels} levels: {error}"));
            if levels < LIMIT {
                // An empty object innermost is one level more.
                parse(&text.replace('1', "{}"))
                    .unwrap_or_else(|error| panic!("{what}, {levels} levels and a map: {error}"));
            }
        }
        let text = document(LIMIT + 1);
        assert_too_deep(quarm_json::from_str::<Value>(&text), what);
        assert_too_deep(parse(&text), what);
    }
}

#[test]
fn the_writer_refuses_what_the_parser_would_refuse() {
    let deepest: Value = quarm_json::from_str(&arrays(LIMIT)).unwrap();
    let text = quarm_json::to_string(&deepest).unwrap();
    assert_eq!(text, arrays(LIMIT));
    quarm_json::to_string_pretty(&deepest).unwrap();

    let mut too_deep = deepest;
    too_deep = Value::Array(vec![too_deep]);
    assert_too_deep(quarm_json::to_string(&too_deep), "array");
    assert_too_deep(quarm_json::to_vec_pretty(&too_deep), "pretty array");

    // Variants are objects in the output and count as one level.
    #[derive(Serialize)]
    enum Wrap {
        Inner(Box<Wrap>),
        Leaf,
    }
    let mut wrapped = Wrap::Leaf;
    for _ in 0..LIMIT {
        wrapped = Wrap::Inner(Box::new(wrapped));
    }
    let text = quarm_json::to_string(&wrapped).unwrap();
    quarm_json::from_str::<Value>(&text).unwrap();
    assert_too_deep(
        quarm_json::to_string(&Wrap::Inner(Box::new(wrapped))),
        "variant",
    );
}

/// Without a limit, deep input parses, and far deeper input either parses
/// or, past what the parser's stack allows, is an error, never a crash.
#[cfg(feature = "unbounded_depth")]
#[test]
fn without_a_limit_deep_input_parses_and_deeper_input_stays_an_error() {
    let parse = |text: &str| {
        let mut de = quarm_json::Deserializer::from_str(text);
        de.disable_recursion_limit();
        let value = Value::deserialize(&mut de)?;
        de.end().map(|()| value)
    };
    let value = parse(&arrays(400)).unwrap();
    assert_eq!(value.to_string(), arrays(400));
    assert!(parse(&"[".repeat(1_000_000)).is_err());
    if let Err(error) = parse(&arrays(1_000_000)) {
        assert!(error.to_string().contains(TOO_DEEP), "{error}");
    }
}
