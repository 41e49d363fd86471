//! Errors carry the same message, line and column whatever the input
//! source: a slice, a reader, a reader that returns a few bytes per call,
//! a deserializer that reads exactly one value from a reader or a buffered
//! reader, and a reader whose buffer boundary falls anywhere in the
//! document. The
//! first error in reading order wins on every source.

use std::io;

use quarm::Deserialize;
use quarm_json::{Deserializer, Value};

/// A reader that returns at most `step` bytes per call.
struct Chunked<'a> {
    bytes: &'a [u8],
    step: usize,
}

impl io::Read for Chunked<'_> {
    fn read(&mut self, buf: &mut [u8]) -> io::Result<usize> {
        let count = self.step.min(buf.len()).min(self.bytes.len());
        buf[..count].copy_from_slice(&self.bytes[..count]);
        self.bytes = &self.bytes[count..];
        Ok(count)
    }
}

/// `(message, line, column)` of the error, or `None` if the input parsed.
type Outcome = Option<(String, usize, usize)>;

fn outcome<T>(result: quarm_json::Result<T>) -> Outcome {
    result
        .err()
        .map(|error| (error.to_string(), error.line(), error.column()))
}

/// A value and the end of the input, as `from_reader` reads them.
fn whole<'de, R: quarm_json::de::Read<'de>>(mut de: Deserializer<R>) -> quarm_json::Result<Value> {
    let value = Value::deserialize(&mut de)?;
    de.end()?;
    Ok(value)
}

/// Parses `bytes` as `Value` and as `Vec<String>` (which skips no string)
/// from every source and checks they agree; returns the slice's outcome.
fn agree(bytes: &[u8]) -> Outcome {
    let slice = outcome(quarm_json::from_slice::<Value>(bytes));
    let mut sources: Vec<(String, Outcome)> = vec![
        (
            "reader".into(),
            outcome(quarm_json::from_reader::<_, Value>(bytes)),
        ),
        (
            "ignored by a reader".into(),
            outcome(quarm_json::from_reader::<_, quarm::de::IgnoredAny>(bytes)),
        ),
        (
            "ignored in a slice".into(),
            outcome(quarm_json::from_slice::<quarm::de::IgnoredAny>(bytes)),
        ),
    ];
    for step in [1, 2, 3, 5, 8] {
        sources.push((
            format!("{step}-byte reader"),
            outcome(quarm_json::from_reader::<_, Value>(Chunked { bytes, step })),
        ));
        sources.push((
            format!("deserializer on a {step}-byte reader"),
            outcome(whole(Deserializer::from_reader(Chunked { bytes, step }))),
        ));
        let buffered = io::BufReader::with_capacity(step + 1, Chunked { bytes, step });
        sources.push((
            format!("deserializer on a {step}-byte buffered reader"),
            outcome(whole(Deserializer::from_buf_reader(buffered))),
        ));
    }
    for (name, other) in sources {
        assert_eq!(
            other,
            slice,
            "{name} vs slice: {:?}",
            String::from_utf8_lossy(&bytes[..bytes.len().min(60)])
        );
    }
    slice
}

#[test]
fn errors_in_strings_agree_across_sources() {
    // Document, expected message start, line, column.
    let cases: [(&[u8], &str, usize, usize); 12] = [
        (b"[\"abc\xffdef\"]", "invalid UTF-8", 1, 6),
        (b"\"abcdef\xe2\x82\"", "invalid UTF-8", 1, 8),
        (b"\"a\xe2\x82\\n\"", "invalid UTF-8", 1, 3),
        (b"\"a\xffb\\x\"", "invalid UTF-8", 1, 3),
        (b"\"\xc3\xa9\xff\\u12\"", "invalid UTF-8", 1, 3),
        (b"\"a\xff\x01\"", "invalid UTF-8", 1, 3),
        (b"\"a\xff", "invalid UTF-8", 1, 3),
        // At the end, the error stands at the last (cut) character.
        (b"\"a\xe2\x82", "end the string", 1, 3),
        (b"\n\n  \"\xc3\xa9\\q\"", "after `\\` in a string", 3, 6),
        (b"\"\\u12x4\"", "hex", 1, 6),
        (b"[\"ok\", \"bad \x01\"]", "control", 1, 13),
        (
            b"{\"\xf0\x9f\x98\x80\": \"\xed\xa0\x80\"}",
            "invalid UTF-8",
            1,
            8,
        ),
    ];
    for (bytes, message, line, column) in cases {
        let (text, at_line, at_column) =
            agree(bytes).unwrap_or_else(|| panic!("{:?} parsed", String::from_utf8_lossy(bytes)));
        assert!(
            text.contains(message),
            "{:?}: {text}",
            String::from_utf8_lossy(bytes)
        );
        assert_eq!(
            (at_line, at_column),
            (line, column),
            "{:?}: {text}",
            String::from_utf8_lossy(bytes)
        );
    }
}

#[test]
fn positions_do_not_depend_on_where_the_buffer_ends() {
    // Put the start of a multi-byte character (valid or cut) at every
    // offset around the reader's 64 KiB buffer boundary.
    for offset in 65_530..65_540 {
        for tail in [
            &b"\xe2\x82\xac\xff"[..],
            b"\xe2\x82x",
            b"\xf0\x9f\x98\x80\\z",
            b"\xff",
        ] {
            let mut document = vec![b'"'];
            document.resize(offset, b'a');
            document.extend_from_slice(tail);
            document.extend_from_slice(b"\"");
            let (_, line, column) = agree(&document).expect("invalid input parsed");
            assert_eq!(line, 1);
            // The error is at the first byte that breaks: the cut or stray
            // byte, counted in characters.
            let expected = match tail {
                b"\xe2\x82\xac\xff" => offset + 2,
                b"\xf0\x9f\x98\x80\\z" => offset + 3,
                _ => offset + 1,
            };
            assert_eq!(column, expected, "offset {offset}, tail {tail:?}");
        }
    }
}

#[test]
fn every_prefix_of_a_document_fails_alike() {
    let document = "{\"na\u{e9}me\": [1, -2.5e3, \"t\\u00e9\\n\\ud83d\\ude00\", true, null],\n \"x\": {\"y\": [\"\u{1f600}\", 0.000001]}}"
        .as_bytes();
    for end in 0..document.len() {
        let prefix = &document[..end];
        agree(prefix);
        let mut broken = prefix.to_vec();
        broken.push(0xff);
        broken.extend_from_slice(&document[end..]);
        agree(&broken);
    }
    assert_eq!(agree(document), None);
}
