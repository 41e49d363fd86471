//! Scalar map keys written as text.
//!
//! Text formats write map keys that are integers, floats or booleans as
//! strings (`{"1": ...}`). When buffered content is read back as a map,
//! a key that the data type wants as a number or boolean is parsed from
//! its text.

use crate::de::{Error, Visitor};

/// Which scalar a key deserializer was asked for.
#[derive(Copy, Clone)]
pub(crate) enum KeyScalar {
    Integer,
    Float,
    Bool,
}

/// Hands the scalar written as `text` to the visitor; `None` when the text
/// is not such a scalar (the caller then reports the string as it is).
pub(crate) fn visit_key_text<'de, V, E>(
    text: &str,
    scalar: KeyScalar,
    visitor: V,
) -> Result<Result<V::Value, E>, V>
where
    V: Visitor<'de>,
    E: Error,
{
    match scalar {
        KeyScalar::Integer => {
            if let Some(digits) = text.strip_prefix('-') {
                if !digits.starts_with(|c: char| c.is_ascii_digit()) {
                    return Err(visitor);
                }
                if let Ok(v) = text.parse::<i64>() {
                    return Ok(visitor.visit_i64(v));
                }
                if let Ok(v) = text.parse::<i128>() {
                    return Ok(visitor.visit_i128(v));
                }
            } else if text.starts_with(|c: char| c.is_ascii_digit()) {
                if let Ok(v) = text.parse::<u64>() {
                    return Ok(visitor.visit_u64(v));
                }
                if let Ok(v) = text.parse::<u128>() {
                    return Ok(visitor.visit_u128(v));
                }
            }
            Err(visitor)
        }
        KeyScalar::Float => match text.parse::<f64>() {
            Ok(v) => Ok(visitor.visit_f64(v)),
            Err(_) => Err(visitor),
        },
        KeyScalar::Bool => match text {
            "true" => Ok(visitor.visit_bool(true)),
            "false" => Ok(visitor.visit_bool(false)),
            _ => Err(visitor),
        },
    }
}
