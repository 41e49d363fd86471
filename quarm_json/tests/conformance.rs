//! Every file of the JSON parsing test suite: `y_` files must parse, `n_`
//! files must be rejected, `i_` files may go either way; none may panic.
//! Slice and reader input must agree, and accepted documents must survive
//! printing and parsing again.

use std::fs;

use quarm_json::Value;

#[path = "support/data.rs"]
mod data;

#[test]
fn parsing_suite() {
    let Some(suite_dir) = data::path("json-test-suite/test_parsing") else {
        return;
    };
    let mut entries: Vec<_> = fs::read_dir(&suite_dir)
        .unwrap_or_else(|error| panic!("{}: {error}", suite_dir.display()))
        .map(|entry| entry.unwrap().path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "json"))
        .collect();
    entries.sort();
    assert!(entries.len() > 300, "found only {} files", entries.len());

    let (mut accepted, mut rejected, mut implementation_defined) = (0, 0, 0);
    let mut wrong = Vec::new();
    for path in &entries {
        let name = path.file_name().unwrap().to_string_lossy().into_owned();
        let bytes = fs::read(path).unwrap();
        let from_slice = quarm_json::from_slice::<Value>(&bytes);
        let from_reader = quarm_json::from_reader::<_, Value>(bytes.as_slice());
        assert_eq!(
            from_slice.as_ref().ok(),
            from_reader.as_ref().ok(),
            "{name}: slice and reader disagree"
        );
        if let (Err(a), Err(b)) = (&from_slice, &from_reader) {
            assert_eq!(a.to_string(), b.to_string(), "{name}: errors differ");
        }
        if let Ok(value) = &from_slice {
            let printed = quarm_json::to_string(value).unwrap();
            let reparsed: Value = quarm_json::from_str(&printed).unwrap();
            assert_eq!(&reparsed, value, "{name}: round trip through {printed}");
        }
        match (name.as_bytes()[0], from_slice.is_ok()) {
            (b'y', true) => accepted += 1,
            (b'n', false) => rejected += 1,
            (b'i', _) => implementation_defined += 1,
            _ => wrong.push(format!("{name}: {:?}", from_slice.err())),
        }
    }
    eprintln!(
        "JSON test suite: {accepted} y_ accepted, {rejected} n_ rejected, \
         {implementation_defined} i_ handled without a crash, {} wrong",
        wrong.len()
    );
    assert!(wrong.is_empty(), "wrong verdicts:\n{}", wrong.join("\n"));
}
