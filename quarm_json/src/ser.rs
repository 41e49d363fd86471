//! The writer: values of the data model as JSON text.

use std::fmt;
use std::io::{self, Write};

use quarm::ser::{self, Impossible, Serialize};

use crate::error::{Error, ErrorCode, Result, DEPTH_LIMIT};
use crate::escape::{self, write_escaped};
pub use crate::format::{CompactFormatter, Formatter, PrettyFormatter};
use crate::number::write::{
    format_f32, format_f64, format_i128, format_i64, format_u128, format_u64, FloatBuffer,
    INTEGER_BUFFER_SIZE,
};

/// Writes JSON to an `io::Write`, laid out by a [`Formatter`].
///
/// `to_string`, `to_vec` and `to_writer` cover the usual cases; use the
/// serializer directly to pick another formatter or keep the writer.
///
/// Like the parser, the serializer accepts arrays and objects (a variant's
/// `{"name": ...}` included) nested at most 128 deep; a deeper value is an
/// error ("recursion limit exceeded"), so that all it writes reads back.
pub struct Serializer<W, F = CompactFormatter> {
    writer: W,
    formatter: F,
    /// Arrays and objects open around the current value: past the parser's
    /// limit the serializer refuses, so that what it writes reads back.
    depth: usize,
}

impl<W: Write> Serializer<W> {
    /// Compact output without whitespace.
    pub fn new(writer: W) -> Self {
        Serializer::with_formatter(writer, CompactFormatter)
    }
}

impl<W: Write> Serializer<W, PrettyFormatter<'static>> {
    /// Pretty output, indented by two spaces.
    pub fn pretty(writer: W) -> Self {
        Serializer::with_formatter(writer, PrettyFormatter::new())
    }
}

impl<W: Write, F: Formatter> Serializer<W, F> {
    /// Output laid out by `formatter`.
    pub fn with_formatter(writer: W, formatter: F) -> Self {
        Serializer {
            writer,
            formatter,
            depth: 0,
        }
    }

    /// The writer, with everything written so far.
    pub fn into_inner(self) -> W {
        self.writer
    }

    fn write(&mut self, bytes: &[u8]) -> Result<()> {
        self.writer.write_all(bytes).map_err(Error::io)
    }

    fn write_string(&mut self, value: &str) -> Result<()> {
        escape::write_string(&mut self.writer, value).map_err(Error::io)
    }

    /// Writes `"`, then what `body` writes, then `"`.
    fn write_quoted(&mut self, body: impl FnOnce(&mut W) -> io::Result<()>) -> Result<()> {
        let writer = &mut self.writer;
        writer
            .write_all(b"\"")
            .and_then(|()| body(writer))
            .and_then(|()| writer.write_all(b"\""))
            .map_err(Error::io)
    }

    fn write_f64(&mut self, value: f64) -> Result<()> {
        if !value.is_finite() {
            return self.write(b"null");
        }
        let mut buffer = FloatBuffer::new();
        self.write(format_f64(value, &mut buffer))
    }

    fn write_f32(&mut self, value: f32) -> Result<()> {
        if !value.is_finite() {
            return self.write(b"null");
        }
        let mut buffer = FloatBuffer::new();
        self.write(format_f32(value, &mut buffer))
    }

    /// Counts one more open array or object; an error past the limit.
    fn enter(&mut self) -> Result<()> {
        if self.depth >= DEPTH_LIMIT {
            return Err(Error::without_position(ErrorCode::DepthLimitExceeded));
        }
        self.depth += 1;
        Ok(())
    }

    /// Opens `{"variant":` around the content of a non-unit variant.
    fn begin_variant(&mut self, variant: &str) -> Result<()> {
        self.enter()?;
        self.formatter
            .begin_object(&mut self.writer)
            .map_err(Error::io)?;
        self.formatter
            .begin_object_key(&mut self.writer, true)
            .map_err(Error::io)?;
        self.write_string(variant)?;
        self.formatter
            .begin_object_value(&mut self.writer)
            .map_err(Error::io)
    }

    /// Closes what `begin_variant` opened.
    fn end_variant(&mut self) -> Result<()> {
        self.depth -= 1;
        self.formatter
            .end_object_value(&mut self.writer)
            .map_err(Error::io)?;
        self.formatter
            .end_object(&mut self.writer)
            .map_err(Error::io)
    }

    fn begin_array(&mut self) -> Result<()> {
        self.enter()?;
        self.formatter
            .begin_array(&mut self.writer)
            .map_err(Error::io)
    }

    fn begin_object(&mut self) -> Result<()> {
        self.enter()?;
        self.formatter
            .begin_object(&mut self.writer)
            .map_err(Error::io)
    }
}

macro_rules! serialize_integer {
    ($($method:ident($type:ty) => $format:ident as $wide:ty,)*) => {$(
        fn $method(self, value: $type) -> Result<()> {
            let mut buffer = [0; INTEGER_BUFFER_SIZE];
            self.write($format(<$wide>::from(value), &mut buffer))
        }
    )*};
}

impl<'a, W: Write, F: Formatter> ser::Serializer for &'a mut Serializer<W, F> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Compound<'a, W, F>;
    type SerializeTuple = Compound<'a, W, F>;
    type SerializeTupleStruct = Compound<'a, W, F>;
    type SerializeTupleVariant = Compound<'a, W, F>;
    type SerializeMap = Compound<'a, W, F>;
    type SerializeStruct = Compound<'a, W, F>;
    type SerializeStructVariant = Compound<'a, W, F>;

    fn serialize_bool(self, value: bool) -> Result<()> {
        self.write(if value { b"true" } else { b"false" })
    }

    serialize_integer! {
        serialize_i8(i8) => format_i64 as i64,
        serialize_i16(i16) => format_i64 as i64,
        serialize_i32(i32) => format_i64 as i64,
        serialize_i64(i64) => format_i64 as i64,
        serialize_i128(i128) => format_i128 as i128,
        serialize_u8(u8) => format_u64 as u64,
        serialize_u16(u16) => format_u64 as u64,
        serialize_u32(u32) => format_u64 as u64,
        serialize_u64(u64) => format_u64 as u64,
        serialize_u128(u128) => format_u128 as u128,
    }

    fn serialize_f32(self, value: f32) -> Result<()> {
        self.write_f32(value)
    }

    fn serialize_f64(self, value: f64) -> Result<()> {
        self.write_f64(value)
    }

    fn serialize_char(self, value: char) -> Result<()> {
        self.write_string(value.encode_utf8(&mut [0; 4]))
    }

    fn serialize_str(self, value: &str) -> Result<()> {
        self.write_string(value)
    }

    fn serialize_bytes(self, value: &[u8]) -> Result<()> {
        let mut seq = ser::Serializer::serialize_seq(self, Some(value.len()))?;
        for byte in value {
            ser::SerializeSeq::serialize_element(&mut seq, byte)?;
        }
        ser::SerializeSeq::end(seq)
    }

    fn serialize_none(self) -> Result<()> {
        self.write(b"null")
    }

    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<()> {
        value.serialize(self)
    }

    fn serialize_unit(self) -> Result<()> {
        self.write(b"null")
    }

    fn serialize_unit_struct(self, _name: &'static str) -> Result<()> {
        self.write(b"null")
    }

    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<()> {
        self.write_string(variant)
    }

    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<()> {
        #[cfg(feature = "raw_value")]
        if name == crate::raw::TOKEN {
            return value.serialize(crate::raw::RawEmitter {
                writer: &mut self.writer,
            });
        }
        let _ = name;
        value.serialize(self)
    }

    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<()> {
        self.begin_variant(variant)?;
        value.serialize(&mut *self)?;
        self.end_variant()
    }

    fn serialize_seq(self, _len: Option<usize>) -> Result<Compound<'a, W, F>> {
        self.begin_array()?;
        Ok(Compound::new(self, false))
    }

    fn serialize_tuple(self, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_seq(Some(len))
    }

    fn serialize_tuple_struct(self, _name: &'static str, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_seq(Some(len))
    }

    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        _len: usize,
    ) -> Result<Compound<'a, W, F>> {
        self.begin_variant(variant)?;
        self.begin_array()?;
        Ok(Compound::new(self, true))
    }

    fn serialize_map(self, _len: Option<usize>) -> Result<Compound<'a, W, F>> {
        self.begin_object()?;
        Ok(Compound::new(self, false))
    }

    fn serialize_struct(self, _name: &'static str, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_map(Some(len))
    }

    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
        _len: usize,
    ) -> Result<Compound<'a, W, F>> {
        self.begin_variant(variant)?;
        self.begin_object()?;
        Ok(Compound::new(self, true))
    }

    /// Escapes the `Display` output as it is produced, without an
    /// intermediate `String`.
    fn collect_str<T: ?Sized + fmt::Display>(self, value: &T) -> Result<()> {
        let mut io_error = None;
        let written = self.write_quoted(|writer| {
            let mut escaper = EscapingWriter {
                writer,
                error: &mut io_error,
            };
            fmt::write(&mut escaper, format_args!("{}", value))
                .map_err(|_| io::Error::other("formatting failed"))
        });
        match io_error {
            Some(error) => Err(Error::io(error)),
            None => written,
        }
    }
}

/// A `fmt::Write` that escapes into an `io::Write`, keeping the I/O error.
struct EscapingWriter<'a, W> {
    writer: &'a mut W,
    error: &'a mut Option<io::Error>,
}

impl<W: Write> fmt::Write for EscapingWriter<'_, W> {
    fn write_str(&mut self, text: &str) -> fmt::Result {
        write_escaped(self.writer, text).map_err(|error| {
            *self.error = Some(error);
            fmt::Error
        })
    }
}

/// The serializer inside an array or object.
pub struct Compound<'a, W, F> {
    ser: &'a mut Serializer<W, F>,
    first: bool,
    /// The container is the content of a variant, `{"variant": ...}`,
    /// which `end` closes as well.
    in_variant: bool,
}

impl<'a, W: Write, F: Formatter> Compound<'a, W, F> {
    fn new(ser: &'a mut Serializer<W, F>, in_variant: bool) -> Self {
        Compound {
            ser,
            first: true,
            in_variant,
        }
    }

    fn element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        let ser = &mut *self.ser;
        ser.formatter
            .begin_array_value(&mut ser.writer, self.first)
            .map_err(Error::io)?;
        self.first = false;
        value.serialize(&mut *ser)?;
        ser.formatter
            .end_array_value(&mut ser.writer)
            .map_err(Error::io)
    }

    fn end_array(self) -> Result<()> {
        self.ser.depth -= 1;
        self.ser
            .formatter
            .end_array(&mut self.ser.writer)
            .map_err(Error::io)?;
        if self.in_variant {
            self.ser.end_variant()?;
        }
        Ok(())
    }

    fn key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<()> {
        let ser = &mut *self.ser;
        ser.formatter
            .begin_object_key(&mut ser.writer, self.first)
            .map_err(Error::io)?;
        self.first = false;
        key.serialize(MapKeySerializer { ser })
    }

    fn field_name(&mut self, name: &str) -> Result<()> {
        let ser = &mut *self.ser;
        ser.formatter
            .begin_object_key(&mut ser.writer, self.first)
            .map_err(Error::io)?;
        self.first = false;
        ser.write_string(name)
    }

    fn value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        let ser = &mut *self.ser;
        ser.formatter
            .begin_object_value(&mut ser.writer)
            .map_err(Error::io)?;
        value.serialize(&mut *ser)?;
        ser.formatter
            .end_object_value(&mut ser.writer)
            .map_err(Error::io)
    }

    fn end_object(self) -> Result<()> {
        self.ser.depth -= 1;
        self.ser
            .formatter
            .end_object(&mut self.ser.writer)
            .map_err(Error::io)?;
        if self.in_variant {
            self.ser.end_variant()?;
        }
        Ok(())
    }
}

impl<W: Write, F: Formatter> ser::SerializeSeq for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }

    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: Write, F: Formatter> ser::SerializeTuple for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }

    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: Write, F: Formatter> ser::SerializeTupleStruct for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }

    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: Write, F: Formatter> ser::SerializeTupleVariant for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }

    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: Write, F: Formatter> ser::SerializeMap for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<()> {
        self.key(key)
    }

    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.value(value)
    }

    fn end(self) -> Result<()> {
        self.end_object()
    }
}

impl<W: Write, F: Formatter> ser::SerializeStruct for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<()> {
        self.field_name(key)?;
        self.value(value)
    }

    fn end(self) -> Result<()> {
        self.end_object()
    }
}

impl<W: Write, F: Formatter> ser::SerializeStructVariant for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;

    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<()> {
        self.field_name(key)?;
        self.value(value)
    }

    fn end(self) -> Result<()> {
        self.end_object()
    }
}

/// Writes a map key: strings as they are, integers, floats, bools and
/// chars as strings of their JSON text; anything else is an error.
struct MapKeySerializer<'a, W, F> {
    ser: &'a mut Serializer<W, F>,
}

fn key_must_be_a_string() -> Error {
    Error::without_position(ErrorCode::KeyMustBeAString)
}

macro_rules! serialize_integer_key {
    ($($method:ident($type:ty) => $format:ident as $wide:ty,)*) => {$(
        fn $method(self, value: $type) -> Result<()> {
            let mut buffer = [0; INTEGER_BUFFER_SIZE];
            let digits = $format(<$wide>::from(value), &mut buffer);
            self.ser.write_quoted(|writer| writer.write_all(digits))
        }
    )*};
}

impl<'a, W: Write, F: Formatter> ser::Serializer for MapKeySerializer<'a, W, F> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Impossible<(), Error>;
    type SerializeTuple = Impossible<(), Error>;
    type SerializeTupleStruct = Impossible<(), Error>;
    type SerializeTupleVariant = Impossible<(), Error>;
    type SerializeMap = Impossible<(), Error>;
    type SerializeStruct = Impossible<(), Error>;
    type SerializeStructVariant = Impossible<(), Error>;

    fn serialize_bool(self, value: bool) -> Result<()> {
        self.ser.write_string(if value { "true" } else { "false" })
    }

    serialize_integer_key! {
        serialize_i8(i8) => format_i64 as i64,
        serialize_i16(i16) => format_i64 as i64,
        serialize_i32(i32) => format_i64 as i64,
        serialize_i64(i64) => format_i64 as i64,
        serialize_i128(i128) => format_i128 as i128,
        serialize_u8(u8) => format_u64 as u64,
        serialize_u16(u16) => format_u64 as u64,
        serialize_u32(u32) => format_u64 as u64,
        serialize_u64(u64) => format_u64 as u64,
        serialize_u128(u128) => format_u128 as u128,
    }

    fn serialize_f32(self, value: f32) -> Result<()> {
        if !value.is_finite() {
            return Err(Error::without_position(ErrorCode::FloatKeyMustBeFinite));
        }
        let mut buffer = FloatBuffer::new();
        let text = format_f32(value, &mut buffer);
        self.ser.write_quoted(|writer| writer.write_all(text))
    }

    fn serialize_f64(self, value: f64) -> Result<()> {
        if !value.is_finite() {
            return Err(Error::without_position(ErrorCode::FloatKeyMustBeFinite));
        }
        let mut buffer = FloatBuffer::new();
        let text = format_f64(value, &mut buffer);
        self.ser.write_quoted(|writer| writer.write_all(text))
    }

    fn serialize_char(self, value: char) -> Result<()> {
        self.ser.write_string(value.encode_utf8(&mut [0; 4]))
    }

    fn serialize_str(self, value: &str) -> Result<()> {
        self.ser.write_string(value)
    }

    fn serialize_bytes(self, _value: &[u8]) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_none(self) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_some<T: ?Sized + Serialize>(self, _value: &T) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_unit(self) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_unit_struct(self, _name: &'static str) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        variant: &'static str,
    ) -> Result<()> {
        self.ser.write_string(variant)
    }

    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<()> {
        value.serialize(self)
    }

    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _variant_index: u32,
        _variant: &'static str,
        _value: &T,
    ) -> Result<()> {
        Err(key_must_be_a_string())
    }

    fn serialize_seq(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_tuple(self, _len: usize) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_tuple_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_map(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_struct(self, _name: &'static str, _len: usize) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _variant_index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }

    fn collect_str<T: ?Sized + fmt::Display>(self, value: &T) -> Result<()> {
        ser::Serializer::collect_str(&mut *self.ser, value)
    }
}

/// Writes `value` as compact JSON into `writer`, through a buffer (wrapping
/// the writer in a `BufWriter` gains nothing).
///
/// ```
/// let mut out = Vec::new();
/// quarm_json::to_writer(&mut out, &vec![("a", 1)]).unwrap();
/// assert_eq!(out, br#"[["a",1]]"#);
/// ```
pub fn to_writer<W: Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut buffered = io::BufWriter::with_capacity(BUFFER_SIZE, writer);
    value.serialize(&mut Serializer::new(&mut buffered))?;
    buffered.flush().map_err(Error::io)
}

/// Writes `value` as pretty JSON into `writer`, through a buffer.
///
/// ```
/// use std::collections::BTreeMap;
///
/// let mut out = Vec::new();
/// let scores = BTreeMap::from([("ada", 3), ("bob", 1)]);
/// quarm_json::to_writer_pretty(&mut out, &scores).unwrap();
/// assert_eq!(String::from_utf8(out).unwrap(), "{\n  \"ada\": 3,\n  \"bob\": 1\n}");
/// ```
pub fn to_writer_pretty<W: Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut buffered = io::BufWriter::with_capacity(BUFFER_SIZE, writer);
    value.serialize(&mut Serializer::pretty(&mut buffered))?;
    buffered.flush().map_err(Error::io)
}

/// Capacity of the buffer of `to_writer`.
const BUFFER_SIZE: usize = 8 * 1024;

/// `value` as compact JSON bytes.
///
/// ```
/// assert_eq!(quarm_json::to_vec(&Some(true)).unwrap(), b"true");
/// assert_eq!(quarm_json::to_vec(&None::<bool>).unwrap(), b"null");
/// ```
pub fn to_vec<T: ?Sized + Serialize>(value: &T) -> Result<Vec<u8>> {
    let mut bytes = Vec::with_capacity(128);
    value.serialize(&mut Serializer::new(&mut bytes))?;
    Ok(bytes)
}

/// `value` as pretty JSON bytes.
///
/// ```
/// assert_eq!(quarm_json::to_vec_pretty(&[[1], [2]]).unwrap(), b"[\n  [\n    1\n  ],\n  [\n    2\n  ]\n]");
/// ```
pub fn to_vec_pretty<T: ?Sized + Serialize>(value: &T) -> Result<Vec<u8>> {
    let mut bytes = Vec::with_capacity(128);
    value.serialize(&mut Serializer::pretty(&mut bytes))?;
    Ok(bytes)
}

/// `value` as compact JSON text.
///
/// ```
/// use quarm::Serialize;
///
/// #[derive(Serialize)]
/// struct Point { x: i32, y: i32, label: Option<String> }
///
/// let point = Point { x: 1, y: -2, label: None };
/// assert_eq!(quarm_json::to_string(&point).unwrap(), r#"{"x":1,"y":-2,"label":null}"#);
/// assert_eq!(quarm_json::to_string_pretty(&[1, 2]).unwrap(), "[\n  1,\n  2\n]");
/// ```
pub fn to_string<T: ?Sized + Serialize>(value: &T) -> Result<String> {
    to_vec(value).and_then(into_string)
}

/// `value` as pretty JSON text, indented by two spaces.
///
/// ```
/// use quarm::Serialize;
///
/// #[derive(Serialize)]
/// struct Config {
///     name: &'static str,
///     ports: Vec<u16>,
/// }
///
/// let config = Config { name: "web", ports: vec![80, 443] };
/// let expected = "{\n  \"name\": \"web\",\n  \"ports\": [\n    80,\n    443\n  ]\n}";
/// assert_eq!(quarm_json::to_string_pretty(&config).unwrap(), expected);
/// ```
pub fn to_string_pretty<T: ?Sized + Serialize>(value: &T) -> Result<String> {
    to_vec_pretty(value).and_then(into_string)
}

/// The serializer writes only UTF-8 (strings come from `&str`, everything
/// else is ASCII), so this never fails.
fn into_string(bytes: Vec<u8>) -> Result<String> {
    String::from_utf8(bytes).map_err(|_| Error::message("serializer wrote invalid UTF-8"))
}
