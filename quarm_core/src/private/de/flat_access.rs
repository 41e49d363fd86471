//! `FlatMapAccess`: hands the buffered entries to the visitor of one
//! flattened field, without changing the buffer.

use alloc::vec::Vec;
use core::marker::PhantomData;

use super::content::Content;
use super::content_ref_de::ContentRefDeserializer;
use super::flat_buffer::{FlatEntries, Present};
use super::flat_value::UsedValue;
use crate::de::{DeserializeSeed, Error, MapAccess};

/// The entries still present in the buffer, or for a struct those whose
/// keys name one of its fields, in input order. The access only reads the
/// buffer and collects the positions of the entries whose values the
/// visitor used; the caller changes the buffer once the whole field was
/// read, so a field that fails (a flattened `Option` that becomes `None`)
/// leaves it as it was.
pub(super) struct FlatMapAccess<'a, 'b, 'de, E> {
    entries: Present<'a, 'de>,
    fields: Option<&'static [&'static str]>,
    pending: Option<(usize, &'a Content<'de>)>,
    used: &'b mut Vec<usize>,
    marker: PhantomData<E>,
}

impl<'a, 'b, 'de, E> FlatMapAccess<'a, 'b, 'de, E> {
    pub(super) fn new(
        entries: &'a FlatEntries<'de>,
        fields: Option<&'static [&'static str]>,
        used: &'b mut Vec<usize>,
    ) -> Self {
        FlatMapAccess {
            entries: entries.present(),
            fields,
            pending: None,
            used,
            marker: PhantomData,
        }
    }

    fn wants(fields: Option<&'static [&'static str]>, key: &Content<'de>) -> bool {
        match fields {
            None => true,
            Some(fields) => key.as_str().is_some_and(|key| fields.contains(&key)),
        }
    }
}

impl<'a, 'b, 'de, E: Error> MapAccess<'de> for FlatMapAccess<'a, 'b, 'de, E> {
    type Error = E;

    fn next_key_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>, E> {
        let fields = self.fields;
        let found = self.entries.find(|&(_, key, _)| Self::wants(fields, key));
        match found {
            Some((index, key, value)) => {
                self.pending = Some((index, value));
                seed.deserialize(ContentRefDeserializer::map_key(key))
                    .map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<T::Value, E> {
        let (index, content) = match self.pending.take() {
            Some(pending) => pending,
            None => return Err(E::custom("value is missing")),
        };
        let mut used = false;
        let value = seed.deserialize(UsedValue {
            content,
            used: &mut used,
            marker: PhantomData,
        })?;
        if used {
            self.used.push(index);
        }
        Ok(value)
    }
}
