//! `Number`: a JSON number, exact for 64-bit integers.

use std::fmt;
use std::hash::{Hash, Hasher};

use quarm::de::{self, Visitor};
use quarm::ser::{Serialize, Serializer};

use crate::number::write::{format_f64, format_i64, format_u64, FloatBuffer, INTEGER_BUFFER_SIZE};

/// A JSON number: an unsigned or negative 64-bit integer, kept exact, or a
/// finite `f64`.
///
/// Numbers are `Eq` and `Hash`: a float is never NaN, so equality is total.
/// An integer never equals a float (`1` and `1.0` are different numbers,
/// as they are different JSON text); `0.0` and `-0.0` are equal and hash
/// alike.
#[derive(Clone, Copy, PartialEq, Eq, Hash)]
pub struct Number {
    repr: Repr,
}

#[derive(Clone, Copy, PartialEq)]
enum Repr {
    PosInt(u64),
    /// Always below zero, so that every integer has one representation.
    NegInt(i64),
    /// Always finite.
    Float(f64),
}

// `Float` is never NaN, so `==` on it is an equivalence.
impl Eq for Repr {}

impl Hash for Repr {
    fn hash<H: Hasher>(&self, state: &mut H) {
        match *self {
            Repr::PosInt(value) => {
                state.write_u8(0);
                state.write_u64(value);
            }
            Repr::NegInt(value) => {
                state.write_u8(1);
                state.write_i64(value);
            }
            Repr::Float(value) => {
                state.write_u8(2);
                // `-0.0 == 0.0`, so both hash as `0.0`.
                let value = if value == 0.0 { 0.0 } else { value };
                state.write_u64(value.to_bits());
            }
        }
    }
}

impl Number {
    /// The number for a finite float; `None` for NaN and infinities, which
    /// JSON cannot represent.
    pub fn from_f64(value: f64) -> Option<Number> {
        value.is_finite().then_some(Number {
            repr: Repr::Float(value),
        })
    }

    /// Whether the number is an integer that fits `i64`.
    pub fn is_i64(&self) -> bool {
        self.as_i64().is_some()
    }

    /// Whether the number is an integer that fits `u64`.
    pub fn is_u64(&self) -> bool {
        matches!(self.repr, Repr::PosInt(_))
    }

    /// Whether the number is a float (it was written with a fraction or an
    /// exponent, or does not fit 64 bits).
    pub fn is_f64(&self) -> bool {
        matches!(self.repr, Repr::Float(_))
    }

    /// The number as `i64` if it is an integer in range.
    pub fn as_i64(&self) -> Option<i64> {
        match self.repr {
            Repr::PosInt(value) => i64::try_from(value).ok(),
            Repr::NegInt(value) => Some(value),
            Repr::Float(_) => None,
        }
    }

    /// The number as `u64` if it is a non-negative integer in range.
    pub fn as_u64(&self) -> Option<u64> {
        match self.repr {
            Repr::PosInt(value) => Some(value),
            _ => None,
        }
    }

    /// The number as `f64` (integers beyond 2^53 are rounded).
    pub fn as_f64(&self) -> Option<f64> {
        Some(match self.repr {
            Repr::PosInt(value) => value as f64,
            Repr::NegInt(value) => value as f64,
            Repr::Float(value) => value,
        })
    }
}

impl From<u64> for Number {
    fn from(value: u64) -> Number {
        Number {
            repr: Repr::PosInt(value),
        }
    }
}

impl From<i64> for Number {
    fn from(value: i64) -> Number {
        let repr = match u64::try_from(value) {
            Ok(unsigned) => Repr::PosInt(unsigned),
            Err(_) => Repr::NegInt(value),
        };
        Number { repr }
    }
}

macro_rules! number_from_integer {
    ($($type:ty => $wide:ty),*) => {$(
        impl From<$type> for Number {
            fn from(value: $type) -> Number {
                Number::from(<$wide>::from(value))
            }
        }
    )*};
}

number_from_integer!(u8 => u64, u16 => u64, u32 => u64, i8 => i64, i16 => i64, i32 => i64);

impl From<usize> for Number {
    fn from(value: usize) -> Number {
        Number::from(value as u64)
    }
}

impl From<isize> for Number {
    fn from(value: isize) -> Number {
        Number::from(value as i64)
    }
}

/// The number as JSON text.
impl fmt::Display for Number {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let mut integer = [0; INTEGER_BUFFER_SIZE];
        let mut float = FloatBuffer::new();
        let text = match self.repr {
            Repr::PosInt(value) => format_u64(value, &mut integer),
            Repr::NegInt(value) => format_i64(value, &mut integer),
            Repr::Float(value) => format_f64(value, &mut float),
        };
        f.write_str(std::str::from_utf8(text).map_err(|_| fmt::Error)?)
    }
}

impl fmt::Debug for Number {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Number({})", self)
    }
}

impl Serialize for Number {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        match self.repr {
            Repr::PosInt(value) => serializer.serialize_u64(value),
            Repr::NegInt(value) => serializer.serialize_i64(value),
            Repr::Float(value) => serializer.serialize_f64(value),
        }
    }
}

impl<'de> de::Deserialize<'de> for Number {
    fn deserialize<D: de::Deserializer<'de>>(deserializer: D) -> Result<Number, D::Error> {
        deserializer.deserialize_any(NumberVisitor)
    }
}

struct NumberVisitor;

impl<'de> Visitor<'de> for NumberVisitor {
    type Value = Number;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("a JSON number")
    }

    fn visit_u64<E: de::Error>(self, value: u64) -> Result<Number, E> {
        Ok(Number::from(value))
    }

    fn visit_i64<E: de::Error>(self, value: i64) -> Result<Number, E> {
        Ok(Number::from(value))
    }

    fn visit_f64<E: de::Error>(self, value: f64) -> Result<Number, E> {
        Number::from_f64(value).ok_or_else(|| E::custom("a JSON number must be finite"))
    }
}

impl Number {
    /// Hands the number to a visitor in its own representation.
    pub(crate) fn visit<'de, V: Visitor<'de>, E: de::Error>(
        self,
        visitor: V,
    ) -> Result<V::Value, E> {
        match self.repr {
            Repr::PosInt(value) => visitor.visit_u64(value),
            Repr::NegInt(value) => visitor.visit_i64(value),
            Repr::Float(value) => visitor.visit_f64(value),
        }
    }

    /// The number for messages about unexpected input.
    pub(crate) fn unexpected(&self) -> de::Unexpected<'static> {
        match self.repr {
            Repr::PosInt(value) => de::Unexpected::Unsigned(value),
            Repr::NegInt(value) => de::Unexpected::Signed(value),
            Repr::Float(value) => de::Unexpected::Float(value),
        }
    }
}
