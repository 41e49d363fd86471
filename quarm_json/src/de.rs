//! The parser: JSON text as a `quarm::Deserializer`.

use std::io;

use quarm::de::{self, DeserializeOwned, Visitor};

use crate::error::{Error, ErrorCode, Found, Result, DEPTH_LIMIT};
use crate::key::{KeyDeserializer, UnitOnly};
use crate::number_parse::{
    for_float_target, parse_f32_prefix, parse_number_prefix, NumberError, ParsedNumber,
};
use crate::read::{IoRead, Read, Reference, SliceRead};

/// Reads one JSON document from a source.
pub(crate) struct Deserializer<R> {
    read: R,
    /// Room for unescaped strings and for numbers that cross buffer refills.
    scratch: Vec<u8>,
    /// Number of arrays and objects currently open.
    depth: usize,
}

impl<'de> Deserializer<SliceRead<'de>> {
    pub(crate) fn from_str(text: &'de str) -> Self {
        Deserializer::new(SliceRead::from_str(text))
    }

    pub(crate) fn from_slice(bytes: &'de [u8]) -> Self {
        Deserializer::new(SliceRead::from_slice(bytes))
    }
}

impl<R: io::Read> Deserializer<IoRead<R>> {
    pub(crate) fn from_reader(reader: R) -> Self {
        Deserializer::new(IoRead::new(reader))
    }
}

/// Bits of a stack of open containers: one bit per level, set for objects.
/// The depth limit keeps it within 128 levels.
#[derive(Default)]
struct ContainerStack {
    bits: u128,
    len: usize,
}

impl ContainerStack {
    fn push(&mut self, is_object: bool) {
        self.bits = (self.bits << 1) | u128::from(is_object);
        self.len += 1;
    }

    fn pop(&mut self) {
        self.bits >>= 1;
        self.len -= 1;
    }

    fn top_is_object(&self) -> bool {
        self.bits & 1 == 1
    }
}

impl<'de, R: Read<'de>> Deserializer<R> {
    fn new(read: R) -> Self {
        Deserializer {
            read,
            scratch: Vec::new(),
            depth: 0,
        }
    }

    /// An error at the position of the next byte.
    fn error(&self, code: ErrorCode) -> Error {
        let position = self.read.position();
        Error::new(code, position.line, position.column)
    }

    /// Gives an error from a visitor or data type the current position.
    fn fix_position(&self, error: Error) -> Error {
        if error.line() != 0 {
            return error;
        }
        let position = self.read.position();
        error.with_position_if_missing(position.line, position.column)
    }

    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        self.read.peek()
    }

    /// Skips whitespace and returns the next byte without consuming it.
    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        loop {
            match self.peek()? {
                Some(b' ' | b'\n' | b'\t' | b'\r') => self.read.discard(),
                other => return Ok(other),
            }
        }
    }

    /// Checks that only whitespace follows the document.
    pub(crate) fn end(&mut self) -> Result<()> {
        match self.skip_whitespace()? {
            None => Ok(()),
            Some(byte) => Err(self.error(ErrorCode::TrailingCharacters(Found::Byte(byte)))),
        }
    }

    /// Consumes a literal whose first byte was peeked.
    fn parse_literal(&mut self, literal: &'static str) -> Result<()> {
        self.read.discard();
        for &expected in &literal.as_bytes()[1..] {
            let byte = self.peek()?;
            if byte != Some(expected) {
                return Err(self.error(ErrorCode::ExpectedLiteral(literal, Found::from_peek(byte))));
            }
            self.read.discard();
        }
        Ok(())
    }

    /// Reads a string whose opening quote was peeked.
    fn parse_str(&mut self) -> Result<Reference<'de, '_, str>> {
        self.read.discard();
        self.read.parse_str(&mut self.scratch)
    }

    /// Reads a number whose first byte was peeked.
    fn parse_number(&mut self) -> Result<ParsedNumber> {
        self.read_number_with(parse_number_prefix)
    }

    /// Reads the text of a number whose first byte was peeked and converts
    /// it with `convert`, positioning its errors.
    fn read_number_with<T>(
        &mut self,
        convert: impl FnOnce(&[u8]) -> std::result::Result<(T, usize), NumberError>,
    ) -> Result<T> {
        self.read.read_number(&mut self.scratch, convert)
    }

    /// Hands a number whose first byte was peeked to the visitor.
    fn visit_number_token<V: Visitor<'de>>(
        &mut self,
        visitor: V,
        convert: impl FnOnce(&[u8]) -> std::result::Result<(NumberToken, usize), NumberError>,
    ) -> Result<V::Value> {
        let result = match self.read_number_with(convert)? {
            NumberToken::Number(number) => visit_number(number, visitor),
            NumberToken::Signed(value) => visitor.visit_i128(value),
            NumberToken::Unsigned(value) => visitor.visit_u128(value),
            NumberToken::Single(value) => visitor.visit_f32(value),
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn enter_container(&mut self) -> Result<()> {
        if self.depth >= DEPTH_LIMIT {
            return Err(self.error(ErrorCode::DepthLimitExceeded));
        }
        self.depth += 1;
        Ok(())
    }

    fn leave_container(&mut self) {
        self.depth -= 1;
    }

    /// Reads an array whose `[` was peeked, handing it to the visitor.
    fn visit_array<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter_container()?;
        self.read.discard();
        let mut access = SeqAccess {
            de: self,
            first: true,
        };
        let value = visitor.visit_seq(&mut access);
        let nothing_read = access.first;
        self.leave_container();
        let value = value.map_err(|error| self.fix_position(error))?;
        self.end_array(nothing_read)?;
        Ok(value)
    }

    /// Consumes the `]` after the elements the visitor took.
    fn end_array(&mut self, nothing_read: bool) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b']') => {
                self.read.discard();
                Ok(())
            }
            Some(b',') => Err(self.error(ErrorCode::TrailingArrayElements)),
            Some(_) if nothing_read => Err(self.error(ErrorCode::TrailingArrayElements)),
            other => Err(self.error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other)))),
        }
    }

    /// Reads an object whose `{` was peeked, handing it to the visitor.
    fn visit_object<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter_container()?;
        self.read.discard();
        let mut access = MapAccess {
            de: self,
            first: true,
        };
        let value = visitor.visit_map(&mut access);
        let nothing_read = access.first;
        self.leave_container();
        let value = value.map_err(|error| self.fix_position(error))?;
        self.end_object(nothing_read)?;
        Ok(value)
    }

    /// Consumes the `}` after the entries the visitor took.
    fn end_object(&mut self, nothing_read: bool) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b'}') => {
                self.read.discard();
                Ok(())
            }
            Some(b',') => Err(self.error(ErrorCode::TrailingObjectEntries)),
            Some(_) if nothing_read => Err(self.error(ErrorCode::TrailingObjectEntries)),
            other => Err(self.error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other)))),
        }
    }

    /// Consumes `:` between a key and its value.
    fn parse_colon(&mut self) -> Result<()> {
        match self.skip_whitespace()? {
            Some(b':') => {
                self.read.discard();
                Ok(())
            }
            other => Err(self.error(ErrorCode::ExpectedColon(Found::from_peek(other)))),
        }
    }

    /// Reads a key (its `"` peeked) and hands it to `visit`.
    fn with_key<T>(
        &mut self,
        visit: impl FnOnce(KeyDeserializer<'de, '_>) -> Result<T>,
    ) -> Result<T> {
        let result = match self.parse_str()? {
            Reference::Borrowed(text) => visit(KeyDeserializer::Borrowed(text)),
            Reference::Copied(text) => visit(KeyDeserializer::Copied(text)),
        };
        result.map_err(|error| self.fix_position(error))
    }

    /// Checks and skips one value without building anything, iteratively
    /// so that nesting costs no stack.
    fn ignore_value(&mut self) -> Result<()> {
        let mut open = ContainerStack::default();
        'value: loop {
            match self.skip_whitespace()? {
                Some(b'n') => self.parse_literal("null")?,
                Some(b't') => self.parse_literal("true")?,
                Some(b'f') => self.parse_literal("false")?,
                Some(b'-' | b'0'..=b'9') => {
                    self.parse_number()?;
                }
                Some(b'"') => self.ignore_str()?,
                Some(b'[') => {
                    self.enter_container()?;
                    self.read.discard();
                    open.push(false);
                    if self.skip_whitespace()? != Some(b']') {
                        continue 'value;
                    }
                    self.read.discard();
                    open.pop();
                    self.leave_container();
                }
                Some(b'{') => {
                    self.enter_container()?;
                    self.read.discard();
                    open.push(true);
                    match self.skip_whitespace()? {
                        Some(b'}') => {
                            self.read.discard();
                            open.pop();
                            self.leave_container();
                        }
                        Some(b'"') => {
                            self.ignore_str()?;
                            self.parse_colon()?;
                            continue 'value;
                        }
                        other => {
                            return Err(self.error(ErrorCode::ExpectedKey(Found::from_peek(other))))
                        }
                    }
                }
                other => return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other)))),
            }
            // After a value: close containers until one continues.
            while open.len > 0 {
                let is_object = open.top_is_object();
                match self.skip_whitespace()? {
                    Some(b',') => {
                        self.read.discard();
                        let next = self.skip_whitespace()?;
                        if !is_object {
                            if next == Some(b']') {
                                return Err(self.error(ErrorCode::TrailingCommaInArray));
                            }
                            continue 'value;
                        }
                        match next {
                            Some(b'"') => {
                                self.ignore_str()?;
                                self.parse_colon()?;
                                continue 'value;
                            }
                            Some(b'}') => return Err(self.error(ErrorCode::TrailingCommaInObject)),
                            other => {
                                return Err(
                                    self.error(ErrorCode::ExpectedKey(Found::from_peek(other)))
                                )
                            }
                        }
                    }
                    Some(b']') if !is_object => {}
                    Some(b'}') if is_object => {}
                    other if is_object => {
                        return Err(self
                            .error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other))))
                    }
                    other => {
                        return Err(
                            self.error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other)))
                        )
                    }
                }
                self.read.discard();
                open.pop();
                self.leave_container();
            }
            return Ok(());
        }
    }

    /// Checks and skips a string whose `"` was peeked.
    fn ignore_str(&mut self) -> Result<()> {
        self.read.discard();
        self.read.ignore_str(&mut self.scratch)
    }
}

/// A number as the target type asked for it.
enum NumberToken {
    Number(ParsedNumber),
    Signed(i128),
    Unsigned(u128),
    Single(f32),
}

/// Converts an integer as `i128`/`u128` (so that values beyond 64 bits stay
/// exact), any other number as usual.
fn wide_integer(
    input: &[u8],
    signed: bool,
) -> std::result::Result<(NumberToken, usize), NumberError> {
    let (number, len) = parse_number_prefix(input)?;
    let text = &input[..len];
    if let (ParsedNumber::Float(_), true) = (number, is_integer_text(text)) {
        let text = std::str::from_utf8(text).unwrap_or("");
        let wide = if signed {
            text.parse::<i128>().ok().map(NumberToken::Signed)
        } else {
            text.parse::<u128>().ok().map(NumberToken::Unsigned)
        };
        if let Some(wide) = wide {
            return Ok((wide, len));
        }
    }
    Ok((NumberToken::Number(number), len))
}

/// Converts a number straight to `f32`, rounding once; 64-bit integers
/// other than `-0` go to the visitor as integers.
fn single_float(input: &[u8]) -> std::result::Result<(NumberToken, usize), NumberError> {
    match parse_number_prefix(input) {
        Ok((number @ ParsedNumber::PosInt(_), len)) => Ok((NumberToken::Number(number), len)),
        Ok((number @ ParsedNumber::NegInt(value), len)) if value != 0 => {
            Ok((NumberToken::Number(number), len))
        }
        Ok(_)
        | Err(NumberError {
            code: ErrorCode::NumberOutOfRange,
            ..
        }) => parse_f32_prefix(input).map(|(value, len)| (NumberToken::Single(value), len)),
        Err(error) => Err(error),
    }
}

/// Any number, with `-0` as negative zero.
fn double_float(input: &[u8]) -> std::result::Result<(NumberToken, usize), NumberError> {
    let (number, len) = parse_number_prefix(input)?;
    Ok((NumberToken::Number(for_float_target(number)), len))
}

fn is_integer_text(text: &[u8]) -> bool {
    !text.iter().any(|&b| matches!(b, b'.' | b'e' | b'E'))
}

fn visit_number<'de, V: Visitor<'de>>(number: ParsedNumber, visitor: V) -> Result<V::Value> {
    match number {
        ParsedNumber::PosInt(value) => visitor.visit_u64(value),
        ParsedNumber::NegInt(value) => visitor.visit_i64(value),
        ParsedNumber::Float(value) => visitor.visit_f64(value),
    }
}

impl<'de, R: Read<'de>> de::Deserializer<'de> for &mut Deserializer<R> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let result = match self.skip_whitespace()? {
            Some(b'"') => match self.parse_str()? {
                Reference::Borrowed(text) => visitor.visit_borrowed_str(text),
                Reference::Copied(text) => visitor.visit_str(text),
            },
            Some(b'-' | b'0'..=b'9') => {
                let number = self.parse_number()?;
                visit_number(number, visitor)
            }
            Some(b'[') => return self.visit_array(visitor),
            Some(b'{') => return self.visit_object(visitor),
            Some(b'n') => {
                self.parse_literal("null")?;
                visitor.visit_unit()
            }
            Some(b't') => {
                self.parse_literal("true")?;
                visitor.visit_bool(true)
            }
            Some(b'f') => {
                self.parse_literal("false")?;
                visitor.visit_bool(false)
            }
            other => return Err(self.error(ErrorCode::ExpectedValue(Found::from_peek(other)))),
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_i128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                self.visit_number_token(visitor, |run| wide_integer(run, true))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_u128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                self.visit_number_token(visitor, |run| wide_integer(run, false))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => self.visit_number_token(visitor, single_float),
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_f64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'-' | b'0'..=b'9') => self.visit_number_token(visitor, double_float),
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_bytes<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        if self.skip_whitespace()? != Some(b'"') {
            return self.deserialize_any(visitor);
        }
        let result = match self.parse_str()? {
            Reference::Borrowed(text) => visitor.visit_borrowed_bytes(text.as_bytes()),
            Reference::Copied(text) => visitor.visit_bytes(text.as_bytes()),
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_byte_buf<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_bytes(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let result = if self.skip_whitespace()? == Some(b'n') {
            self.parse_literal("null")?;
            visitor.visit_none()
        } else {
            visitor.visit_some(&mut *self)
        };
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        let result = visitor.visit_newtype_struct(&mut *self);
        result.map_err(|error| self.fix_position(error))
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        self.deserialize_any(visitor)
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value> {
        self.deserialize_any(visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        self.deserialize_any(visitor)
    }

    /// A unit variant as `"Name"`, any other variant as `{"Name": content}`.
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        match self.skip_whitespace()? {
            Some(b'"') => {
                let result = visitor.visit_enum(UnitVariantAccess { de: &mut *self });
                result.map_err(|error| self.fix_position(error))
            }
            Some(b'{') => {
                self.enter_container()?;
                self.read.discard();
                let key = self.skip_whitespace()?;
                if key != Some(b'"') {
                    return Err(self.error(ErrorCode::ExpectedKey(Found::from_peek(key))));
                }
                let result = visitor.visit_enum(VariantAccess { de: &mut *self });
                self.leave_container();
                let value = result.map_err(|error| self.fix_position(error))?;
                match self.skip_whitespace()? {
                    Some(b'}') => {
                        self.read.discard();
                        Ok(value)
                    }
                    other => Err(self.error(ErrorCode::ExpectedEnumEnd(Found::from_peek(other)))),
                }
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.ignore_value()?;
        visitor.visit_unit()
    }

    forward_to_deserialize_any! {
        deserialize_bool deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
        deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64 deserialize_char
        deserialize_str deserialize_string deserialize_unit
        deserialize_seq deserialize_map deserialize_identifier
    }
}

/// The elements of an array.
struct SeqAccess<'a, R> {
    de: &'a mut Deserializer<R>,
    /// No element has been read yet.
    first: bool,
}

impl<'de, 'a, R: Read<'de>> de::SeqAccess<'de> for SeqAccess<'a, R> {
    type Error = Error;

    fn next_element_seed<T>(&mut self, seed: T) -> Result<Option<T::Value>>
    where
        T: de::DeserializeSeed<'de>,
    {
        match self.de.skip_whitespace()? {
            Some(b']') => return Ok(None),
            Some(b',') if !self.first => {
                self.de.read.discard();
                if self.de.skip_whitespace()? == Some(b']') {
                    return Err(self.de.error(ErrorCode::TrailingCommaInArray));
                }
            }
            _ if self.first => {}
            other => {
                return Err(self
                    .de
                    .error(ErrorCode::ExpectedArrayCommaOrEnd(Found::from_peek(other))))
            }
        }
        self.first = false;
        seed.deserialize(&mut *self.de).map(Some)
    }
}

/// The entries of an object.
struct MapAccess<'a, R> {
    de: &'a mut Deserializer<R>,
    /// No entry has been read yet.
    first: bool,
}

impl<'de, 'a, R: Read<'de>> de::MapAccess<'de> for MapAccess<'a, R> {
    type Error = Error;

    fn next_key_seed<K>(&mut self, seed: K) -> Result<Option<K::Value>>
    where
        K: de::DeserializeSeed<'de>,
    {
        let next = match self.de.skip_whitespace()? {
            Some(b'}') => return Ok(None),
            Some(b',') if !self.first => {
                self.de.read.discard();
                match self.de.skip_whitespace()? {
                    Some(b'}') => return Err(self.de.error(ErrorCode::TrailingCommaInObject)),
                    next => next,
                }
            }
            next if self.first => next,
            other => {
                return Err(self
                    .de
                    .error(ErrorCode::ExpectedObjectCommaOrEnd(Found::from_peek(other))))
            }
        };
        if next != Some(b'"') {
            return Err(self
                .de
                .error(ErrorCode::ExpectedKey(Found::from_peek(next))));
        }
        self.first = false;
        self.de.with_key(|key| seed.deserialize(key)).map(Some)
    }

    fn next_value_seed<V>(&mut self, seed: V) -> Result<V::Value>
    where
        V: de::DeserializeSeed<'de>,
    {
        self.de.parse_colon()?;
        seed.deserialize(&mut *self.de)
    }
}

/// An enum written as a bare string: a unit variant.
struct UnitVariantAccess<'a, R> {
    de: &'a mut Deserializer<R>,
}

impl<'de, 'a, R: Read<'de>> de::EnumAccess<'de> for UnitVariantAccess<'a, R> {
    type Error = Error;
    type Variant = UnitOnly;

    fn variant_seed<S>(self, seed: S) -> Result<(S::Value, UnitOnly)>
    where
        S: de::DeserializeSeed<'de>,
    {
        let variant = self.de.with_key(|key| seed.deserialize(key))?;
        Ok((variant, UnitOnly))
    }
}

/// An enum written as `{"Name": content}`, positioned at the key.
struct VariantAccess<'a, R> {
    de: &'a mut Deserializer<R>,
}

impl<'de, 'a, R: Read<'de>> de::EnumAccess<'de> for VariantAccess<'a, R> {
    type Error = Error;
    type Variant = Self;

    fn variant_seed<S>(self, seed: S) -> Result<(S::Value, Self)>
    where
        S: de::DeserializeSeed<'de>,
    {
        let variant = self.de.with_key(|key| seed.deserialize(key))?;
        self.de.parse_colon()?;
        Ok((variant, self))
    }
}

impl<'de, 'a, R: Read<'de>> de::VariantAccess<'de> for VariantAccess<'a, R> {
    type Error = Error;

    fn unit_variant(self) -> Result<()> {
        de::Deserialize::deserialize(self.de)
    }

    fn newtype_variant_seed<T>(self, seed: T) -> Result<T::Value>
    where
        T: de::DeserializeSeed<'de>,
    {
        seed.deserialize(self.de)
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        de::Deserializer::deserialize_seq(self.de, visitor)
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        de::Deserializer::deserialize_struct(self.de, "", fields, visitor)
    }
}

fn from_source<'de, R, T>(mut de: Deserializer<R>) -> Result<T>
where
    R: Read<'de>,
    T: de::Deserialize<'de>,
{
    let value = T::deserialize(&mut de)?;
    de.end()?;
    Ok(value)
}

/// Reads a `T` from JSON text. Strings without escapes are lent from
/// `text`, so `T` may hold `&'a str`.
pub fn from_str<'a, T: de::Deserialize<'a>>(text: &'a str) -> Result<T> {
    from_source(Deserializer::from_str(text))
}

/// Reads a `T` from JSON bytes, which must be UTF-8. Strings without
/// escapes are lent from `bytes`, so `T` may hold `&'a str`.
pub fn from_slice<'a, T: de::Deserialize<'a>>(bytes: &'a [u8]) -> Result<T> {
    from_source(Deserializer::from_slice(bytes))
}

/// Reads a `T` from a reader through a buffer of its own (wrapping the
/// reader in a `BufReader` gains nothing). Reads to the end of the input,
/// which must hold nothing but whitespace after the value.
pub fn from_reader<R: io::Read, T: DeserializeOwned>(reader: R) -> Result<T> {
    from_source(Deserializer::from_reader(reader))
}
