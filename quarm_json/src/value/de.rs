//! `Value` as `Deserialize`, and `Value` / `&Value` as `Deserializer`
//! (`from_value`).

use std::fmt;

use quarm::de::{self, DeserializeOwned, DeserializeSeed, IntoDeserializer, Visitor};

use crate::error::{Error, ErrorCode, Result};
use crate::key::{KeyDeserializer, UnitOnly};
use crate::value::deep::check_depth;
use crate::value::map::Entry;
use crate::value::{Map, Number, Value};

impl<'de> de::Deserialize<'de> for Value {
    fn deserialize<D: de::Deserializer<'de>>(
        deserializer: D,
    ) -> std::result::Result<Value, D::Error> {
        // JSON's own deserializer builds the value without the visitor.
        let mut slot: Option<Value> = None;
        match deserializer.__private_build_document(&mut slot) {
            Ok(Ok(())) => slot.ok_or_else(|| de::Error::custom("no value was built")),
            Ok(Err(error)) => Err(error),
            Err(deserializer) => deserializer.deserialize_any(ValueVisitor),
        }
    }
}

impl<'de> de::Deserialize<'de> for Map {
    fn deserialize<D: de::Deserializer<'de>>(
        deserializer: D,
    ) -> std::result::Result<Map, D::Error> {
        deserializer.deserialize_map(MapVisitor)
    }
}

/// Builds a `Value` from whatever the input holds.
pub(crate) struct ValueVisitor;

impl<'de> Visitor<'de> for ValueVisitor {
    type Value = Value;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("any JSON value")
    }

    fn visit_bool<E: de::Error>(self, value: bool) -> std::result::Result<Value, E> {
        Ok(Value::Bool(value))
    }

    fn visit_i64<E: de::Error>(self, value: i64) -> std::result::Result<Value, E> {
        Ok(Value::from(value))
    }

    fn visit_u64<E: de::Error>(self, value: u64) -> std::result::Result<Value, E> {
        Ok(Value::from(value))
    }

    /// Beyond 64 bits an integer becomes the nearest float.
    fn visit_i128<E: de::Error>(self, value: i128) -> std::result::Result<Value, E> {
        match i64::try_from(value) {
            Ok(narrow) => Ok(Value::from(narrow)),
            Err(_) => match u64::try_from(value) {
                Ok(unsigned) => Ok(Value::from(unsigned)),
                Err(_) => Ok(Value::from(value as f64)),
            },
        }
    }

    /// Beyond 64 bits an integer becomes the nearest float.
    fn visit_u128<E: de::Error>(self, value: u128) -> std::result::Result<Value, E> {
        match u64::try_from(value) {
            Ok(narrow) => Ok(Value::from(narrow)),
            Err(_) => Ok(Value::from(value as f64)),
        }
    }

    /// A finite float as a number; NaN and infinities as `null`, as the
    /// writer prints them.
    fn visit_f64<E: de::Error>(self, value: f64) -> std::result::Result<Value, E> {
        Ok(Value::from(value))
    }

    fn visit_str<E: de::Error>(self, value: &str) -> std::result::Result<Value, E> {
        Ok(Value::String(value.to_owned()))
    }

    fn visit_string<E: de::Error>(self, value: String) -> std::result::Result<Value, E> {
        Ok(Value::String(value))
    }

    /// Bytes as an array of numbers, as the writer prints them.
    fn visit_bytes<E: de::Error>(self, value: &[u8]) -> std::result::Result<Value, E> {
        Ok(value.iter().copied().collect())
    }

    fn visit_none<E: de::Error>(self) -> std::result::Result<Value, E> {
        Ok(Value::Null)
    }

    fn visit_some<D: de::Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> std::result::Result<Value, D::Error> {
        de::Deserialize::deserialize(deserializer)
    }

    fn visit_unit<E: de::Error>(self) -> std::result::Result<Value, E> {
        Ok(Value::Null)
    }

    fn visit_newtype_struct<D: de::Deserializer<'de>>(
        self,
        deserializer: D,
    ) -> std::result::Result<Value, D::Error> {
        de::Deserialize::deserialize(deserializer)
    }

    fn visit_seq<A: de::SeqAccess<'de>>(self, mut seq: A) -> std::result::Result<Value, A::Error> {
        let mut elements = Vec::with_capacity(seq.size_hint().unwrap_or(0).min(4096));
        while let Some(element) = seq.next_element()? {
            elements.push(element);
        }
        Ok(Value::Array(elements))
    }

    fn visit_map<A: de::MapAccess<'de>>(self, map: A) -> std::result::Result<Value, A::Error> {
        MapVisitor.visit_map(map).map(Value::Object)
    }
}

/// Builds a `Map`; of duplicate keys the last wins.
struct MapVisitor;

impl<'de> Visitor<'de> for MapVisitor {
    type Value = Map;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("a JSON object")
    }

    fn visit_map<A: de::MapAccess<'de>>(self, mut access: A) -> std::result::Result<Map, A::Error> {
        let mut map = Map::new();
        while let Some((key, value)) = access.next_entry::<String, Value>()? {
            // The entry, not `insert`: no replaced value comes back to drop.
            match map.entry(key) {
                Entry::Vacant(entry) => {
                    entry.insert(value);
                }
                Entry::Occupied(mut entry) => *entry.get_mut() = value,
            }
        }
        Ok(map)
    }
}

/// Converts a `Value` into any type that can be deserialized. A value with
/// arrays and objects nested deeper than the parser allows (128 levels) is
/// an error.
///
/// ```
/// use quarm::Deserialize;
/// use quarm_json::json;
///
/// #[derive(Deserialize, Debug, PartialEq)]
/// struct User {
///     id: u32,
///     tags: Vec<String>,
/// }
///
/// let value = json!({ "id": 7, "tags": ["admin"] });
/// let user: User = quarm_json::from_value(value).unwrap();
/// assert_eq!(user, User { id: 7, tags: vec!["admin".to_string()] });
///
/// let error = quarm_json::from_value::<User>(json!({ "id": -1, "tags": [] })).unwrap_err();
/// assert!(error.to_string().starts_with("invalid value: integer `-1`, expected u32"), "{error}");
/// ```
pub fn from_value<T: DeserializeOwned>(value: Value) -> Result<T> {
    check_depth(&value)?;
    T::deserialize(value)
}

impl Value {
    /// The value for messages about unexpected input.
    fn unexpected(&self) -> de::Unexpected<'_> {
        match self {
            Value::Null => de::Unexpected::Unit,
            Value::Bool(value) => de::Unexpected::Bool(*value),
            Value::Number(number) => number.unexpected(),
            Value::String(text) => de::Unexpected::Str(text),
            Value::Array(_) => de::Unexpected::Seq,
            Value::Object(_) => de::Unexpected::Map,
        }
    }
}

fn visit_array<'de, V: Visitor<'de>>(elements: Vec<Value>, visitor: V) -> Result<V::Value> {
    let len = elements.len();
    let mut seq = SeqDeserializer {
        iter: elements.into_iter(),
    };
    let value = visitor.visit_seq(&mut seq)?;
    if seq.iter.len() == 0 {
        Ok(value)
    } else {
        Err(de::Error::invalid_length(len, &"fewer elements in array"))
    }
}

fn visit_object<'de, V: Visitor<'de>>(map: Map, visitor: V) -> Result<V::Value> {
    let len = map.len();
    let mut access = MapDeserializer {
        iter: map.into_iter(),
        value: None,
    };
    let value = visitor.visit_map(&mut access)?;
    if access.iter.len() == 0 {
        Ok(value)
    } else {
        Err(de::Error::invalid_length(len, &"fewer elements in map"))
    }
}

/// A finite float that rounds to infinity as `f32` is an error, as when
/// parsing text into `f32`.
fn check_f32_range(number: &Number) -> Result<()> {
    match number.as_f64() {
        Some(value) if number.is_f64() && value.is_finite() && (value as f32).is_infinite() => {
            Err(Error::without_position(ErrorCode::NumberOutOfRangeOfF32))
        }
        _ => Ok(()),
    }
}

impl<'de> de::Deserializer<'de> for Value {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::Null => visitor.visit_unit(),
            Value::Bool(value) => visitor.visit_bool(value),
            Value::Number(number) => number.visit(visitor),
            Value::String(text) => visitor.visit_string(text),
            Value::Array(elements) => visit_array(elements, visitor),
            Value::Object(map) => visit_object(map, visitor),
        }
    }

    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if let Value::Number(number) = &self {
            check_f32_range(number)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::Null => visitor.visit_none(),
            other => visitor.visit_some(other),
        }
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        let (variant, content) = match self {
            Value::String(variant) => (variant, None),
            Value::Object(map) if map.len() == 1 => match map.into_iter().next() {
                Some((variant, content)) => (variant, Some(content)),
                None => return Err(de::Error::invalid_length(0, &"an object with one entry")),
            },
            other => {
                return Err(de::Error::invalid_type(
                    other.unexpected(),
                    &"a string or an object with one entry",
                ));
            }
        };
        visitor.visit_enum(EnumDeserializer { variant, content })
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_bytes<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::String(text) => visitor.visit_byte_buf(text.into_bytes()),
            other => other.deserialize_any(visitor),
        }
    }

    fn deserialize_byte_buf<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_bytes(visitor)
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        drop(self);
        visitor.visit_unit()
    }

    forward_to_deserialize_any! {
        deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
        deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64
        deserialize_u128 deserialize_f64 deserialize_char deserialize_str
        deserialize_string deserialize_unit deserialize_seq deserialize_map
        deserialize_identifier deserialize_unit_struct deserialize_tuple
        deserialize_tuple_struct deserialize_struct
    }
}

impl<'de> IntoDeserializer<'de, Error> for Value {
    type Deserializer = Value;

    fn into_deserializer(self) -> Value {
        self
    }
}

struct SeqDeserializer {
    iter: std::vec::IntoIter<Value>,
}

impl<'de> de::SeqAccess<'de> for SeqDeserializer {
    type Error = Error;

    fn next_element_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>> {
        match self.iter.next() {
            Some(value) => seed.deserialize(value).map(Some),
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct MapDeserializer {
    iter: super::IntoIter,
    value: Option<Value>,
}

impl<'de> de::MapAccess<'de> for MapDeserializer {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>> {
        match self.iter.next() {
            Some((key, value)) => {
                self.value = Some(value);
                seed.deserialize(KeyDeserializer::Owned(key)).map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value> {
        match self.value.take() {
            Some(value) => seed.deserialize(value),
            None => Err(de::Error::custom(
                "next_value_seed called before next_key_seed",
            )),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

/// An enum from a string (unit variant) or a one-entry object.
struct EnumDeserializer {
    variant: String,
    content: Option<Value>,
}

impl<'de> de::EnumAccess<'de> for EnumDeserializer {
    type Error = Error;
    type Variant = VariantDeserializer;

    fn variant_seed<S: DeserializeSeed<'de>>(
        self,
        seed: S,
    ) -> Result<(S::Value, VariantDeserializer)> {
        let variant = seed.deserialize(KeyDeserializer::Owned(self.variant))?;
        Ok((
            variant,
            VariantDeserializer {
                content: self.content,
            },
        ))
    }
}

struct VariantDeserializer {
    content: Option<Value>,
}

impl<'de> de::VariantAccess<'de> for VariantDeserializer {
    type Error = Error;

    fn unit_variant(self) -> Result<()> {
        match self.content {
            None | Some(Value::Null) => Ok(()),
            Some(other) => Err(de::Error::invalid_type(other.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value> {
        match self.content {
            Some(value) => seed.deserialize(value),
            None => de::VariantAccess::newtype_variant_seed(UnitOnly, seed),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, len: usize, visitor: V) -> Result<V::Value> {
        match self.content {
            Some(Value::Array(elements)) => visit_array(elements, visitor),
            Some(other) => Err(de::Error::invalid_type(
                other.unexpected(),
                &"tuple variant",
            )),
            None => de::VariantAccess::tuple_variant(UnitOnly, len, visitor),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        match self.content {
            Some(Value::Object(map)) => visit_object(map, visitor),
            Some(Value::Array(elements)) => visit_array(elements, visitor),
            Some(other) => Err(de::Error::invalid_type(
                other.unexpected(),
                &"struct variant",
            )),
            None => de::VariantAccess::struct_variant(UnitOnly, fields, visitor),
        }
    }
}

fn visit_array_ref<'de, V: Visitor<'de>>(elements: &'de [Value], visitor: V) -> Result<V::Value> {
    let mut seq = SeqRefDeserializer {
        iter: elements.iter(),
    };
    let value = visitor.visit_seq(&mut seq)?;
    if seq.iter.len() == 0 {
        Ok(value)
    } else {
        Err(de::Error::invalid_length(
            elements.len(),
            &"fewer elements in array",
        ))
    }
}

fn visit_object_ref<'de, V: Visitor<'de>>(map: &'de Map, visitor: V) -> Result<V::Value> {
    let mut access = MapRefDeserializer {
        iter: map.iter(),
        value: None,
    };
    let value = visitor.visit_map(&mut access)?;
    if access.iter.len() == 0 {
        Ok(value)
    } else {
        Err(de::Error::invalid_length(
            map.len(),
            &"fewer elements in map",
        ))
    }
}

/// A borrowed `Value` lends its strings (`&'de str` fields work).
impl<'de> de::Deserializer<'de> for &'de Value {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::Null => visitor.visit_unit(),
            Value::Bool(value) => visitor.visit_bool(*value),
            Value::Number(number) => number.visit(visitor),
            Value::String(text) => visitor.visit_borrowed_str(text),
            Value::Array(elements) => visit_array_ref(elements, visitor),
            Value::Object(map) => visit_object_ref(map, visitor),
        }
    }

    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if let Value::Number(number) = self {
            check_f32_range(number)?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::Null => visitor.visit_none(),
            other => visitor.visit_some(other),
        }
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        let (variant, content) = match self {
            Value::String(variant) => (variant.as_str(), None),
            Value::Object(map) if map.len() == 1 => match map.iter().next() {
                Some((variant, content)) => (variant.as_str(), Some(content)),
                None => return Err(de::Error::invalid_length(0, &"an object with one entry")),
            },
            other => {
                return Err(de::Error::invalid_type(
                    other.unexpected(),
                    &"a string or an object with one entry",
                ))
            }
        };
        visitor.visit_enum(EnumRefDeserializer { variant, content })
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_bytes<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self {
            Value::String(text) => visitor.visit_borrowed_bytes(text.as_bytes()),
            other => other.deserialize_any(visitor),
        }
    }

    fn deserialize_byte_buf<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_bytes(visitor)
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        visitor.visit_unit()
    }

    forward_to_deserialize_any! {
        deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
        deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64
        deserialize_u128 deserialize_f64 deserialize_char deserialize_str
        deserialize_string deserialize_unit deserialize_seq deserialize_map
        deserialize_identifier deserialize_unit_struct deserialize_tuple
        deserialize_tuple_struct deserialize_struct
    }
}

struct SeqRefDeserializer<'de> {
    iter: std::slice::Iter<'de, Value>,
}

impl<'de> de::SeqAccess<'de> for SeqRefDeserializer<'de> {
    type Error = Error;

    fn next_element_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>> {
        match self.iter.next() {
            Some(value) => seed.deserialize(value).map(Some),
            None => Ok(None),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct MapRefDeserializer<'de> {
    iter: super::Iter<'de>,
    value: Option<&'de Value>,
}

impl<'de> de::MapAccess<'de> for MapRefDeserializer<'de> {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>> {
        match self.iter.next() {
            Some((key, value)) => {
                self.value = Some(value);
                seed.deserialize(KeyDeserializer::Borrowed(key)).map(Some)
            }
            None => Ok(None),
        }
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value> {
        match self.value.take() {
            Some(value) => seed.deserialize(value),
            None => Err(de::Error::custom(
                "next_value_seed called before next_key_seed",
            )),
        }
    }

    fn size_hint(&self) -> Option<usize> {
        Some(self.iter.len())
    }
}

struct EnumRefDeserializer<'de> {
    variant: &'de str,
    content: Option<&'de Value>,
}

impl<'de> de::EnumAccess<'de> for EnumRefDeserializer<'de> {
    type Error = Error;
    type Variant = VariantRefDeserializer<'de>;

    fn variant_seed<S: DeserializeSeed<'de>>(
        self,
        seed: S,
    ) -> Result<(S::Value, VariantRefDeserializer<'de>)> {
        let variant = seed.deserialize(KeyDeserializer::Borrowed(self.variant))?;
        Ok((
            variant,
            VariantRefDeserializer {
                content: self.content,
            },
        ))
    }
}

struct VariantRefDeserializer<'de> {
    content: Option<&'de Value>,
}

impl<'de> de::VariantAccess<'de> for VariantRefDeserializer<'de> {
    type Error = Error;

    fn unit_variant(self) -> Result<()> {
        match self.content {
            None | Some(Value::Null) => Ok(()),
            Some(other) => Err(de::Error::invalid_type(other.unexpected(), &"unit variant")),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value> {
        match self.content {
            Some(value) => seed.deserialize(value),
            None => de::VariantAccess::newtype_variant_seed(UnitOnly, seed),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, len: usize, visitor: V) -> Result<V::Value> {
        match self.content {
            Some(Value::Array(elements)) => visit_array_ref(elements, visitor),
            Some(other) => Err(de::Error::invalid_type(
                other.unexpected(),
                &"tuple variant",
            )),
            None => de::VariantAccess::tuple_variant(UnitOnly, len, visitor),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        match self.content {
            Some(Value::Object(map)) => visit_object_ref(map, visitor),
            Some(Value::Array(elements)) => visit_array_ref(elements, visitor),
            Some(other) => Err(de::Error::invalid_type(
                other.unexpected(),
                &"struct variant",
            )),
            None => de::VariantAccess::struct_variant(UnitOnly, fields, visitor),
        }
    }
}
