//! Several values from one input through `StreamDeserializer`, and the
//! depth limit on every path.

use std::io;

use quarm::{Deserialize, Serialize};
use quarm_json::{Deserializer, Value};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Record {
    id: u32,
    name: String,
    tags: Vec<String>,
    score: f64,
}

/// Arrays of arrays, one derived level per level of nesting.
#[derive(Deserialize)]
#[allow(dead_code)]
struct Nest(Vec<Nest>);

/// A reader that hands out one byte per `read`, as a slow pipe may.
struct OneByte<'a>(&'a [u8]);

impl io::Read for OneByte<'_> {
    fn read(&mut self, buffer: &mut [u8]) -> io::Result<usize> {
        match (self.0.split_first(), buffer.first_mut()) {
            (Some((&byte, rest)), Some(slot)) => {
                *slot = byte;
                self.0 = rest;
                Ok(1)
            }
            _ => Ok(0),
        }
    }
}

fn record(id: u32) -> Record {
    Record {
        id,
        name: format!("r\u{e9}cord \"{id}\""),
        tags: (0..id % 4).map(|tag| format!("t{tag}")).collect(),
        score: f64::from(id) / 8.0,
    }
}

fn ndjson(count: u32) -> String {
    let mut text = String::new();
    for id in 0..count {
        text.push_str(&quarm_json::to_string(&record(id)).unwrap());
        text.push('\n');
    }
    text
}

#[test]
fn ten_thousand_records_from_a_slice_and_a_one_byte_reader() {
    let text = ndjson(10_000);
    let from_slice: Vec<Record> = Deserializer::from_slice(text.as_bytes())
        .into_iter::<Record>()
        .collect::<Result<_, _>>()
        .unwrap();
    let from_reader: Vec<Record> = Deserializer::from_reader(OneByte(text.as_bytes()))
        .into_iter::<Record>()
        .collect::<Result<_, _>>()
        .unwrap();
    let expected: Vec<Record> = (0..10_000).map(record).collect();
    assert!(from_slice == expected);
    assert!(from_reader == expected);
}

#[test]
fn a_bad_record_reports_its_position_and_ends_the_stream() {
    let mut text = ndjson(10_000);
    // Record 5000 (line 5001) gets a string where the id should be.
    let line_start: usize = text.lines().take(5000).map(|line| line.len() + 1).sum();
    text.replace_range(line_start + 6..line_start + 10, "\"x\"");
    let bad_line = text.lines().nth(5000).unwrap().to_owned();
    assert!(bad_line.starts_with("{\"id\":\"x\""), "{bad_line}");

    let slice = Deserializer::from_slice(text.as_bytes()).into_iter::<Record>();
    let reader = Deserializer::from_reader(OneByte(text.as_bytes())).into_iter::<Record>();
    for (name, mut stream) in [
        ("slice", Box::new(slice) as Box<dyn Iterator<Item = _>>),
        ("reader", Box::new(reader)),
    ] {
        let mut good = 0;
        let error = loop {
            match stream.next().unwrap() {
                Ok(_) => good += 1,
                Err(error) => break error,
            }
        };
        assert_eq!(good, 5000, "{name}");
        assert_eq!(
            (error.line(), error.column()),
            (5001, 10),
            "{name}: {error}"
        );
        assert_eq!(error.path().to_string(), "id", "{name}");
        // The stream does not skip the bad record to read on.
        assert!(stream.next().is_none(), "{name}");
    }
}

#[test]
fn values_may_follow_each_other_where_that_is_unambiguous() {
    let text = "{\"a\":1}{\"a\":2} [3]\"four\"\t5\r\n  true null \n";
    let values: Vec<Value> = Deserializer::from_str(text)
        .into_iter::<Value>()
        .collect::<Result<_, _>>()
        .unwrap();
    assert_eq!(
        quarm_json::to_string(&values).unwrap(),
        r#"[{"a":1},{"a":2},[3],"four",5,true,null]"#
    );

    // After a number or literal, a value needs whitespace before it.
    for (text, values_before, line, column) in [
        ("1[2]", 0, 1, 2),
        ("true\"x\"", 0, 1, 5),
        ("[] 12{}", 1, 1, 6),
        ("null,", 0, 1, 5),
    ] {
        let mut stream = Deserializer::from_str(text).into_iter::<Value>();
        for _ in 0..values_before {
            stream.next().unwrap().unwrap();
        }
        let error = stream.next().unwrap().unwrap_err();
        assert!(error.is_syntax(), "{text}: {error}");
        assert_eq!(
            (error.line(), error.column()),
            (line, column),
            "{text}: {error}"
        );
        assert!(stream.next().is_none());
    }

    // Empty and whitespace-only inputs hold no values; a cut value is EOF.
    assert!(Deserializer::from_str("")
        .into_iter::<Value>()
        .next()
        .is_none());
    assert!(Deserializer::from_str(" \n")
        .into_iter::<Value>()
        .next()
        .is_none());
    let mut stream = Deserializer::from_str("[1] [2").into_iter::<Value>();
    stream.next().unwrap().unwrap();
    assert!(stream.next().unwrap().unwrap_err().is_eof());
}

#[test]
fn byte_offset_stands_after_the_last_good_value() {
    let text = "  1 [2]\n{\"x\": 3} oops";
    let mut stream = Deserializer::from_reader(OneByte(text.as_bytes())).into_iter::<Value>();
    let mut offsets = vec![stream.byte_offset()];
    while let Some(Ok(_)) = stream.next() {
        offsets.push(stream.byte_offset());
    }
    assert_eq!(offsets, [0, 3, 7, 16]);
    assert_eq!(&text[16..], " oops");
    assert_eq!(stream.byte_offset(), 16);
}

fn nested(depth: usize) -> String {
    format!("{}{}", "[".repeat(depth), "]".repeat(depth))
}

#[test]
fn the_depth_limit_of_128_holds_everywhere() {
    let ok = nested(128);
    let deep = nested(129);
    assert!(quarm_json::from_str::<Value>(&ok).is_ok());
    let error = quarm_json::from_str::<Value>(&deep).unwrap_err();
    assert_eq!(
        error.to_string(),
        "recursion limit exceeded: arrays and objects nested deeper than 128 levels at line 1 column 129"
    );
    assert!(quarm_json::from_reader::<_, Value>(OneByte(deep.as_bytes())).is_err());
    assert!(quarm_json::from_str::<quarm::de::IgnoredAny>(&deep).is_err());

    // In a stream each value gets the whole depth, and no more.
    let text = format!("{ok}\n{ok}\n{deep}\n{ok}");
    let results: Vec<_> = Deserializer::from_str(&text).into_iter::<Value>().collect();
    assert_eq!(results.len(), 3);
    assert!(results[0].is_ok() && results[1].is_ok());
    let error = results[2].as_ref().unwrap_err();
    assert_eq!((error.line(), error.column()), (3, 129));
}

#[test]
fn a_raised_depth_limit_is_a_bound_and_deep_input_stays_an_error() {
    let parse = |text: &str, limit: usize| {
        let mut de = Deserializer::from_str(text);
        de.set_depth_limit(limit);
        Value::deserialize(&mut de).and_then(|value| de.end().map(|()| value))
    };
    parse(&nested(500), 500).unwrap();
    let error = parse(&nested(501), 500).unwrap_err();
    assert_eq!(
        error.to_string(),
        "recursion limit exceeded: arrays and objects nested deeper than 500 levels at line 1 column 501"
    );
    // A lowered limit counts too.
    assert!(parse(&nested(10), 9).is_err());
    assert!(parse(&nested(9), 9).is_ok());
    // Skipping (ignored values) follows the raised limit, too.
    let text = nested(500);
    let mut de = Deserializer::from_str(&text);
    de.set_depth_limit(500);
    quarm::de::IgnoredAny::deserialize(&mut de).unwrap();

    // However high the limit, nesting ends within the stack budget: an
    // error, not a stack overflow, on a thread with a default 2 MiB stack,
    // for types that recurse per level (`Value` does not).
    let deep = nested(1_000_000);
    let outcome = std::thread::Builder::new()
        .stack_size(2 << 20)
        .spawn(move || {
            let mut de = Deserializer::from_str(&deep);
            de.set_depth_limit(usize::MAX);
            Nest::deserialize(&mut de)
                .map(drop)
                .unwrap_err()
                .to_string()
        })
        .unwrap()
        .join()
        .unwrap();
    assert!(
        outcome.starts_with("recursion limit exceeded: arrays and objects nested"),
        "{outcome}"
    );
    assert!(outcome.contains("stack budget"), "{outcome}");
}
