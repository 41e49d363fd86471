//! Booleans, integers, floats, characters, `()` and `PhantomData`.

use core::fmt;
use core::marker::PhantomData;
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize,
};

use crate::de::{Deserialize, Deserializer, Error, Unexpected, Visitor};

struct BoolVisitor;

impl Visitor<'_> for BoolVisitor {
    type Value = bool;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a boolean")
    }

    fn visit_bool<E: Error>(self, v: bool) -> Result<bool, E> {
        Ok(v)
    }
}

impl<'de> Deserialize<'de> for bool {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<bool, D::Error> {
        deserializer.deserialize_bool(BoolVisitor)
    }
}

/// The integer types, with the name their visitor expects.
trait Integer: TryFrom<i64> + TryFrom<u64> + TryFrom<i128> + TryFrom<u128> + Copy {
    const NAME: &'static str;
}

/// Every integer type accepts any integer the input holds, as long as the
/// value fits; a value out of range is an invalid-value error.
///
/// One visitor for all twelve types: its methods are compiled once here and
/// instantiated per type where they are used.
struct IntegerVisitor<T>(PhantomData<T>);

impl<T: Integer> Visitor<'_> for IntegerVisitor<T> {
    type Value = T;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(T::NAME)
    }

    fn visit_i64<E: Error>(self, v: i64) -> Result<T, E> {
        match T::try_from(v) {
            Ok(value) => Ok(value),
            Err(_) => Err(E::invalid_value(Unexpected::Signed(v), &self)),
        }
    }

    fn visit_u64<E: Error>(self, v: u64) -> Result<T, E> {
        match T::try_from(v) {
            Ok(value) => Ok(value),
            Err(_) => Err(E::invalid_value(Unexpected::Unsigned(v), &self)),
        }
    }

    fn visit_i128<E: Error>(self, v: i128) -> Result<T, E> {
        match T::try_from(v) {
            Ok(value) => Ok(value),
            Err(_) => Err(out_of_range_128(&v, &self)),
        }
    }

    fn visit_u128<E: Error>(self, v: u128) -> Result<T, E> {
        match T::try_from(v) {
            Ok(value) => Ok(value),
            Err(_) => Err(out_of_range_128(&v, &self)),
        }
    }
}

macro_rules! integer {
    ($($ty:ident => $method:ident,)*) => {$(
        impl Integer for $ty {
            const NAME: &'static str = stringify!($ty);
        }

        impl<'de> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                deserializer.$method(IntegerVisitor(PhantomData))
            }
        }
    )*};
}

integer! {
    i8 => deserialize_i8,
    i16 => deserialize_i16,
    i32 => deserialize_i32,
    i64 => deserialize_i64,
    i128 => deserialize_i128,
    isize => deserialize_i64,
    u8 => deserialize_u8,
    u16 => deserialize_u16,
    u32 => deserialize_u32,
    u64 => deserialize_u64,
    u128 => deserialize_u128,
    usize => deserialize_u64,
}

/// The out-of-range error for a 128-bit value, which `Unexpected` cannot
/// hold.
fn out_of_range_128<E: Error>(v: &dyn fmt::Display, exp: &dyn crate::de::Expected) -> E {
    E::custom(format_args!(
        "invalid value: integer `{}`, expected {}",
        v, exp
    ))
}

/// Floats accept floats and integers; an integer converts to the nearest
/// float.
macro_rules! float {
    ($($ty:ident => $visitor:ident . $method:ident,)*) => {$(
        struct $visitor;

        impl Visitor<'_> for $visitor {
            type Value = $ty;

            fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter.write_str(stringify!($ty))
            }

            fn visit_f32<E: Error>(self, v: f32) -> Result<$ty, E> {
                Ok(v as $ty)
            }

            fn visit_f64<E: Error>(self, v: f64) -> Result<$ty, E> {
                Ok(v as $ty)
            }

            fn visit_i64<E: Error>(self, v: i64) -> Result<$ty, E> {
                Ok(v as $ty)
            }

            fn visit_u64<E: Error>(self, v: u64) -> Result<$ty, E> {
                Ok(v as $ty)
            }

            fn visit_i128<E: Error>(self, v: i128) -> Result<$ty, E> {
                Ok(v as $ty)
            }

            fn visit_u128<E: Error>(self, v: u128) -> Result<$ty, E> {
                Ok(v as $ty)
            }
        }

        impl<'de> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                deserializer.$method($visitor)
            }
        }
    )*};
}

float! {
    f32 => F32Visitor.deserialize_f32,
    f64 => F64Visitor.deserialize_f64,
}

struct CharVisitor;

impl Visitor<'_> for CharVisitor {
    type Value = char;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("a character")
    }

    fn visit_char<E: Error>(self, v: char) -> Result<char, E> {
        Ok(v)
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<char, E> {
        let mut chars = v.chars();
        match (chars.next(), chars.next()) {
            (Some(c), None) => Ok(c),
            _ => Err(E::invalid_value(Unexpected::Str(v), &self)),
        }
    }
}

impl<'de> Deserialize<'de> for char {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<char, D::Error> {
        deserializer.deserialize_char(CharVisitor)
    }
}

struct UnitVisitor;

impl Visitor<'_> for UnitVisitor {
    type Value = ();

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("unit")
    }

    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
}

impl<'de> Deserialize<'de> for () {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<(), D::Error> {
        deserializer.deserialize_unit(UnitVisitor)
    }
}

struct PhantomDataVisitor<T: ?Sized>(PhantomData<T>);

impl<T: ?Sized> Visitor<'_> for PhantomDataVisitor<T> {
    type Value = PhantomData<T>;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("unit")
    }

    fn visit_unit<E: Error>(self) -> Result<PhantomData<T>, E> {
        Ok(PhantomData)
    }
}

impl<'de, T: ?Sized> Deserialize<'de> for PhantomData<T> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<PhantomData<T>, D::Error> {
        deserializer.deserialize_unit_struct("PhantomData", PhantomDataVisitor(PhantomData))
    }
}

/// Non-zero integers read the integer and reject zero.
macro_rules! nonzero {
    ($($ty:ident($int:ident, $zero:expr),)*) => {$(
        impl<'de> Deserialize<'de> for $ty {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<$ty, D::Error> {
                let value = $int::deserialize(deserializer)?;
                match $ty::new(value) {
                    Some(nonzero) => Ok(nonzero),
                    None => Err(D::Error::invalid_value(
                        $zero,
                        &concat!("a nonzero ", stringify!($int)),
                    )),
                }
            }
        }
    )*};
}

nonzero! {
    NonZeroI8(i8, Unexpected::Signed(0)),
    NonZeroI16(i16, Unexpected::Signed(0)),
    NonZeroI32(i32, Unexpected::Signed(0)),
    NonZeroI64(i64, Unexpected::Signed(0)),
    NonZeroI128(i128, Unexpected::Signed(0)),
    NonZeroIsize(isize, Unexpected::Signed(0)),
    NonZeroU8(u8, Unexpected::Unsigned(0)),
    NonZeroU16(u16, Unexpected::Unsigned(0)),
    NonZeroU32(u32, Unexpected::Unsigned(0)),
    NonZeroU64(u64, Unexpected::Unsigned(0)),
    NonZeroU128(u128, Unexpected::Unsigned(0)),
    NonZeroUsize(usize, Unexpected::Unsigned(0)),
}
