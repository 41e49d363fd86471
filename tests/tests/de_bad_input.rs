//! Malformed input meets derived code: every case is an error value from
//! the runtime, never a panic.

use std::collections::BTreeMap;

use quarm::Deserialize;
use quarm_test::{assert_de_tokens_error, Token};

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Record<'a> {
    id: u32,
    name: &'a str,
    tags: Vec<String>,
    #[quarm(default)]
    score: Option<f64>,
    pair: (u8, u8),
    nested: Nested,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[quarm(deny_unknown_fields)]
struct Nested {
    flag: bool,
    #[quarm(flatten)]
    rest: BTreeMap<String, i64>,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Tuple(u8, Nested);

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
#[quarm(deny_unknown_fields)]
struct StrictFlatten {
    a: u8,
    #[quarm(flatten)]
    inner: Inner,
}

#[derive(Deserialize, Debug)]
#[allow(dead_code)]
struct Inner {
    b: u8,
}

#[test]
fn malformed_tokens_give_errors() {
    let cases: &[(&[Token], &str)] = &[
        (
            &[Token::U8(1)],
            "invalid type: integer `1`, expected struct Inner",
        ),
        (
            &[Token::Seq { len: Some(0) }, Token::SeqEnd],
            "invalid length 0, expected struct Inner with 1 element",
        ),
        (
            &[
                Token::Map { len: Some(1) },
                Token::Str("b"),
                Token::Str("x"),
            ],
            "invalid type: string \"x\", expected u8",
        ),
        (
            &[Token::Map { len: Some(1) }, Token::Str("b"), Token::I64(-1)],
            "invalid value: integer `-1`, expected u8",
        ),
        (
            &[
                Token::Map { len: Some(2) },
                Token::U64(0),
                Token::U8(1),
                Token::Str("b"),
            ],
            "duplicate field `b`",
        ),
        (
            &[Token::Map { len: Some(1) }, Token::Bool(true)],
            "invalid type: boolean `true`, expected field identifier",
        ),
        (
            &[Token::Map { len: Some(1) }, Token::Seq { len: Some(0) }],
            "invalid type: sequence, expected field identifier",
        ),
    ];
    for (tokens, message) in cases {
        assert_de_tokens_error::<Inner>(tokens, message);
    }
}

#[test]
fn leftover_keys_after_flatten_name_the_key_or_say_it_is_no_string() {
    let base = |key: Token| {
        vec![
            Token::Map { len: None },
            Token::Str("a"),
            Token::U8(1),
            Token::Str("b"),
            Token::U8(2),
            key,
            Token::Unit,
            Token::MapEnd,
        ]
    };
    for (key, message) in [
        (Token::Str("c"), "unknown field `c`"),
        (Token::Bytes(b"c"), "unknown field `c`"),
        (Token::Bytes(b"\xff"), "unexpected map key"),
        (Token::I8(-3), "unexpected map key"),
        (Token::Char('c'), "unexpected map key"),
        (Token::Unit, "unexpected map key"),
    ] {
        assert_de_tokens_error::<StrictFlatten>(&base(key), message);
    }
}

const VALID: &str =
    r#"{"id":7,"name":"n","tags":["a","b"],"score":1.5,"pair":[1,2],"nested":{"flag":true,"x":3}}"#;

#[test]
fn the_valid_document_reads() {
    let record: Record = quarm_json::from_str(VALID).unwrap();
    assert_eq!((record.id, record.name, record.pair), (7, "n", (1, 2)));
    assert_eq!(record.nested.rest.get("x"), Some(&3));
    let tuple: Tuple = quarm_json::from_str(r#"[1,{"flag":false}]"#).unwrap();
    assert!(!tuple.1.flag);
}

#[test]
fn mutated_documents_fail_cleanly() {
    let fragments = [
        "",
        "{",
        "}",
        "[",
        "]",
        ",",
        ":",
        "null",
        "true",
        "-1",
        "1e400",
        "4294967296",
        "\"\\u00ff\"",
        "{\"id\":1}",
        "[1,2,3]",
        "\"x\"",
        "{\"flag\":1}",
        "{\"\":{}}",
        "[[]]",
        "{\"pair\":[1]}",
    ];
    let bytes = VALID.as_bytes();
    let mut documents: Vec<Vec<u8>> = Vec::new();
    for cut in 0..bytes.len() {
        documents.push(bytes[..cut].to_vec());
        let mut flipped = bytes.to_vec();
        flipped[cut] ^= 0x20;
        documents.push(flipped);
        for fragment in fragments {
            let mut spliced = bytes[..cut].to_vec();
            spliced.extend_from_slice(fragment.as_bytes());
            spliced.extend_from_slice(&bytes[cut..]);
            documents.push(spliced);
        }
    }
    documents.push(b"{\"id\":1,\"id\":2}".to_vec());
    documents.push(b"{\"nested\":{\"flag\":true,\"\xff\":1}}".to_vec());
    let mut failures = 0;
    for document in &documents {
        // Either result is fine; reaching the next line means no panic.
        failures += usize::from(quarm_json::from_slice::<Record>(document).is_err());
        failures += usize::from(quarm_json::from_slice::<Tuple>(document).is_err());
    }
    assert!(
        failures > documents.len(),
        "most mutations must be rejected"
    );
}

#[test]
fn duplicate_keys_and_unknown_fields_in_json() {
    let error = quarm_json::from_str::<Record>(r#"{"id":1,"id":2}"#)
        .unwrap_err()
        .to_string();
    assert!(error.starts_with("duplicate field `id`"), "{}", error);
    let error = quarm_json::from_str::<Nested>(r#"{"flag":true,"x":"s"}"#)
        .unwrap_err()
        .to_string();
    assert!(
        error.starts_with("invalid type: string \"s\", expected i64"),
        "{}",
        error
    );
}
