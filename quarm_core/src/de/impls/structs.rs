//! Standard types written as structs: `Duration`, `Range`, `RangeInclusive`.

use core::fmt;
use core::marker::PhantomData;
use core::ops::{Range, RangeInclusive};
use core::time::Duration;

use crate::de::{Deserialize, Deserializer, Error, MapAccess, SeqAccess, Unexpected, Visitor};

/// The fields of a two-field struct, read from a map (by name, any order)
/// or a sequence (in order). Unknown map keys are an error.
struct TwoFields<A, B> {
    expecting: &'static str,
    names: &'static [&'static str; 2],
    marker: PhantomData<(A, B)>,
}

impl<A, B> TwoFields<A, B> {
    fn new(expecting: &'static str, names: &'static [&'static str; 2]) -> Self {
        TwoFields {
            expecting,
            names,
            marker: PhantomData,
        }
    }
}

struct FieldName {
    names: &'static [&'static str; 2],
}

impl<'de> crate::de::DeserializeSeed<'de> for FieldName {
    type Value = usize;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<usize, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl Visitor<'_> for FieldName {
    type Value = usize;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("field identifier")
    }

    fn visit_u64<E: Error>(self, v: u64) -> Result<usize, E> {
        match v {
            0 | 1 => Ok(v as usize),
            _ => Err(E::invalid_value(
                Unexpected::Unsigned(v),
                &"field index 0 <= i < 2",
            )),
        }
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<usize, E> {
        match self.names.iter().position(|name| *name == v) {
            Some(index) => Ok(index),
            None => Err(E::unknown_field(v, self.names)),
        }
    }

    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<usize, E> {
        match self.names.iter().position(|name| name.as_bytes() == v) {
            Some(index) => Ok(index),
            None => Err(E::unknown_field(
                &alloc::string::String::from_utf8_lossy(v),
                self.names,
            )),
        }
    }
}

impl<'de, A: Deserialize<'de>, B: Deserialize<'de>> Visitor<'de> for TwoFields<A, B> {
    type Value = (A, B);

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(self.expecting)
    }

    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<(A, B), S::Error> {
        let first = match seq.next_element()? {
            Some(value) => value,
            None => return Err(Error::invalid_length(0, &self)),
        };
        let second = match seq.next_element()? {
            Some(value) => value,
            None => return Err(Error::invalid_length(1, &self)),
        };
        Ok((first, second))
    }

    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<(A, B), M::Error> {
        let mut first = None;
        let mut second = None;
        while let Some(index) = map.next_key_seed(FieldName { names: self.names })? {
            if index == 0 {
                if first.is_some() {
                    return Err(Error::duplicate_field(self.names[0]));
                }
                first = Some(map.next_value()?);
            } else {
                if second.is_some() {
                    return Err(Error::duplicate_field(self.names[1]));
                }
                second = Some(map.next_value()?);
            }
        }
        let first = first.ok_or_else(|| Error::missing_field(self.names[0]))?;
        let second = second.ok_or_else(|| Error::missing_field(self.names[1]))?;
        Ok((first, second))
    }
}

fn deserialize_two_fields<'de, D, A, B>(
    deserializer: D,
    name: &'static str,
    expecting: &'static str,
    names: &'static [&'static str; 2],
) -> Result<(A, B), D::Error>
where
    D: Deserializer<'de>,
    A: Deserialize<'de>,
    B: Deserialize<'de>,
{
    deserializer.deserialize_struct(name, names, TwoFields::new(expecting, names))
}

const DURATION_FIELDS: &[&str; 2] = &["secs", "nanos"];

/// A struct `Duration { secs: u64, nanos: u32 }`; nanoseconds beyond a
/// second carry into the seconds, and an overflow is an error.
impl<'de> Deserialize<'de> for Duration {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (secs, nanos): (u64, u32) =
            deserialize_two_fields(deserializer, "Duration", "struct Duration", DURATION_FIELDS)?;
        duration_from_parts(secs, nanos)
            .ok_or_else(|| D::Error::custom("overflow deserializing Duration"))
    }
}

/// `Duration::new` without its panic on overflow.
pub(crate) fn duration_from_parts(secs: u64, nanos: u32) -> Option<Duration> {
    const NANOS_PER_SEC: u32 = 1_000_000_000;
    let secs = secs.checked_add(u64::from(nanos / NANOS_PER_SEC))?;
    Some(Duration::new(secs, nanos % NANOS_PER_SEC))
}

const RANGE_FIELDS: &[&str; 2] = &["start", "end"];

/// A struct `Range { start, end }`.
impl<'de, Idx: Deserialize<'de>> Deserialize<'de> for Range<Idx> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (start, end) =
            deserialize_two_fields(deserializer, "Range", "struct Range", RANGE_FIELDS)?;
        Ok(start..end)
    }
}

/// A struct `RangeInclusive { start, end }`.
impl<'de, Idx: Deserialize<'de>> Deserialize<'de> for RangeInclusive<Idx> {
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (start, end) = deserialize_two_fields(
            deserializer,
            "RangeInclusive",
            "struct RangeInclusive",
            RANGE_FIELDS,
        )?;
        Ok(RangeInclusive::new(start, end))
    }
}
