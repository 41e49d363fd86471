//! Nesting beyond the default limit of 128: skipping stays exact at any
//! raised limit, and deep input parses or fails with "recursion limit
//! exceeded", never a stack overflow, also on threads with small stacks.

use quarm::de::IgnoredAny;
use quarm::Deserialize;
use quarm_json::{Deserializer, Value};

const TOO_DEEP: &str = "recursion limit exceeded";

/// `depth` levels, every third an object (`{"k":`), the rest arrays, with
/// `1` innermost; `closers` picks the closing bracket of each level from
/// the outermost, so that a wrong one makes the text invalid.
fn mixed(depth: usize, closers: impl Fn(usize, bool) -> char) -> String {
    let is_object = |level: usize| level % 3 == 0;
    let mut text = String::new();
    for level in 0..depth {
        text.push_str(if is_object(level) { "{\"k\":" } else { "[" });
    }
    text.push('1');
    for level in (0..depth).rev() {
        text.push(closers(level, is_object(level)));
    }
    text
}

fn valid(depth: usize) -> String {
    mixed(depth, |_, is_object| if is_object { '}' } else { ']' })
}

/// Valid but for the outermost level, which closes an object with `]`:
/// only a skip that remembers every level sees it.
fn wrong_outer_closer(depth: usize) -> String {
    mixed(depth, |level, is_object| match (level, is_object) {
        (0, _) => ']',
        (_, true) => '}',
        (_, false) => ']',
    })
}

#[derive(Deserialize)]
struct Known {
    #[allow(dead_code)]
    id: u32,
}

/// Reads `text` with the depth limit `limit` through every path that skips
/// a value, naming each result.
fn skip_users(text: &str, limit: usize) -> Vec<(&'static str, Result<(), String>)> {
    fn with_limit(text: &str, limit: usize) -> Deserializer<quarm_json::de::SliceRead<'_>> {
        let mut de = Deserializer::from_str(text);
        de.set_depth_limit(limit);
        de
    }
    let finish = |result: quarm_json::Result<()>| result.map_err(|error| error.to_string());
    #[cfg_attr(not(feature = "raw_value"), allow(unused_mut))]
    let mut results = vec![
        ("IgnoredAny", {
            let mut de = with_limit(text, limit);
            finish(IgnoredAny::deserialize(&mut de).and_then(|_| de.end()))
        }),
        ("unknown field", {
            let document = format!("{{\"extra\":{text},\"id\":1}}");
            let mut de = with_limit(&document, limit);
            finish(Known::deserialize(&mut de).and_then(|_| de.end()))
        }),
        ("stream", {
            let mut values = with_limit(text, limit).into_iter::<IgnoredAny>();
            finish(values.next().unwrap_or(Ok(IgnoredAny)).map(drop))
        }),
    ];
    #[cfg(feature = "raw_value")]
    results.push(("RawValue", {
        let mut de = with_limit(text, limit);
        let raw = Box::<quarm_json::value::RawValue>::deserialize(&mut de);
        finish(raw.and_then(|raw| {
            // What is kept must be the document itself.
            assert_eq!(raw.get(), text);
            de.end()
        }))
    }));
    results
}

#[test]
fn skipping_is_exact_at_any_raised_limit() {
    for depth in [127, 128, 129, 200, 300, 1000] {
        let limit = depth.max(128) + 1;
        for (user, result) in skip_users(&valid(depth), limit) {
            assert_eq!(result, Ok(()), "{user}: valid input {depth} deep");
        }
        for (user, result) in skip_users(&wrong_outer_closer(depth), limit) {
            let error = result.expect_err(user);
            assert!(
                error.starts_with("expected `,` or `}`"),
                "{user}, {depth} deep: {error}"
            );
        }
    }
    // The raised limit itself still holds.
    for (user, result) in skip_users(&valid(301), 300) {
        let error = result.expect_err(user);
        assert!(error.starts_with(TOO_DEEP), "{user}: {error}");
    }
}

/// Arrays `depth` deep around `1`.
fn arrays(depth: usize) -> String {
    "[".repeat(depth) + "1" + &"]".repeat(depth)
}

/// How many arrays deep `value` is; takes it apart level by level, so that
/// no recursion is involved.
fn array_depth(mut value: Value) -> usize {
    let mut depth = 0;
    loop {
        let inner = match &mut value {
            Value::Array(elements) if elements.len() == 1 => elements.pop(),
            _ => return depth,
        };
        depth += 1;
        value = inner.unwrap_or(Value::Null);
    }
}

/// Runs `task` on a thread with `stack` bytes of stack.
fn on_thread<T: Send + 'static>(stack: usize, task: impl FnOnce() -> T + Send + 'static) -> T {
    std::thread::Builder::new()
        .stack_size(stack)
        .spawn(task)
        .unwrap()
        .join()
        .unwrap()
}

#[derive(Deserialize)]
#[allow(dead_code)]
struct Nest(Vec<Nest>);

#[test]
fn deep_input_never_overflows_a_small_stack() {
    const LEVELS: usize = 100_000;
    for stack in [256 << 10, 2 << 20] {
        // `Value`, skipping and `RawValue` take no stack per level: they
        // parse whatever the limit allows (a `Value` below an object also
        // drops in a loop).
        let depth = on_thread(stack, || {
            let text = format!("{{\"k\":{}}}", arrays(LEVELS));
            let mut de = Deserializer::from_str(&text);
            de.set_depth_limit(usize::MAX);
            let value = Value::deserialize(&mut de).unwrap();
            de.end().unwrap();
            let Value::Object(mut map) = value else {
                panic!("not an object")
            };
            array_depth(map.remove("k").unwrap())
        });
        assert_eq!(depth, LEVELS, "stack {stack}");
        // Arrays nested in arrays from the top would drop by recursion:
        // past the stack budget, building them is an error.
        let error = on_thread(stack, || {
            let text = arrays(LEVELS);
            let mut de = Deserializer::from_str(&text);
            de.set_depth_limit(usize::MAX);
            Value::deserialize(&mut de).unwrap_err().to_string()
        });
        assert!(error.starts_with(TOO_DEEP), "{error}");
        assert!(error.contains("stack budget"), "{error}");
        let skipped = on_thread(stack, || {
            let text = arrays(LEVELS);
            let mut de = Deserializer::from_str(&text);
            de.set_depth_limit(usize::MAX);
            IgnoredAny::deserialize(&mut de).and_then(|_| de.end())
        });
        skipped.unwrap();
        #[cfg(feature = "raw_value")]
        on_thread(stack, || {
            let text = arrays(LEVELS);
            let mut de = Deserializer::from_str(&text);
            de.set_depth_limit(usize::MAX);
            let raw = Box::<quarm_json::value::RawValue>::deserialize(&mut de).unwrap();
            assert_eq!(raw.get().len(), text.len());
        });
        // An error after a deep finished element gives back its memory
        // without recursion.
        let error = on_thread(stack, || {
            let text = "{\"k\":[".to_owned() + &arrays(LEVELS) + ",]}";
            let mut de = Deserializer::from_str(&text);
            de.set_depth_limit(usize::MAX);
            Value::deserialize(&mut de).unwrap_err().to_string()
        });
        assert!(error.contains("trailing comma"), "{error}");
        // The default limit holds at the same depth, with a position.
        let error = on_thread(stack, || {
            quarm_json::from_str::<Value>(&arrays(LEVELS))
                .unwrap_err()
                .to_string()
        });
        assert_eq!(
            error,
            "recursion limit exceeded: arrays and objects nested deeper than 128 levels at line 1 column 129"
        );
    }
    // A derived type recurses per level: within a 2 MiB thread it parses
    // the default depth, and a raised limit ends in an error within the
    // stack budget.
    let outcomes = on_thread(2 << 20, || {
        let at_default = quarm_json::from_str::<Nest>(&("[".repeat(128) + &"]".repeat(128)))
            .map(drop)
            .map_err(|error| error.to_string());
        let text = "[".repeat(LEVELS) + &"]".repeat(LEVELS);
        let mut de = Deserializer::from_str(&text);
        de.set_depth_limit(usize::MAX);
        let raised = Nest::deserialize(&mut de)
            .map(drop)
            .map_err(|e| e.to_string());
        (at_default, raised)
    });
    assert_eq!(outcomes.0, Ok(()));
    let error = outcomes.1.unwrap_err();
    assert!(error.starts_with(TOO_DEEP), "{error}");
}

#[test]
fn deep_values_keep_the_errors_of_shallow_ones() {
    // Errors deep inside a raised limit come with the position of the
    // offending byte, and number errors with their path.
    let cases: [(String, String); 4] = [
        (
            arrays(200).replace("1]", "1,]"),
            "expected a value after `,`, found `]` (trailing comma) at line 1 column 203".into(),
        ),
        (
            arrays(200).replace("1]", "1}"),
            "expected `,` or `]` in an array, found `}` at line 1 column 202".into(),
        ),
        (
            "[".repeat(200) + "{\"k\":1e400}" + &"]".repeat(200),
            format!(
                "number out of range of f64 at line 1 column 206, at `{}.k`",
                "[0]".repeat(200)
            ),
        ),
        (
            "[".repeat(200) + "{k:1}" + &"]".repeat(200),
            "expected a string key in an object, found `k` at line 1 column 202".into(),
        ),
    ];
    for (text, expected) in cases {
        let mut de = Deserializer::from_str(&text);
        de.set_depth_limit(1000);
        let error = Value::deserialize(&mut de).unwrap_err();
        assert_eq!(error.to_string(), expected);
    }
}
