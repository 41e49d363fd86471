//! `value[index]`, `value.get(index)` and `value.get_mut(index)`, with an
//! object key (`str`, `String`) or an array position (`usize`).

use std::ops;

use crate::value::{Map, Value};

/// What a `Value` can be indexed with: a key of an object (`str`,
/// `String`) or a position in an array (`usize`), or a reference to one.
///
/// The trait is sealed; its methods are used through `Value::get`,
/// `Value::get_mut` and the `[]` operator.
///
/// ```
/// use quarm_json::json;
///
/// let mut value = json!({ "items": [10, 20] });
/// assert_eq!(value["items"][1], 20);
/// assert_eq!(value.get("items").and_then(|items| items.get(0)), Some(&json!(10)));
/// // A missing key reads as null; writing to one inserts it.
/// assert!(value["missing"].is_null());
/// value["count"] = json!(2);
/// assert_eq!(value.get("count"), Some(&json!(2)));
/// ```
pub trait Index: private::Sealed {
    /// The entry or element, if `value` has it.
    #[doc(hidden)]
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value>;

    /// The entry or element, mutably, if `value` has it.
    #[doc(hidden)]
    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value>;

    /// The entry or element for `value[index] = ...`: a missing key of an
    /// object (or of `null`, which becomes an empty object) is inserted as
    /// `null`; anything else that is missing panics.
    #[doc(hidden)]
    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value;
}

mod private {
    pub trait Sealed {}
    impl Sealed for usize {}
    impl Sealed for str {}
    impl Sealed for String {}
    impl<T: ?Sized + Sealed> Sealed for &T {}
}

impl Index for usize {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        value.as_array()?.get(*self)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        value.as_array_mut()?.get_mut(*self)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        match value {
            Value::Array(elements) => {
                let len = elements.len();
                match elements.get_mut(*self) {
                    Some(element) => element,
                    None => panic!(
                        "cannot access index {} of JSON array of length {}",
                        self, len
                    ),
                }
            }
            other => panic!("cannot access index {} of JSON {}", self, other.kind()),
        }
    }
}

impl Index for str {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        value.as_object()?.get(self)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        value.as_object_mut()?.get_mut(self)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        if value.is_null() {
            *value = Value::Object(Map::new());
        }
        match value {
            Value::Object(map) => {
                if !map.contains_key(self) {
                    map.insert(self.to_owned(), Value::Null);
                }
                map.get_mut(self)
                    .expect("the entry exists or was just inserted")
            }
            other => panic!("cannot access key {:?} in JSON {}", self, other.kind()),
        }
    }
}

impl Index for String {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        self.as_str().index_into(value)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        self.as_str().index_into_mut(value)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        self.as_str().index_or_insert(value)
    }
}

impl<T: ?Sized + Index> Index for &T {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        (**self).index_into(value)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        (**self).index_into_mut(value)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        (**self).index_or_insert(value)
    }
}

/// `value["key"]`, `value[0]`: the entry or element, or `null` if the value
/// has none (a missing key, a position past the end, or a value of another
/// kind).
impl<I: Index> ops::Index<I> for Value {
    type Output = Value;

    fn index(&self, index: I) -> &Value {
        static NULL: Value = Value::Null;
        index.index_into(self).unwrap_or(&NULL)
    }
}

/// `value["key"] = ...` inserts a missing key into an object, or into
/// `null`, which becomes an object. `value[i] = ...` needs an array with
/// element `i`. Anything else panics, naming the index and what the value
/// is.
impl<I: Index> ops::IndexMut<I> for Value {
    fn index_mut(&mut self, index: I) -> &mut Value {
        index.index_or_insert(self)
    }
}
