//! Reading and writing into a `Value` by key, position and JSON Pointer.

use std::panic::{catch_unwind, AssertUnwindSafe};

use quarm_json::{json, Value};

fn document() -> Value {
    json!({
        "name": "widget",
        "tags": ["a", "b"],
        "size": {"w": 2, "h": 3},
        "none": null,
    })
}

/// The message of the panic `action` raises.
fn panic_message(action: impl FnOnce()) -> String {
    let payload = catch_unwind(AssertUnwindSafe(action)).expect_err("no panic");
    match payload.downcast::<String>() {
        Ok(message) => *message,
        Err(payload) => payload.downcast::<&str>().unwrap().to_string(),
    }
}

#[test]
fn reading_a_missing_entry_gives_null() {
    let value = document();
    let key = String::from("name");
    let cases: Vec<(&Value, Value)> = vec![
        (&value["name"], json!("widget")),
        (&value[&key], json!("widget")),
        (&value[key.clone()], json!("widget")),
        (&value["tags"][1], json!("b")),
        (&value["size"]["h"], json!(3)),
        // Missing keys, positions past the end, and the wrong kind: null.
        (&value["absent"], json!(null)),
        (&value["tags"][2], json!(null)),
        (&value["tags"]["a"], json!(null)),
        (&value["name"][0], json!(null)),
        (&value[0], json!(null)),
        (&value["absent"]["deeper"][3], json!(null)),
    ];
    for (index, (read, expected)) in cases.into_iter().enumerate() {
        assert_eq!(*read, expected, "case {index}");
    }
}

#[test]
fn get_takes_keys_and_positions() {
    let mut value = document();
    let key = String::from("size");
    assert_eq!(value.get("name"), Some(&json!("widget")));
    assert_eq!(value.get(&key), Some(&json!({"w": 2, "h": 3})));
    assert_eq!(
        value.get(key.clone()).and_then(|size| size.get("w")),
        Some(&json!(2))
    );
    assert_eq!(value["tags"].get(0), Some(&json!("a")));
    assert_eq!(value.get("none"), Some(&Value::Null));
    for missing in [
        value.get("absent"),
        value.get(0),
        value["tags"].get(2),
        value["tags"].get("a"),
    ] {
        assert_eq!(missing, None);
    }
    *value.get_mut("name").unwrap() = json!("gadget");
    *value["tags"].get_mut(1).unwrap() = json!("c");
    value.get_mut(&key).unwrap()["w"] = json!(5);
    assert!(value.get_mut("absent").is_none());
    assert!(value["tags"].get_mut(9).is_none());
    assert_eq!(
        value,
        json!({"name": "gadget", "tags": ["a", "c"], "size": {"w": 5, "h": 3}, "none": null})
    );
}

#[test]
fn assignment_inserts_into_objects_and_null() {
    let mut value = document();
    value["name"] = json!("gadget");
    value["new"] = json!(1);
    value[String::from("owned")] = json!(2);
    value["tags"][0] = json!("z");
    value["none"]["made"] = json!("object");
    value["size"]["d"]["deep"] = json!(true);
    assert_eq!(
        value,
        json!({
            "name": "gadget",
            "tags": ["z", "b"],
            "size": {"w": 2, "h": 3, "d": {"deep": true}},
            "none": {"made": "object"},
            "new": 1,
            "owned": 2,
        })
    );
    let mut null = Value::Null;
    null["a"]["b"] = json!([1]);
    assert_eq!(null, json!({"a": {"b": [1]}}));
}

#[test]
fn assignment_that_cannot_insert_panics_with_a_clear_message() {
    type Assignment = Box<dyn FnOnce(&mut Value)>;
    let cases: Vec<(&str, Assignment)> = vec![
        (
            "cannot access index 2 of JSON array of length 2",
            Box::new(|value| value["tags"][2] = json!(1)),
        ),
        (
            "cannot access index 0 of JSON object",
            Box::new(|value| value[0] = json!(1)),
        ),
        (
            "cannot access index 0 of JSON null",
            Box::new(|value| value["none"][0] = json!(1)),
        ),
        (
            r#"cannot access key "x" in JSON array"#,
            Box::new(|value| value["tags"]["x"] = json!(1)),
        ),
        (
            r#"cannot access key "x" in JSON string"#,
            Box::new(|value| value["name"]["x"] = json!(1)),
        ),
        (
            r#"cannot access key "x" in JSON number"#,
            Box::new(|value| value["size"]["w"]["x"] = json!(1)),
        ),
        (
            r#"cannot access key "x" in JSON boolean"#,
            Box::new(|value| {
                value["flag"] = json!(true);
                value["flag"]["x"] = json!(1);
            }),
        ),
    ];
    for (expected, action) in cases {
        let mut value = document();
        assert_eq!(panic_message(|| action(&mut value)), expected);
    }
}

/// The examples of RFC 6901, section 5, plus malformed pointers.
#[test]
fn pointer_follows_rfc_6901() {
    let value: Value = quarm_json::from_str(
        r#"{
            "foo": ["bar", "baz"],
            "": 0,
            "a/b": 1,
            "c%d": 2,
            "e^f": 3,
            "g|h": 4,
            "i\\j": 5,
            "k\"l": 6,
            " ": 7,
            "m~n": 8,
            "~1": 9,
            "nested": {"list": [{"x": 10}]}
        }"#,
    )
    .unwrap();
    let found: Vec<(&str, Value)> = vec![
        ("", value.clone()),
        ("/foo", json!(["bar", "baz"])),
        ("/foo/0", json!("bar")),
        ("/", json!(0)),
        ("/a~1b", json!(1)),
        ("/c%d", json!(2)),
        ("/e^f", json!(3)),
        ("/g|h", json!(4)),
        ("/i\\j", json!(5)),
        ("/k\"l", json!(6)),
        ("/ ", json!(7)),
        ("/m~0n", json!(8)),
        // `~01` is `~` then `1`, not `/`.
        ("/~01", json!(9)),
        ("/nested/list/0/x", json!(10)),
    ];
    for (pointer, expected) in found {
        assert_eq!(value.pointer(pointer), Some(&expected), "{pointer:?}");
    }
    let not_found = [
        "foo",         // no leading slash
        "/m~2n",       // malformed escape
        "/m~",         // escape cut short
        "/~",          //
        "/a/b",        // "a/b" must be written a~1b
        "/foo/2",      // past the end
        "/foo/-",      // the position after the last element
        "/foo/01",     // leading zero
        "/foo/+1",     // sign
        "/foo/ 1",     // space
        "/foo/1e0",    // not decimal digits
        "/foo/0/more", // into a string
        "/absent",
        "/nested/list/x",
        "/foo/99999999999999999999999", // beyond usize
    ];
    for pointer in not_found {
        assert_eq!(value.pointer(pointer), None, "{pointer:?}");
    }
}

#[test]
fn pointer_mut_changes_the_target() {
    let mut value = json!({"a/b": [1, {"m~n": 2}]});
    *value.pointer_mut("/a~1b/1/m~0n").unwrap() = json!("changed");
    value.pointer_mut("/a~1b/0").unwrap().take();
    assert_eq!(value, json!({"a/b": [null, {"m~n": "changed"}]}));
    assert!(value.pointer_mut("/a~1b/2").is_none());
    assert!(value.pointer_mut("/a~2b").is_none());
    *value.pointer_mut("").unwrap() = json!(0);
    assert_eq!(value, json!(0));
}
