//! The variant identifier of the enums implemented in this crate.

use core::fmt;

use crate::de::{DeserializeSeed, Deserializer, Error, Unexpected, Visitor};

/// Reads a variant identifier (name, name as bytes, or index) and yields
/// the variant's position in `names`.
#[derive(Copy, Clone)]
pub(crate) struct VariantName {
    names: &'static [&'static str],
}

impl VariantName {
    pub(crate) fn new(names: &'static [&'static str]) -> Self {
        VariantName { names }
    }
}

impl<'de> DeserializeSeed<'de> for VariantName {
    type Value = usize;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<usize, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl Visitor<'_> for VariantName {
    type Value = usize;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "variant index 0 <= i < {}", self.names.len())
    }

    fn visit_u64<E: Error>(self, v: u64) -> Result<usize, E> {
        match usize::try_from(v) {
            Ok(index) if index < self.names.len() => Ok(index),
            _ => Err(E::invalid_value(Unexpected::Unsigned(v), &self)),
        }
    }

    fn visit_str<E: Error>(self, v: &str) -> Result<usize, E> {
        match self.names.iter().position(|name| *name == v) {
            Some(index) => Ok(index),
            None => Err(E::unknown_variant(v, self.names)),
        }
    }

    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<usize, E> {
        match self.names.iter().position(|name| name.as_bytes() == v) {
            Some(index) => Ok(index),
            None => Err(E::unknown_variant(
                &alloc::string::String::from_utf8_lossy(v),
                self.names,
            )),
        }
    }
}
