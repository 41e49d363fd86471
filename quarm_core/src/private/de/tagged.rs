//! Visitors and seeds for internally, adjacently and untagged enums.

use alloc::vec::Vec;
use core::fmt;
use core::marker::PhantomData;

use super::content::{Content, ContentSeed};
use crate::de::value::{
    BorrowedStrDeserializer, BytesDeserializer, StrDeserializer, U64Deserializer,
};
use crate::de::{
    Deserialize, DeserializeSeed, Deserializer, EnumAccess, Error, IgnoredAny, MapAccess,
    SeqAccess, VariantAccess, Visitor,
};

/// Splits an internally tagged value into its tag and the rest.
///
/// From a map, the entry whose key is the tag name (wherever it stands)
/// gives the tag, read as `T`; all other entries are buffered, in order, as
/// a `Content::Map`. From a sequence, the first element is the tag and the
/// others are buffered as a `Content::Seq`. A missing tag is the error
/// "missing field `{tag}`", a repeated one "duplicate field `{tag}`".
pub struct TaggedContentVisitor<T> {
    tag_name: &'static str,
    expecting: &'static str,
    marker: PhantomData<T>,
}

impl<T> TaggedContentVisitor<T> {
    /// A visitor for the tag `name`; `expecting` completes "expected ..." in
    /// messages.
    pub fn new(name: &'static str, expecting: &'static str) -> Self {
        TaggedContentVisitor {
            tag_name: name,
            expecting,
            marker: PhantomData,
        }
    }
}

impl<'de, T: Deserialize<'de>> Visitor<'de> for TaggedContentVisitor<T> {
    type Value = (T, Content<'de>);

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(self.expecting)
    }

    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<Self::Value, S::Error> {
        let tag = match seq.next_element()? {
            Some(tag) => tag,
            None => return Err(S::Error::missing_field(self.tag_name)),
        };
        let mut rest = Vec::new();
        while let Some(element) = seq.next_element_seed(ContentSeed { depth: 1 })? {
            rest.push(element);
        }
        Ok((tag, Content::Seq(rest)))
    }

    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<Self::Value, M::Error> {
        let mut tag = None;
        let mut rest = Vec::new();
        while let Some(key) = map.next_key_seed(TagOrContentSeed {
            tag_name: self.tag_name,
        })? {
            match key {
                TagOrContent::Tag => {
                    if tag.is_some() {
                        return Err(M::Error::duplicate_field(self.tag_name));
                    }
                    tag = Some(map.next_value()?);
                }
                TagOrContent::Content(key) => {
                    let value = map.next_value_seed(ContentSeed { depth: 1 })?;
                    rest.push((key, value));
                }
            }
        }
        match tag {
            Some(tag) => Ok((tag, Content::Map(rest))),
            None => Err(M::Error::missing_field(self.tag_name)),
        }
    }
}

/// A map key that is either the tag name or some other key, buffered.
enum TagOrContent<'de> {
    Tag,
    Content(Content<'de>),
}

#[derive(Copy, Clone)]
struct TagOrContentSeed {
    tag_name: &'static str,
}

impl<'de> DeserializeSeed<'de> for TagOrContentSeed {
    type Value = TagOrContent<'de>;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        let key = ContentSeed { depth: 1 }.deserialize(deserializer)?;
        if key.as_str() == Some(self.tag_name) {
            Ok(TagOrContent::Tag)
        } else {
            Ok(TagOrContent::Content(key))
        }
    }
}

/// Accepts what an internally tagged unit variant leaves after its tag: the
/// unit value, or a map or sequence whose entries are ignored.
pub struct InternallyTaggedUnitVisitor<'a> {
    type_name: &'a str,
    variant_name: &'a str,
}

impl<'a> InternallyTaggedUnitVisitor<'a> {
    /// A visitor for the variant `variant_name` of the enum `type_name`.
    pub fn new(type_name: &'a str, variant_name: &'a str) -> Self {
        InternallyTaggedUnitVisitor {
            type_name,
            variant_name,
        }
    }
}

impl<'de> Visitor<'de> for InternallyTaggedUnitVisitor<'_> {
    type Value = ();

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(
            formatter,
            "unit variant {}::{}",
            self.type_name, self.variant_name
        )
    }

    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }

    fn visit_seq<S: SeqAccess<'de>>(self, mut seq: S) -> Result<(), S::Error> {
        while seq.next_element::<IgnoredAny>()?.is_some() {}
        Ok(())
    }

    fn visit_map<M: MapAccess<'de>>(self, mut map: M) -> Result<(), M::Error> {
        while map.next_entry::<IgnoredAny, IgnoredAny>()?.is_some() {}
        Ok(())
    }
}

/// Accepts the unit value (or an absent option) for a unit variant of an
/// untagged enum.
pub struct UntaggedUnitVisitor<'a> {
    type_name: &'a str,
    variant_name: &'a str,
}

impl<'a> UntaggedUnitVisitor<'a> {
    /// A visitor for the variant `variant_name` of the enum `type_name`.
    pub fn new(type_name: &'a str, variant_name: &'a str) -> Self {
        UntaggedUnitVisitor {
            type_name,
            variant_name,
        }
    }
}

impl<'de> Visitor<'de> for UntaggedUnitVisitor<'_> {
    type Value = ();

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(
            formatter,
            "unit variant {}::{}",
            self.type_name, self.variant_name
        )
    }

    fn visit_unit<E: Error>(self) -> Result<(), E> {
        Ok(())
    }

    fn visit_none<E: Error>(self) -> Result<(), E> {
        Ok(())
    }
}

/// A key of an adjacently tagged enum that denies unknown keys: the tag or
/// the content.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum TagOrContentField {
    /// The tag key.
    Tag,
    /// The content key.
    Content,
}

/// Reads a [`TagOrContentField`]; any other key is an error naming both.
pub struct TagOrContentFieldVisitor {
    /// The tag name.
    pub tag: &'static str,
    /// The content name.
    pub content: &'static str,
}

impl<'de> DeserializeSeed<'de> for TagOrContentFieldVisitor {
    type Value = TagOrContentField;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl<'de> Visitor<'de> for TagOrContentFieldVisitor {
    type Value = TagOrContentField;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "{:?} or {:?}", self.tag, self.content)
    }

    fn visit_u64<E: Error>(self, index: u64) -> Result<Self::Value, E> {
        match index {
            0 => Ok(TagOrContentField::Tag),
            1 => Ok(TagOrContentField::Content),
            _ => Err(E::invalid_value(
                crate::de::Unexpected::Unsigned(index),
                &self,
            )),
        }
    }

    fn visit_str<E: Error>(self, field: &str) -> Result<Self::Value, E> {
        if field == self.tag {
            Ok(TagOrContentField::Tag)
        } else if field == self.content {
            Ok(TagOrContentField::Content)
        } else {
            Err(E::custom(format_args!(
                "unknown field `{}`, expected `{}` or `{}`",
                field, self.tag, self.content
            )))
        }
    }

    fn visit_bytes<E: Error>(self, field: &[u8]) -> Result<Self::Value, E> {
        if field == self.tag.as_bytes() {
            Ok(TagOrContentField::Tag)
        } else if field == self.content.as_bytes() {
            Ok(TagOrContentField::Content)
        } else {
            self.visit_str(&alloc::string::String::from_utf8_lossy(field))
        }
    }
}

/// A key of an adjacently tagged enum that skips unknown keys: the tag, the
/// content, or another key.
#[derive(Copy, Clone, Debug, PartialEq, Eq)]
pub enum TagContentOtherField {
    /// The tag key.
    Tag,
    /// The content key.
    Content,
    /// Any other key.
    Other,
}

/// Reads a [`TagContentOtherField`].
pub struct TagContentOtherFieldVisitor {
    /// The tag name.
    pub tag: &'static str,
    /// The content name.
    pub content: &'static str,
}

impl<'de> DeserializeSeed<'de> for TagContentOtherFieldVisitor {
    type Value = TagContentOtherField;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<Self::Value, D::Error> {
        deserializer.deserialize_identifier(self)
    }
}

impl<'de> Visitor<'de> for TagContentOtherFieldVisitor {
    type Value = TagContentOtherField;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(
            formatter,
            "{:?}, {:?}, or other ignored fields",
            self.tag, self.content
        )
    }

    fn visit_u64<E: Error>(self, index: u64) -> Result<Self::Value, E> {
        Ok(match index {
            0 => TagContentOtherField::Tag,
            1 => TagContentOtherField::Content,
            _ => TagContentOtherField::Other,
        })
    }

    fn visit_str<E: Error>(self, field: &str) -> Result<Self::Value, E> {
        self.visit_bytes(field.as_bytes())
    }

    fn visit_bytes<E: Error>(self, field: &[u8]) -> Result<Self::Value, E> {
        Ok(if field == self.tag.as_bytes() {
            TagContentOtherField::Tag
        } else if field == self.content.as_bytes() {
            TagContentOtherField::Content
        } else {
            TagContentOtherField::Other
        })
    }

    fn visit_bool<E: Error>(self, _: bool) -> Result<Self::Value, E> {
        Ok(TagContentOtherField::Other)
    }

    fn visit_i64<E: Error>(self, _: i64) -> Result<Self::Value, E> {
        Ok(TagContentOtherField::Other)
    }

    fn visit_f64<E: Error>(self, _: f64) -> Result<Self::Value, E> {
        Ok(TagContentOtherField::Other)
    }

    fn visit_unit<E: Error>(self) -> Result<Self::Value, E> {
        Ok(TagContentOtherField::Other)
    }
}

/// Reads the tag value of an adjacently tagged enum: a unit variant of the
/// enum `enum_name`, identified as `F` (the generated variant identifier).
pub struct AdjacentlyTaggedEnumVariantSeed<F> {
    /// The enum's own name, for messages.
    pub enum_name: &'static str,
    /// The names of the enum's variants.
    pub variants: &'static [&'static str],
    /// The variant identifier type.
    pub fields_enum: PhantomData<F>,
}

impl<'de, F: Deserialize<'de>> DeserializeSeed<'de> for AdjacentlyTaggedEnumVariantSeed<F> {
    type Value = F;

    fn deserialize<D: Deserializer<'de>>(self, deserializer: D) -> Result<F, D::Error> {
        deserializer.deserialize_enum(self.enum_name, self.variants, self)
    }
}

impl<'de, F: Deserialize<'de>> Visitor<'de> for AdjacentlyTaggedEnumVariantSeed<F> {
    type Value = F;

    fn expecting(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        write!(formatter, "variant of enum {}", self.enum_name)
    }

    fn visit_enum<A: EnumAccess<'de>>(self, data: A) -> Result<F, A::Error> {
        let (variant, access) = data.variant()?;
        access.unit_variant()?;
        Ok(variant)
    }

    // Formats that write a unit variant as its bare name or index may hand
    // that over directly instead of as an enum.

    fn visit_str<E: Error>(self, v: &str) -> Result<F, E> {
        F::deserialize(StrDeserializer::new(v))
    }

    fn visit_borrowed_str<E: Error>(self, v: &'de str) -> Result<F, E> {
        F::deserialize(BorrowedStrDeserializer::new(v))
    }

    fn visit_bytes<E: Error>(self, v: &[u8]) -> Result<F, E> {
        F::deserialize(BytesDeserializer::new(v))
    }

    fn visit_u64<E: Error>(self, v: u64) -> Result<F, E> {
        F::deserialize(U64Deserializer::new(v))
    }
}
