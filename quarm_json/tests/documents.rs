//! The standard benchmark documents survive parse, print, parse, in both
//! layouts and from both kinds of input.

use std::fs;

use quarm_json::Value;

#[path = "support/data.rs"]
mod data;

/// The benchmark document `name`; `None` where the documents are not shipped.
fn document(name: &str) -> Option<Vec<u8>> {
    let path = data::path(&format!("json-benchmark-data/{name}"))?;
    Some(fs::read(&path).unwrap_or_else(|error| panic!("{}: {error}", path.display())))
}

#[test]
fn benchmark_documents_round_trip_through_value() {
    for name in ["canada.json", "citm_catalog.json", "twitter.json"] {
        let Some(bytes) = document(name) else {
            return;
        };
        let value: Value = quarm_json::from_slice(&bytes).unwrap();

        let compact = quarm_json::to_string(&value).unwrap();
        assert_eq!(
            quarm_json::from_str::<Value>(&compact).unwrap(),
            value,
            "{name} compact"
        );
        // Printing is deterministic: a second round gives the same text.
        let again =
            quarm_json::to_string(&quarm_json::from_str::<Value>(&compact).unwrap()).unwrap();
        assert_eq!(again, compact, "{name} printed twice");

        let pretty = quarm_json::to_string_pretty(&value).unwrap();
        assert_eq!(
            quarm_json::from_str::<Value>(&pretty).unwrap(),
            value,
            "{name} pretty"
        );

        let from_reader: Value = quarm_json::from_reader(bytes.as_slice()).unwrap();
        assert_eq!(from_reader, value, "{name} from_reader");

        let mut written = Vec::new();
        quarm_json::to_writer(&mut written, &value).unwrap();
        assert_eq!(written, compact.as_bytes(), "{name} to_writer");
    }
}

#[test]
fn twitter_keeps_unicode_escapes_and_exact_ids() {
    let Some(bytes) = document("twitter.json") else {
        return;
    };
    let value: Value = quarm_json::from_slice(&bytes).unwrap();
    let first = &value["statuses"][0];
    // Integers beyond 2^53 stay exact (an f64 would read 505874924095815680).
    assert_eq!(first["id"].as_u64(), Some(505874924095815700));
    assert_eq!(first["id_str"].as_str(), Some("505874924095815681"));
    // The text is written with \u escapes for Japanese characters.
    let text = first["text"].as_str().unwrap();
    assert!(text.starts_with("@aym0566x"), "{text}");
    assert!(text.contains('\u{540d}'), "{text}");
}

/// Object keys in the order the text holds them, depth first: every string
/// literal that a `:` follows is a key.
fn keys_in_text_order(text: &[u8]) -> Vec<String> {
    let mut keys = Vec::new();
    let mut i = 0;
    while i < text.len() {
        if text[i] != b'"' {
            i += 1;
            continue;
        }
        let start = i;
        i += 1;
        while text[i] != b'"' {
            i += if text[i] == b'\\' { 2 } else { 1 };
        }
        i += 1;
        let mut next = i;
        while text[next].is_ascii_whitespace() {
            next += 1;
        }
        if text[next] == b':' {
            let literal = std::str::from_utf8(&text[start..i]).unwrap();
            keys.push(quarm_json::from_str::<String>(literal).unwrap());
        }
    }
    keys
}

/// With `preserve_order` a parsed document prints its keys in the order of
/// the source; by default objects print sorted, which reorders twitter's
/// (citm_catalog's are sorted already).
#[test]
fn benchmark_documents_keep_key_order_with_preserve_order() {
    for name in ["canada.json", "citm_catalog.json", "twitter.json"] {
        let Some(bytes) = document(name) else {
            return;
        };
        let value: Value = quarm_json::from_slice(&bytes).unwrap();
        let printed = quarm_json::to_string(&value).unwrap();
        let source_keys = keys_in_text_order(&bytes);
        let printed_keys = keys_in_text_order(printed.as_bytes());
        assert_eq!(printed_keys.len(), source_keys.len(), "{name}");
        if cfg!(feature = "preserve_order") {
            assert_eq!(printed_keys, source_keys, "{name}");
        } else if name == "twitter.json" {
            assert_ne!(printed_keys, source_keys, "{name}");
        }
    }
}
