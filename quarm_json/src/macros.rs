//! `json!`: a `Value` written as JSON in Rust source.
//!
//! The macro reads JSON syntax token by token. Arrays and objects whose
//! elements, keys and values are each a single token (`1`, `"a"`, `x`,
//! `[..]`, `{..}`) are split in one step; any other shape is taken apart
//! one element or entry at a time by `__json_array!` and `__json_object!`,
//! which hand every value back to `json!`. A value that is not JSON syntax
//! is a Rust expression and is converted with `to_value`.

use quarm::Serialize;

use crate::value::Value;

/// Builds a [`Value`](crate::Value) from JSON written in Rust source.
///
/// ```
/// use quarm_json::json;
///
/// let name = "widget";
/// let codes = ["a1", "b2"];
/// let value = json!({
///     "name": name,              // any `Serialize` expression as a value
///     "sizes": [1, 2.5, -3],
///     "tags": { "new": true, "parent": null },
///     codes[0]: codes.len(),     // any expression into `String` as a key
/// });
/// let text = r#"{"name":"widget","sizes":[1,2.5,-3],"tags":{"new":true,"parent":null},"a1":2}"#;
/// assert_eq!(value, quarm_json::from_str::<quarm_json::Value>(text).unwrap());
/// ```
///
/// Keys are string literals or any expression that converts `Into<String>`
/// (a bare expression ends at the first `:` outside brackets; write
/// `(expr)` for one that contains a `:` of its own). Values are `null`,
/// `true`, `false`, nested arrays and objects, or any expression whose type
/// implements `Serialize`; the macro takes such an expression by
/// reference, so it does not move it. Trailing commas are allowed. Of
/// repeated keys the last wins.
///
/// An expression that cannot be converted (an integer beyond 64 bits, a
/// map with keys that are no strings or scalars) panics with the error.
/// Large literals with many entries that are not single tokens (such as
/// `-1` or `x.len()`) may need a higher `#![recursion_limit]`.
#[macro_export]
macro_rules! json {
    (null) => {
        $crate::Value::Null
    };
    (true) => {
        $crate::Value::Bool(true)
    };
    (false) => {
        $crate::Value::Bool(false)
    };
    ([]) => {
        $crate::Value::Array(::std::vec::Vec::new())
    };
    // Every element a single token: one step.
    ([ $($element:tt),+ $(,)? ]) => {
        $crate::Value::Array(::std::vec![ $($crate::json!($element)),+ ])
    };
    ([ $($elements:tt)+ ]) => {
        $crate::Value::Array($crate::__json_array!([] $($elements)+))
    };
    ({}) => {
        $crate::Value::Object($crate::Map::new())
    };
    // Every key and value a single token: one step.
    ({ $($key:tt : $value:tt),+ $(,)? }) => {
        $crate::Value::Object($crate::__json_object!(@build [
            $( ((::std::convert::Into::<::std::string::String>::into($key)), $crate::json!($value)), )+
        ]))
    };
    ({ $($entries:tt)+ }) => {
        $crate::Value::Object($crate::__json_object!(@key [] [] $($entries)+))
    };
    ($other:expr) => {
        $crate::macros::serialize_for_json_macro(&$other)
    };
}

/// The elements of a `json!` array, as a `Vec<Value>`: each element is a
/// single token or an expression, followed by a comma or the end.
#[doc(hidden)]
#[macro_export]
macro_rules! __json_array {
    ([ $($done:tt)* ]) => {
        ::std::vec![ $($done)* ]
    };
    ([ $($done:tt)* ] $element:tt $(, $($rest:tt)*)?) => {
        $crate::__json_array!([ $($done)* $crate::json!($element), ] $($($rest)*)?)
    };
    ([ $($done:tt)* ] $element:expr $(, $($rest:tt)*)?) => {
        $crate::__json_array!([ $($done)* $crate::json!($element), ] $($($rest)*)?)
    };
}

/// The entries of a `json!` object, as a `Map`.
///
/// `@key [done] [key tokens] rest` gathers the tokens of a key up to its
/// `:`; `@value [done] [key tokens] rest` takes the value up to the next
/// comma; `@build [done]` inserts the finished `(key, value)` pairs in
/// order.
#[doc(hidden)]
#[macro_export]
macro_rules! __json_object {
    (@build [ $(($key:expr, $value:expr),)* ]) => {{
        let mut object = $crate::Map::new();
        $( object.insert($key, $value); )*
        object
    }};
    // All entries done (the input was empty or ended in a comma).
    (@key [ $($done:tt)* ] []) => {
        $crate::__json_object!(@build [ $($done)* ])
    };
    (@key [ $($done:tt)* ] [ $($key:tt)+ ]) => {
        ::std::compile_error!(::std::concat!(
            "json!: missing `:` and value after key `",
            ::std::stringify!($($key)+),
            "`"
        ))
    };
    // A key and a value of one token each, then a comma or the end.
    (@key [ $($done:tt)* ] [] $key:tt : $value:tt $(, $($rest:tt)*)?) => {
        $crate::__json_object!(@key [
            $($done)* ((::std::convert::Into::<::std::string::String>::into($key)), $crate::json!($value)),
        ] [] $($($rest)*)?)
    };
    (@key [ $($done:tt)* ] [] : $($rest:tt)*) => {
        ::std::compile_error!("json!: missing key before `:`")
    };
    (@key [ $($done:tt)* ] [ $($key:tt)+ ] : $($rest:tt)*) => {
        $crate::__json_object!(@value [ $($done)* ] [ $($key)+ ] $($rest)*)
    };
    (@key [ $($done:tt)* ] [ $($key:tt)* ] $next:tt $($rest:tt)*) => {
        $crate::__json_object!(@key [ $($done)* ] [ $($key)* $next ] $($rest)*)
    };
    (@value [ $($done:tt)* ] [ $($key:tt)+ ] $(,)?) => {
        ::std::compile_error!(::std::concat!(
            "json!: missing value after key `",
            ::std::stringify!($($key)+),
            ":`"
        ))
    };
    (@value [ $($done:tt)* ] [ $($key:tt)+ ] $value:tt $(, $($rest:tt)*)?) => {
        $crate::__json_object!(@key [
            $($done)* ((::std::convert::Into::<::std::string::String>::into($($key)+)), $crate::json!($value)),
        ] [] $($($rest)*)?)
    };
    (@value [ $($done:tt)* ] [ $($key:tt)+ ] $value:expr $(, $($rest:tt)*)?) => {
        $crate::__json_object!(@key [
            $($done)* ((::std::convert::Into::<::std::string::String>::into($($key)+)), $crate::json!($value)),
        ] [] $($($rest)*)?)
    };
}

/// Converts a value written in `json!`, panicking if it has no JSON form.
#[doc(hidden)]
#[track_caller]
pub fn serialize_for_json_macro<T: ?Sized + Serialize>(value: &T) -> Value {
    match crate::to_value(value) {
        Ok(value) => value,
        Err(error) => panic!("json!: the value cannot be converted: {}", error),
    }
}
