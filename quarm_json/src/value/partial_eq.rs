//! Comparing a `Value` with plain Rust values, on either side of `==`.
//!
//! A value equals a string, boolean or number of the same JSON kind with the
//! same content. Integers compare exactly (a float value never equals an
//! integer type); floats compare as `f64`, so the integer value `1` equals
//! `1.0`.

use crate::value::Value;

fn eq_str(value: &Value, other: &str) -> bool {
    value.as_str() == Some(other)
}

fn eq_bool(value: &Value, other: bool) -> bool {
    value.as_bool() == Some(other)
}

fn eq_i64(value: &Value, other: i64) -> bool {
    value.as_i64() == Some(other)
}

fn eq_u64(value: &Value, other: u64) -> bool {
    value.as_u64() == Some(other)
}

fn eq_f64(value: &Value, other: f64) -> bool {
    value.as_f64() == Some(other)
}

impl PartialEq<str> for Value {
    fn eq(&self, other: &str) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<&str> for Value {
    fn eq(&self, other: &&str) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<String> for Value {
    fn eq(&self, other: &String) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<Value> for str {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

impl PartialEq<Value> for &str {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

impl PartialEq<Value> for String {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

/// `Value == T` and `T == Value` for `Value`, `&Value` and `&mut Value`,
/// through one of the `eq_` functions after widening `T`.
macro_rules! partial_eq_both_ways {
    ($compare:ident as $wide:ty: $($type:ty)*) => {$(
        impl PartialEq<$type> for Value {
            fn eq(&self, other: &$type) -> bool {
                $compare(self, *other as $wide)
            }
        }

        impl PartialEq<$type> for &Value {
            fn eq(&self, other: &$type) -> bool {
                $compare(self, *other as $wide)
            }
        }

        impl PartialEq<$type> for &mut Value {
            fn eq(&self, other: &$type) -> bool {
                $compare(self, *other as $wide)
            }
        }

        impl PartialEq<Value> for $type {
            fn eq(&self, other: &Value) -> bool {
                $compare(other, *self as $wide)
            }
        }
    )*};
}

partial_eq_both_ways!(eq_i64 as i64: i8 i16 i32 i64 isize);
partial_eq_both_ways!(eq_u64 as u64: u8 u16 u32 u64 usize);
partial_eq_both_ways!(eq_f64 as f64: f32 f64);

impl PartialEq<bool> for Value {
    fn eq(&self, other: &bool) -> bool {
        eq_bool(self, *other)
    }
}

impl PartialEq<bool> for &Value {
    fn eq(&self, other: &bool) -> bool {
        eq_bool(self, *other)
    }
}

impl PartialEq<bool> for &mut Value {
    fn eq(&self, other: &bool) -> bool {
        eq_bool(self, *other)
    }
}

impl PartialEq<Value> for bool {
    fn eq(&self, other: &Value) -> bool {
        eq_bool(other, *self)
    }
}
