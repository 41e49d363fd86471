//! A complete small data format: one data-model event per line.
//!
//! ```text
//! {            a map (structs, struct variants and maps), closed by `}`
//! s:name       a string; `\n` and `\\` are the only escapes
//! u:7          an unsigned integer      i:-7   a signed integer
//! f:1.5        a float                  c:x    a char
//! true         a bool (also `false`)    b:00ff bytes, as hex
//! [            a sequence (sequences, tuples, tuple structs), closed by `]`
//! none         `None`; `some` is followed by the value
//! unit         `()` and unit structs
//! ```
//!
//! Enums are written as JSON writes them: a unit variant as its name
//! (`s:Name`), any other variant as a map with one entry from the name to the
//! content. The format describes itself, so `deserialize_any` can read any
//! input, and every derived representation (internally tagged, untagged,
//! flatten) works through it.
//!
//! Run with `cargo run -p quarm --example lines`; `cargo test -p quarm
//! --example lines` runs its tests.

use std::fmt::{self, Display};

use quarm::de::{self, DeserializeSeed, EnumAccess, MapAccess, SeqAccess, VariantAccess, Visitor};
use quarm::ser::{self, Serialize};
use quarm::Deserialize;

// ---------------------------------------------------------------- errors

/// An error of the line format: a message and, for input, the line number.
#[derive(Debug, PartialEq)]
pub struct Error {
    message: String,
    line: usize,
}

impl Error {
    fn at(line: usize, message: impl Display) -> Error {
        Error {
            message: message.to_string(),
            line,
        }
    }
}

impl Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        if self.line == 0 {
            f.write_str(&self.message)
        } else {
            write!(f, "{} at line {}", self.message, self.line)
        }
    }
}

impl std::error::Error for Error {}

// Errors raised by `Serialize` and `Deserialize` implementations carry no
// position; the deserializer adds it (see `Deserializer::locate`).
impl ser::Error for Error {
    fn custom<T: Display>(message: T) -> Error {
        Error::at(0, message)
    }
}

impl de::Error for Error {
    fn custom<T: Display>(message: T) -> Error {
        Error::at(0, message)
    }
}

// ---------------------------------------------------------------- serializer

/// Writes a value in the line format.
pub fn to_string<T: Serialize + ?Sized>(value: &T) -> Result<String, Error> {
    let mut serializer = Serializer { out: String::new() };
    value.serialize(&mut serializer)?;
    Ok(serializer.out)
}

pub struct Serializer {
    out: String,
}

impl Serializer {
    fn line(&mut self, text: &str) {
        self.out.push_str(text);
        self.out.push('\n');
    }

    fn string(&mut self, text: &str) {
        self.out.push_str("s:");
        for c in text.chars() {
            match c {
                '\n' => self.out.push_str("\\n"),
                '\\' => self.out.push_str("\\\\"),
                c => self.out.push(c),
            }
        }
        self.out.push('\n');
    }
}

impl ser::Serializer for &mut Serializer {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Self;
    type SerializeTuple = Self;
    type SerializeTupleStruct = Self;
    type SerializeTupleVariant = Self;
    type SerializeMap = Self;
    type SerializeStruct = Self;
    type SerializeStructVariant = Self;

    fn serialize_bool(self, v: bool) -> Result<(), Error> {
        self.line(if v { "true" } else { "false" });
        Ok(())
    }
    fn serialize_i8(self, v: i8) -> Result<(), Error> {
        self.serialize_i64(v.into())
    }
    fn serialize_i16(self, v: i16) -> Result<(), Error> {
        self.serialize_i64(v.into())
    }
    fn serialize_i32(self, v: i32) -> Result<(), Error> {
        self.serialize_i64(v.into())
    }
    fn serialize_i64(self, v: i64) -> Result<(), Error> {
        self.line(&format!("i:{v}"));
        Ok(())
    }
    fn serialize_u8(self, v: u8) -> Result<(), Error> {
        self.serialize_u64(v.into())
    }
    fn serialize_u16(self, v: u16) -> Result<(), Error> {
        self.serialize_u64(v.into())
    }
    fn serialize_u32(self, v: u32) -> Result<(), Error> {
        self.serialize_u64(v.into())
    }
    fn serialize_u64(self, v: u64) -> Result<(), Error> {
        self.line(&format!("u:{v}"));
        Ok(())
    }
    fn serialize_f32(self, v: f32) -> Result<(), Error> {
        self.serialize_f64(v.into())
    }
    fn serialize_f64(self, v: f64) -> Result<(), Error> {
        self.line(&format!("f:{v:?}"));
        Ok(())
    }
    fn serialize_char(self, v: char) -> Result<(), Error> {
        if v == '\n' {
            return Err(ser::Error::custom("a newline cannot be written as a char"));
        }
        self.line(&format!("c:{v}"));
        Ok(())
    }
    fn serialize_str(self, v: &str) -> Result<(), Error> {
        self.string(v);
        Ok(())
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<(), Error> {
        let hex: String = v.iter().map(|b| format!("{b:02x}")).collect();
        self.line(&format!("b:{hex}"));
        Ok(())
    }
    fn serialize_none(self) -> Result<(), Error> {
        self.line("none");
        Ok(())
    }
    fn serialize_some<T: Serialize + ?Sized>(self, value: &T) -> Result<(), Error> {
        self.line("some");
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), Error> {
        self.line("unit");
        Ok(())
    }
    fn serialize_unit_struct(self, _name: &'static str) -> Result<(), Error> {
        self.serialize_unit()
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
    ) -> Result<(), Error> {
        self.string(variant);
        Ok(())
    }
    fn serialize_newtype_struct<T: Serialize + ?Sized>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: Serialize + ?Sized>(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.line("{");
        self.string(variant);
        value.serialize(&mut *self)?;
        self.line("}");
        Ok(())
    }
    fn serialize_seq(self, _len: Option<usize>) -> Result<Self, Error> {
        self.line("[");
        Ok(self)
    }
    fn serialize_tuple(self, len: usize) -> Result<Self, Error> {
        self.serialize_seq(Some(len))
    }
    fn serialize_tuple_struct(self, _name: &'static str, len: usize) -> Result<Self, Error> {
        self.serialize_seq(Some(len))
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        _len: usize,
    ) -> Result<Self, Error> {
        self.line("{");
        self.string(variant);
        self.line("[");
        Ok(self)
    }
    fn serialize_map(self, _len: Option<usize>) -> Result<Self, Error> {
        self.line("{");
        Ok(self)
    }
    fn serialize_struct(self, _name: &'static str, len: usize) -> Result<Self, Error> {
        self.serialize_map(Some(len))
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        _len: usize,
    ) -> Result<Self, Error> {
        self.line("{");
        self.string(variant);
        self.line("{");
        Ok(self)
    }
}

impl ser::SerializeSeq for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: Serialize + ?Sized>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("]");
        Ok(())
    }
}

impl ser::SerializeTuple for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: Serialize + ?Sized>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("]");
        Ok(())
    }
}

impl ser::SerializeTupleStruct for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: Serialize + ?Sized>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("]");
        Ok(())
    }
}

impl ser::SerializeTupleVariant for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: Serialize + ?Sized>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("]");
        self.line("}");
        Ok(())
    }
}

impl ser::SerializeMap for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_key<T: Serialize + ?Sized>(&mut self, key: &T) -> Result<(), Error> {
        key.serialize(&mut **self)
    }
    fn serialize_value<T: Serialize + ?Sized>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("}");
        Ok(())
    }
}

impl ser::SerializeStruct for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: Serialize + ?Sized>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.string(key);
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("}");
        Ok(())
    }
}

impl ser::SerializeStructVariant for &mut Serializer {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: Serialize + ?Sized>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.string(key);
        value.serialize(&mut **self)
    }
    fn end(self) -> Result<(), Error> {
        self.line("}");
        self.line("}");
        Ok(())
    }
}

// ---------------------------------------------------------------- deserializer

/// Reads a value of type `T` from the whole input. Strings without escapes
/// are lent from the input, so `&str` fields need no copy.
pub fn from_str<'de, T: Deserialize<'de>>(input: &'de str) -> Result<T, Error> {
    let mut deserializer = Deserializer {
        rest: input,
        line: 0,
    };
    let value = T::deserialize(&mut deserializer).map_err(|e| deserializer.locate(e))?;
    match deserializer.peek() {
        None => Ok(value),
        Some(_) => Err(Error::at(deserializer.line + 1, "trailing lines")),
    }
}

pub struct Deserializer<'de> {
    /// The input after the lines already read.
    rest: &'de str,
    /// Number of the line read last (1-based; 0 before the first).
    line: usize,
}

impl<'de> Deserializer<'de> {
    fn peek(&self) -> Option<&'de str> {
        if self.rest.is_empty() {
            return None;
        }
        Some(self.rest.split('\n').next().unwrap_or(""))
    }

    fn next(&mut self) -> Result<&'de str, Error> {
        let line = self
            .peek()
            .ok_or_else(|| self.error("unexpected end of input"))?;
        self.rest = self.rest.get(line.len() + 1..).unwrap_or("");
        self.line += 1;
        Ok(line)
    }

    fn expect(&mut self, wanted: &str) -> Result<(), Error> {
        match self.next()? {
            line if line == wanted => Ok(()),
            line => Err(self.error(format!("expected `{wanted}`, found `{line}`"))),
        }
    }

    fn error(&self, message: impl Display) -> Error {
        Error::at(self.line, message)
    }

    /// Gives an error from a visitor the line where it happened.
    fn locate(&self, error: Error) -> Error {
        match error.line {
            0 => Error::at(self.line, error.message),
            _ => error,
        }
    }

    fn number<T: std::str::FromStr>(&self, text: &str) -> Result<T, Error> {
        text.parse()
            .map_err(|_| self.error(format!("invalid number `{text}`")))
    }
}

fn unescape(text: &str) -> Option<String> {
    let mut out = String::with_capacity(text.len());
    let mut chars = text.chars();
    while let Some(c) = chars.next() {
        out.push(match c {
            '\\' => match chars.next()? {
                'n' => '\n',
                '\\' => '\\',
                _ => return None,
            },
            c => c,
        });
    }
    Some(out)
}

fn unhex(text: &str) -> Option<Vec<u8>> {
    if text.len() % 2 != 0 {
        return None;
    }
    (0..text.len())
        .step_by(2)
        .map(|i| u8::from_str_radix(text.get(i..i + 2)?, 16).ok())
        .collect()
}

impl<'de> de::Deserializer<'de> for &mut Deserializer<'de> {
    type Error = Error;

    /// The input names what it holds; the visitor gets exactly that.
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        let line = self.next()?;
        let (kind, text) = line.split_once(':').unwrap_or((line, ""));
        match kind {
            "true" => visitor.visit_bool(true),
            "false" => visitor.visit_bool(false),
            "i" => visitor.visit_i64(self.number(text)?),
            "u" => visitor.visit_u64(self.number(text)?),
            "f" => visitor.visit_f64(self.number(text)?),
            "c" => match text.parse::<char>() {
                Ok(c) => visitor.visit_char(c),
                Err(_) => Err(self.error(format!("invalid char `{text}`"))),
            },
            "s" if !text.contains('\\') => visitor.visit_borrowed_str(text),
            "s" => match unescape(text) {
                Some(text) => visitor.visit_string(text),
                None => Err(self.error("invalid escape")),
            },
            "b" => match unhex(text) {
                Some(bytes) => visitor.visit_byte_buf(bytes),
                None => Err(self.error("invalid hex bytes")),
            },
            "none" => visitor.visit_none(),
            "some" => visitor.visit_some(self),
            "unit" => visitor.visit_unit(),
            "[" => {
                let value = visitor.visit_seq(Compound {
                    de: &mut *self,
                    end: "]",
                })?;
                self.expect("]")?;
                Ok(value)
            }
            "{" => {
                let value = visitor.visit_map(Compound {
                    de: &mut *self,
                    end: "}",
                })?;
                self.expect("}")?;
                Ok(value)
            }
            _ => Err(self.error(format!("unknown line `{line}`"))),
        }
    }

    /// A unit variant is its name; any other variant is a map of one entry.
    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.peek() {
            Some("{") => {
                self.next()?;
                let value = visitor.visit_enum(Variant { de: &mut *self })?;
                self.expect("}")?;
                Ok(value)
            }
            Some(line) if line.starts_with("s:") => visitor.visit_enum(Variant { de: self }),
            _ => Err(self.error("expected an enum")),
        }
    }

    quarm::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct identifier ignored_any
    }
}

/// The elements of a sequence or the entries of a map, up to `end`.
struct Compound<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    end: &'static str,
}

impl<'de> SeqAccess<'de> for Compound<'_, 'de> {
    type Error = Error;

    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, Error> {
        match self.de.peek() {
            Some(line) if line == self.end => Ok(None),
            _ => seed.deserialize(&mut *self.de).map(Some),
        }
    }
}

impl<'de> MapAccess<'de> for Compound<'_, 'de> {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(
        &mut self,
        seed: K,
    ) -> Result<Option<K::Value>, Error> {
        match self.de.peek() {
            Some(line) if line == self.end => Ok(None),
            _ => seed.deserialize(&mut *self.de).map(Some),
        }
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, Error> {
        seed.deserialize(&mut *self.de)
    }
}

/// An enum variant: the name line, then (inside a map) the content.
struct Variant<'a, 'de> {
    de: &'a mut Deserializer<'de>,
}

impl<'de> EnumAccess<'de> for Variant<'_, 'de> {
    type Error = Error;
    type Variant = Self;

    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self), Error> {
        let name = seed.deserialize(&mut *self.de)?;
        Ok((name, self))
    }
}

impl<'de> VariantAccess<'de> for Variant<'_, 'de> {
    type Error = Error;

    fn unit_variant(self) -> Result<(), Error> {
        // Written as the bare name; a `{ name unit }` map is accepted too.
        if self.de.peek() == Some("unit") {
            self.de.next()?;
        }
        Ok(())
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, Error> {
        seed.deserialize(&mut *self.de)
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, Error> {
        de::Deserializer::deserialize_seq(&mut *self.de, visitor)
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        de::Deserializer::deserialize_map(&mut *self.de, visitor)
    }
}

// ---------------------------------------------------------------- demo

#[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
struct Order<'a> {
    id: u64,
    customer: &'a str,
    lines: Vec<(String, u32)>,
    note: Option<String>,
    state: State,
}

#[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
enum State {
    Open,
    Shipped { carrier: String },
}

fn main() {
    let order = Order {
        id: 7,
        customer: "Ada",
        lines: vec![("tea".into(), 2)],
        note: None,
        state: State::Shipped {
            carrier: "post".into(),
        },
    };
    let text = to_string(&order).unwrap();
    print!("{text}");
    let back: Order = from_str(&text).unwrap();
    assert_eq!(back, order);
    println!("# read back: {back:?}");
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::collections::BTreeMap;

    fn round_trip<T>(value: &T) -> String
    where
        T: Serialize + for<'de> Deserialize<'de> + PartialEq + fmt::Debug,
    {
        let text = to_string(value).unwrap();
        assert_eq!(&from_str::<T>(&text).unwrap(), value, "{text}");
        text
    }

    #[test]
    fn derived_struct_with_borrowed_string() {
        let order = Order {
            id: 1,
            customer: "Bo",
            lines: vec![],
            note: Some("left\nright".into()),
            state: State::Open,
        };
        let text = to_string(&order).unwrap();
        assert_eq!(
            text,
            "{\ns:id\nu:1\ns:customer\ns:Bo\ns:lines\n[\n]\ns:note\nsome\ns:left\\nright\n\
             s:state\ns:Open\n}\n"
        );
        let back: Order = from_str(&text).unwrap();
        assert_eq!(back, order);
        // `customer` points into the input.
        assert!(text
            .as_bytes()
            .as_ptr_range()
            .contains(&back.customer.as_ptr()));
    }

    #[test]
    fn every_enum_representation() {
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        enum External {
            Unit,
            New(i8),
            Tuple(u8, u8),
            Struct { a: bool },
        }
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        #[quarm(tag = "type")]
        enum Internal {
            Unit,
            Struct { a: bool },
        }
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        #[quarm(tag = "t", content = "c")]
        enum Adjacent {
            Unit,
            Tuple(u8, u8),
        }
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        #[quarm(untagged)]
        enum Untagged {
            Number(u64),
            Text(String),
        }

        assert_eq!(round_trip(&External::Unit), "s:Unit\n");
        assert_eq!(round_trip(&External::New(-1)), "{\ns:New\ni:-1\n}\n");
        assert_eq!(
            round_trip(&External::Tuple(1, 2)),
            "{\ns:Tuple\n[\nu:1\nu:2\n]\n}\n"
        );
        assert_eq!(
            round_trip(&External::Struct { a: true }),
            "{\ns:Struct\n{\ns:a\ntrue\n}\n}\n"
        );
        assert_eq!(round_trip(&Internal::Unit), "{\ns:type\ns:Unit\n}\n");
        assert_eq!(
            round_trip(&Internal::Struct { a: false }),
            "{\ns:type\ns:Struct\ns:a\nfalse\n}\n"
        );
        assert_eq!(
            round_trip(&Adjacent::Tuple(3, 4)),
            "{\ns:t\ns:Tuple\ns:c\n[\nu:3\nu:4\n]\n}\n"
        );
        round_trip(&Adjacent::Unit);
        assert_eq!(round_trip(&Untagged::Number(5)), "u:5\n");
        assert_eq!(round_trip(&Untagged::Text("x".into())), "s:x\n");
    }

    #[test]
    fn flatten_and_maps_with_any_keys() {
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        struct Page {
            offset: u32,
        }
        #[derive(quarm::Serialize, Deserialize, Debug, PartialEq)]
        struct Query {
            term: String,
            #[quarm(flatten)]
            page: Page,
            #[quarm(flatten)]
            rest: BTreeMap<String, String>,
        }
        let query = Query {
            term: "t".into(),
            page: Page { offset: 3 },
            rest: BTreeMap::from([("lang".into(), "en".into())]),
        };
        assert_eq!(
            round_trip(&query),
            "{\ns:term\ns:t\ns:offset\nu:3\ns:lang\ns:en\n}\n"
        );
        round_trip(&BTreeMap::from([(1u8, vec![1.5f64]), (2, vec![])]));
        round_trip(&(('x', -3i16), Some(()), vec![Some(true), None]));
    }

    #[test]
    fn human_readable_types_use_their_text_form() {
        use std::net::Ipv4Addr;
        let address = Ipv4Addr::new(127, 0, 0, 1);
        assert_eq!(round_trip(&address), "s:127.0.0.1\n");
    }

    #[test]
    fn errors_name_the_line() {
        let error = from_str::<Order>("{\ns:id\ns:seven\n}\n").unwrap_err();
        assert_eq!(error.line, 3, "{error}");
        assert!(
            error.message.starts_with("invalid type: string \"seven\""),
            "{error}"
        );
        assert_eq!(
            from_str::<u8>("u:1\nu:2\n").unwrap_err(),
            Error::at(2, "trailing lines")
        );
        assert_eq!(
            from_str::<Vec<u8>>("[\nu:1\n").unwrap_err().message,
            "unexpected end of input"
        );
        assert_eq!(from_str::<u8>("u:300\n").unwrap_err().line, 1);
        assert_eq!(
            from_str::<String>("s:a\\q\n").unwrap_err(),
            Error::at(1, "invalid escape")
        );
        assert!(to_string(&'\n').is_err());
    }
}
