//! `RawValue` keeps sub-documents verbatim (feature `raw_value`).
#![cfg(feature = "raw_value")]

use std::io;

use quarm::{Deserialize, Serialize};
use quarm_json::value::{to_raw_value, RawValue};
use quarm_json::Value;

#[derive(Deserialize, Serialize, Debug)]
struct Borrowed<'a> {
    id: u32,
    #[quarm(borrow)]
    body: &'a RawValue,
}

#[derive(Deserialize, Serialize, Debug)]
struct Owned {
    id: u32,
    body: Box<RawValue>,
    rest: Vec<Box<RawValue>>,
}

/// A reader that hands out at most `chunk` bytes per `read`.
struct Chunks<'a>(&'a [u8], usize);

impl io::Read for Chunks<'_> {
    fn read(&mut self, buffer: &mut [u8]) -> io::Result<usize> {
        let count = self.1.min(buffer.len()).min(self.0.len());
        buffer[..count].copy_from_slice(&self.0[..count]);
        self.0 = &self.0[count..];
        Ok(count)
    }
}

#[test]
fn raw_values_keep_the_text_byte_for_byte() {
    let bodies = [
        "null",
        "-0.10e+02",
        "\"caf\\u00e9 \u{e9}\"",
        "[ 1 ,\n\t2 ]",
        "{ \"a\" : { \"b\" : [ ] } , \"\\\"\" : 1e300 }",
    ];
    for body in bodies {
        let text = format!("{{\"id\": 7, \"body\": {body} }}");
        let borrowed: Borrowed = quarm_json::from_str(&text).unwrap();
        assert_eq!(borrowed.body.get(), body);
        let borrowed: Borrowed = quarm_json::from_slice(text.as_bytes()).unwrap();
        assert_eq!(borrowed.body.get(), body);
        assert_eq!(
            quarm_json::to_string(&borrowed).unwrap(),
            format!("{{\"id\":7,\"body\":{body}}}")
        );

        let text = format!("{{\"id\": 7, \"body\": {body}, \"rest\": [{body},{body}]}}");
        for chunk in [1, 3, 1 << 20] {
            let owned: Owned = quarm_json::from_reader(Chunks(text.as_bytes(), chunk)).unwrap();
            assert_eq!(owned.body.get(), body, "chunk {chunk}");
            assert!(owned.rest.iter().all(|raw| raw.get() == body));
        }
    }
}

#[test]
fn raw_values_cross_reader_buffer_boundaries() {
    // Longer than the reader's 64 KiB buffer, starting at an odd offset.
    let body = format!("[{}0]", "12345, ".repeat(20_000));
    let text = format!("{{\"id\":1,\"body\":{body},\"rest\":[]}}");
    for chunk in [1000, 65_536, 1 << 20] {
        let owned: Owned = quarm_json::from_reader(Chunks(text.as_bytes(), chunk)).unwrap();
        assert!(owned.body.get() == body, "chunk {chunk}");
        assert_eq!(quarm_json::to_string(&owned).unwrap(), text);
    }
}

#[test]
fn raw_values_report_bad_input_and_misuse() {
    let error = quarm_json::from_str::<Borrowed>("{\"id\": 1, \"body\": [1,,2]}").unwrap_err();
    assert_eq!(
        error.to_string(),
        "expected a value, found `,` at line 1 column 22"
    );
    let deep = format!("{}{}", "[".repeat(129), "]".repeat(129));
    assert!(quarm_json::from_str::<Box<RawValue>>(&deep).is_err());
    // A reader cannot lend text.
    let error = quarm_json::Deserializer::from_reader(&b"{\"id\":1,\"body\":2}"[..])
        .into_iter::<Borrowed>()
        .next()
        .unwrap()
        .unwrap_err();
    assert!(
        error
            .to_string()
            .starts_with("invalid type: string \"2\", expected a JSON value lent"),
        "{error}"
    );

    assert_eq!(
        RawValue::from_string(" [1] ".into()).unwrap().get(),
        " [1] "
    );
    assert!(RawValue::from_string("[1] x".into()).is_err());
    assert_eq!(
        to_raw_value(&vec![Some(1), None]).unwrap().get(),
        "[1,null]"
    );
}

#[test]
fn raw_values_from_other_deserializers_are_written_compactly() {
    let value: Value = quarm_json::from_str("{\"a\": null, \"b\": [1, 2.5]}").unwrap();
    let raw: Box<RawValue> = quarm_json::from_value(value).unwrap();
    assert_eq!(raw.get(), "{\"a\":null,\"b\":[1,2.5]}");
    let raw: Box<RawValue> = quarm_json::from_str(" {\"x\" :1} ").unwrap();
    assert_eq!(raw.get(), "{\"x\" :1}");
    assert_eq!(raw.clone().get(), raw.get());
    assert_eq!(format!("{raw}"), "{\"x\" :1}");
    // Into a `Value`, the text is read as the value it holds.
    assert_eq!(
        quarm_json::to_value(&raw).unwrap(),
        quarm_json::json!({"x": 1})
    );
}
