//! Dropping a `Value` frees every allocation it holds, at any depth: the
//! drop empties containers in place and skips the drop of emptied values,
//! so a value it failed to empty would leak. A counting allocator records
//! the bytes this thread holds.

use std::alloc::{GlobalAlloc, Layout, System};
use std::cell::Cell;

use quarm_json::{Map, Value};

thread_local! {
    static LIVE_BYTES: Cell<isize> = const { Cell::new(0) };
    static ALLOCATIONS: Cell<usize> = const { Cell::new(0) };
}

/// The system allocator, counting the bytes each thread holds.
struct Counting;

// SAFETY: every call is forwarded unchanged to `System`, which upholds the
// `GlobalAlloc` contract; the counting only touches a `const`-initialized
// thread-local `Cell` without a destructor, which never allocates.
unsafe impl GlobalAlloc for Counting {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        LIVE_BYTES.with(|live| live.set(live.get() + layout.size() as isize));
        ALLOCATIONS.with(|count| count.set(count.get() + 1));
        // SAFETY: the caller's guarantees for `layout` pass through.
        unsafe { System.alloc(layout) }
    }

    unsafe fn dealloc(&self, ptr: *mut u8, layout: Layout) {
        LIVE_BYTES.with(|live| live.set(live.get() - layout.size() as isize));
        // SAFETY: `ptr` came from `System` with this `layout`.
        unsafe { System.dealloc(ptr, layout) }
    }

    unsafe fn realloc(&self, ptr: *mut u8, layout: Layout, new_size: usize) -> *mut u8 {
        LIVE_BYTES.with(|live| live.set(live.get() + new_size as isize - layout.size() as isize));
        ALLOCATIONS.with(|count| count.set(count.get() + 1));
        // SAFETY: the caller's guarantees for `ptr`, `layout` and
        // `new_size` pass through.
        unsafe { System.realloc(ptr, layout, new_size) }
    }
}

#[global_allocator]
static ALLOCATOR: Counting = Counting;

fn live_bytes() -> isize {
    LIVE_BYTES.with(Cell::get)
}

fn allocations() -> usize {
    ALLOCATIONS.with(Cell::get)
}

/// Arrays and objects alternating `depth` levels, each level also holding
/// strings, numbers, an empty string, an empty array with spare capacity
/// and an empty object.
fn nested(depth: usize) -> Value {
    let mut value = Value::String("leaf".into());
    for level in 0..depth {
        let mut spare = Vec::with_capacity(8);
        spare.push(Value::Null);
        spare.pop();
        value = if level % 2 == 0 {
            Value::Array(vec![
                Value::String(format!("text {level}")),
                value,
                Value::from(level as u64),
                Value::String(String::new()),
                Value::Array(spare),
                Value::Object(Map::new()),
            ])
        } else {
            let mut map = Map::new();
            map.insert(format!("key {level}"), Value::String("x".repeat(40)));
            map.insert("k".to_string(), value);
            map.insert("empty".to_string(), Value::Array(spare));
            map.insert("n".to_string(), Value::from(-1.5));
            Value::Object(map)
        };
    }
    value
}

#[test]
fn dropping_values_frees_all_their_memory() {
    let documents = [
        r#"{"a":[1,"two",{"b":[null,true,"three",[[["four"]]]]}],"c":{}}"#,
        r#"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["deep",{"x":"y"}]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"#,
        r#"["only", "leaves", 1, 2.5, null, false, ""]"#,
    ];
    for text in documents {
        let before = live_bytes();
        let value: Value = quarm_json::from_str(text).unwrap();
        assert!(live_bytes() > before);
        drop(value);
        assert_eq!(live_bytes(), before, "{text}");
    }
    // Around and far beyond the depth that the drop empties by recursion.
    for depth in [1, 2, 31, 32, 33, 34, 65, 1_000] {
        let before = live_bytes();
        let value = nested(depth);
        let copy = value.clone();
        drop(value);
        drop(copy);
        assert_eq!(live_bytes(), before, "depth {depth}");
    }
}

/// A drop only frees: objects and arrays nested within the depth that the
/// drop empties by recursion need no work list, so dropping them allocates
/// nothing (a parsed document of ordinary depth is freed at the cost of its
/// frees alone).
#[test]
fn dropping_shallow_values_allocates_nothing() {
    let parsed: Value = quarm_json::from_str(
        r#"{"a":[1,"two",{"b":[null,true,"three",[[["four"]]]]}],"c":{"d":{"e":[{}]}}}"#,
    )
    .unwrap();
    let mut values = vec![parsed];
    values.extend([1, 2, 16, 31, 32].map(nested));
    for value in values {
        let before = allocations();
        drop(value);
        assert_eq!(allocations(), before);
    }
}
