//! A deserializer on `&mut reader` takes nothing from the reader after the
//! value it read, so the reader can go on being used: `from_reader` takes
//! at most the byte that ends a number, `from_buf_reader` not even that.
//! Readers that return short reads, are interrupted or fail give the same
//! results as whole reads.

use std::io::{self, BufRead, BufReader, Read};

use quarm::de::IgnoredAny;
use quarm::{Deserialize, Serialize};
use quarm_json::{json, Deserializer, Value};

/// A reader that returns at most `step` bytes per call, and `Interrupted`
/// before every other read.
struct Stuttering<'a> {
    bytes: &'a [u8],
    step: usize,
    interrupt: bool,
}

impl<'a> Stuttering<'a> {
    fn new(bytes: &'a [u8], step: usize) -> Self {
        Stuttering {
            bytes,
            step,
            interrupt: false,
        }
    }
}

impl io::Read for Stuttering<'_> {
    fn read(&mut self, buf: &mut [u8]) -> io::Result<usize> {
        self.interrupt = !self.interrupt;
        if self.interrupt {
            return Err(io::ErrorKind::Interrupted.into());
        }
        let count = self.step.min(buf.len()).min(self.bytes.len());
        buf[..count].copy_from_slice(&self.bytes[..count]);
        self.bytes = &self.bytes[count..];
        Ok(count)
    }
}

fn rest_of(mut reader: impl Read) -> String {
    let mut rest = String::new();
    reader.read_to_string(&mut rest).unwrap();
    rest
}

/// One value read from `&mut reader` as `T`, and what the reader still
/// holds, through `from_reader` and through `from_buf_reader`.
fn read_then_rest<T>(text: &str, step: usize) -> [(T, String); 2]
where
    T: for<'de> Deserialize<'de>,
{
    let mut reader = Stuttering::new(text.as_bytes(), step);
    let value = T::deserialize(&mut Deserializer::from_reader(&mut reader)).unwrap();
    let exact = (value, rest_of(reader));

    let mut reader = BufReader::with_capacity(step + 2, Stuttering::new(text.as_bytes(), step));
    let value = T::deserialize(&mut Deserializer::from_buf_reader(&mut reader)).unwrap();
    let buffered = (value, rest_of(reader));
    [exact, buffered]
}

#[derive(Deserialize, Serialize, Debug, PartialEq)]
struct Point {
    x: i32,
    tags: Vec<String>,
}

#[test]
fn the_reader_stands_right_after_the_value() {
    // Value, what an exact reader leaves, what a buffered one leaves.
    let cases = [
        (r#"{"a": [1, {"b": "c"}]} rest"#, " rest", " rest"),
        (r#"[1, 2.5, "x\"y", null]  rest"#, "  rest", "  rest"),
        (r#""a string \u00e9" rest"#, " rest", " rest"),
        ("  true\nrest", "\nrest", "\nrest"),
        ("null,rest", ",rest", ",rest"),
        // A number ends at the first byte that cannot continue it.
        ("-12.5e3 rest", "rest", " rest"),
        ("7]rest", "rest", "]rest"),
    ];
    for step in [1, 2, 5, 64] {
        for (text, exact, buffered) in cases {
            let [(value, left_exact), (again, left_buffered)] = read_then_rest::<Value>(text, step);
            assert_eq!(value, again);
            assert_eq!((left_exact.as_str(), step), (exact, step), "{text}");
            assert_eq!((left_buffered.as_str(), step), (buffered, step), "{text}");
            let [(_, left_exact), (_, left_buffered)] = read_then_rest::<IgnoredAny>(text, step);
            assert_eq!(
                (left_exact.as_str(), left_buffered.as_str()),
                (exact, buffered)
            );
        }
        let text = r#"{"x": -3, "unknown": [{}], "tags": ["a"]}{"x": 4}"#;
        let [(point, exact), (again, buffered)] = read_then_rest::<Point>(text, step);
        assert_eq!(point, again);
        assert_eq!(point.tags, ["a"]);
        assert_eq!(
            (exact.as_str(), buffered.as_str()),
            (r#"{"x": 4}"#, r#"{"x": 4}"#)
        );
    }
}

/// The feature iterator of a GeoJSON reader: it finds the `features` array
/// by reading the reader itself, reads each feature with a deserializer on
/// `&mut reader`, and reads the separator after it by hand.
fn features<R: BufRead>(mut reader: R, exact: bool) -> Vec<Value> {
    let mut byte = [0u8];
    let mut seen = Vec::new();
    // Up to and including the `[` of "features".
    while !seen.ends_with(b"\"features\": [") {
        reader.read_exact(&mut byte).unwrap();
        seen.push(byte[0]);
    }
    let mut features = Vec::new();
    loop {
        let feature = if exact {
            Value::deserialize(&mut Deserializer::from_reader(&mut reader))
        } else {
            Value::deserialize(&mut Deserializer::from_buf_reader(&mut reader))
        };
        features.push(feature.unwrap());
        reader.read_exact(&mut byte).unwrap();
        match byte[0] {
            b',' => continue,
            b']' => break,
            other => panic!("unexpected {:?} after a feature", other as char),
        }
    }
    // The reader goes on after the array.
    assert_eq!(rest_of(reader), "}\n");
    features
}

#[test]
fn a_geojson_feature_iterator_shares_the_reader() {
    let feature = |id: u32| {
        json!({"type": "Feature", "id": id, "geometry": {"type": "Point", "coordinates": [id, -1.5]},
               "properties": {"name": format!("f\"{id}\"")}})
    };
    let all: Vec<Value> = (0..50).map(feature).collect();
    let text = format!(
        "{{\"type\": \"FeatureCollection\", \"features\": [{}]}}\n",
        all.iter()
            .map(Value::to_string)
            .collect::<Vec<_>>()
            .join(",")
    );
    for capacity in [1, 7, 8192] {
        for exact in [true, false] {
            let reader = BufReader::with_capacity(capacity, Stuttering::new(text.as_bytes(), 3));
            assert_eq!(features(reader, exact), all, "capacity {capacity}");
        }
    }
}

/// A reader that hands out `bytes`, then fails.
struct FailingAfter<'a> {
    bytes: &'a [u8],
}

impl io::Read for FailingAfter<'_> {
    fn read(&mut self, buf: &mut [u8]) -> io::Result<usize> {
        if self.bytes.is_empty() {
            return Err(io::Error::new(io::ErrorKind::ConnectionReset, "gone"));
        }
        let count = buf.len().min(self.bytes.len()).min(3);
        buf[..count].copy_from_slice(&self.bytes[..count]);
        self.bytes = &self.bytes[count..];
        Ok(count)
    }
}

#[test]
fn a_failing_reader_is_an_io_error_where_the_input_stopped() {
    let text = "{\"a\": [1, \"\u{e9}\u{e9}\",\n  2.5, tr";
    let errors = [
        quarm_json::from_reader::<_, Value>(FailingAfter {
            bytes: text.as_bytes(),
        })
        .unwrap_err(),
        Value::deserialize(&mut Deserializer::from_reader(FailingAfter {
            bytes: text.as_bytes(),
        }))
        .unwrap_err(),
        Value::deserialize(&mut Deserializer::from_buf_reader(
            BufReader::with_capacity(
                5,
                FailingAfter {
                    bytes: text.as_bytes(),
                },
            ),
        ))
        .unwrap_err(),
    ];
    for error in errors {
        assert_eq!(error.io_error_kind(), Some(io::ErrorKind::ConnectionReset));
        // The byte after the last one read: line 2, after "  2.5, tr".
        assert_eq!((error.line(), error.column()), (2, 10), "{error}");
    }
}

#[test]
fn short_and_interrupted_reads_parse_as_a_slice_does() {
    let text =
        r#"{"name": "na\u00efve \ud83d\ude00", "list": [1, -2, 3.25e-2, true, null, {"k": []}]}"#;
    let expected: Value = quarm_json::from_str(text).unwrap();
    for step in [1, 2, 3, 7, 100] {
        let reader = Stuttering::new(text.as_bytes(), step);
        assert_eq!(
            quarm_json::from_reader::<_, Value>(reader).unwrap(),
            expected
        );
        let mut de = Deserializer::from_reader(Stuttering::new(text.as_bytes(), step));
        assert_eq!(Value::deserialize(&mut de).unwrap(), expected);
        de.end().unwrap();
        let reader = BufReader::with_capacity(step, Stuttering::new(text.as_bytes(), step));
        let mut de = Deserializer::from_buf_reader(reader);
        assert_eq!(Value::deserialize(&mut de).unwrap(), expected);
        de.end().unwrap();
    }
}

#[cfg(feature = "raw_value")]
#[test]
fn a_raw_value_read_from_a_shared_reader_is_exact() {
    use quarm_json::value::RawValue;
    let text = "{\"id\": 1, \"body\": [1, {\"k\": \"\u{e9}\"}, 2.5]}\nnext";
    for step in [1, 3, 100] {
        let mut reader = BufReader::with_capacity(step, Stuttering::new(text.as_bytes(), step));
        let raw = Box::<RawValue>::deserialize(&mut Deserializer::from_buf_reader(&mut reader));
        assert_eq!(raw.unwrap().get(), &text[..text.len() - 5]);
        assert_eq!(rest_of(reader), "\nnext");
        let mut reader = Stuttering::new(text.as_bytes(), step);
        let raw = Box::<RawValue>::deserialize(&mut Deserializer::from_reader(&mut reader));
        assert_eq!(raw.unwrap().get(), &text[..text.len() - 5]);
        assert_eq!(rest_of(reader), "\nnext");
    }
}
