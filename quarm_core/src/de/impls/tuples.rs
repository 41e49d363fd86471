//! Tuples of 1 to 16 elements.

use core::fmt;
use core::marker::PhantomData;

use crate::de::{Deserialize, Deserializer, Error, Expected, SeqAccess, Visitor};

/// The element at `index` of a tuple, or the invalid-length error if the
/// sequence ended before it.
///
/// One function for every element of every arity: each element in the
/// visitors below is then one call and one match, which keeps the sixteen
/// arities cheap to compile.
fn next_element<'de, T: Deserialize<'de>, A: SeqAccess<'de>>(
    seq: &mut A,
    index: usize,
    expected: &dyn Expected,
) -> Result<T, A::Error> {
    match seq.next_element()? {
        Some(value) => Ok(value),
        None => Err(Error::invalid_length(index, expected)),
    }
}

macro_rules! tuple {
    ($($len:literal => $visitor:ident ($($name:ident . $index:tt),+),)*) => {$(
        struct $visitor<$($name),+> {
            marker: PhantomData<($($name,)+)>,
        }

        impl<'de, $($name: Deserialize<'de>),+> Visitor<'de> for $visitor<$($name),+> {
            type Value = ($($name,)+);

            fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter.write_str(concat!("a tuple of size ", $len))
            }

            #[allow(non_snake_case)]
            fn visit_seq<A: SeqAccess<'de>>(self, mut seq: A) -> Result<Self::Value, A::Error> {
                $(
                    let $name = match next_element(&mut seq, $index, &self) {
                        Ok(value) => value,
                        Err(error) => return Err(error),
                    };
                )+
                Ok(($($name,)+))
            }
        }

        impl<'de, $($name: Deserialize<'de>),+> Deserialize<'de> for ($($name,)+) {
            fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
                deserializer.deserialize_tuple($len, $visitor { marker: PhantomData })
            }
        }
    )*};
}

tuple! {
    1 => Tuple1Visitor(T0.0),
    2 => Tuple2Visitor(T0.0, T1.1),
    3 => Tuple3Visitor(T0.0, T1.1, T2.2),
    4 => Tuple4Visitor(T0.0, T1.1, T2.2, T3.3),
    5 => Tuple5Visitor(T0.0, T1.1, T2.2, T3.3, T4.4),
    6 => Tuple6Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5),
    7 => Tuple7Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6),
    8 => Tuple8Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7),
    9 => Tuple9Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8),
    10 => Tuple10Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9),
    11 => Tuple11Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10),
    12 => Tuple12Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10,
                         T11.11),
    13 => Tuple13Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10,
                         T11.11, T12.12),
    14 => Tuple14Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10,
                         T11.11, T12.12, T13.13),
    15 => Tuple15Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10,
                         T11.11, T12.12, T13.13, T14.14),
    16 => Tuple16Visitor(T0.0, T1.1, T2.2, T3.3, T4.4, T5.5, T6.6, T7.7, T8.8, T9.9, T10.10,
                         T11.11, T12.12, T13.13, T14.14, T15.15),
}
