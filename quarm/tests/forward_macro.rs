//! `forward_to_deserialize_any!`: every listed method reaches
//! `deserialize_any`, with the default lifetime name and with a custom one.

use std::fmt;

use quarm::de::{self, Deserializer, Visitor};

/// Answers every request with the string "any".
struct Probe;

impl<'input> Deserializer<'input> for Probe {
    type Error = de::value::Error;

    fn deserialize_any<W: Visitor<'input>>(self, visitor: W) -> Result<W::Value, Self::Error> {
        visitor.visit_borrowed_str("any")
    }

    quarm::forward_to_deserialize_any! {
        <W: Visitor<'input>>
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

/// The same with the default names (`'de`, `V`) and a subset.
struct Partial;

impl<'de> Deserializer<'de> for Partial {
    type Error = de::value::Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error> {
        visitor.visit_borrowed_str("any")
    }

    fn deserialize_bool<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error> {
        visitor.visit_borrowed_str("bool")
    }

    quarm::forward_to_deserialize_any! {
        i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf option unit unit_struct newtype_struct seq tuple
        tuple_struct map struct enum identifier ignored_any
    }
}

struct Text;

impl<'de> Visitor<'de> for Text {
    type Value = &'de str;

    fn expecting(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("a borrowed string")
    }

    fn visit_borrowed_str<E: de::Error>(self, v: &'de str) -> Result<&'de str, E> {
        Ok(v)
    }
}

/// Calls every `deserialize_*` method except `deserialize_any` on a fresh
/// deserializer and collects the answers.
fn answers<'de, D: Deserializer<'de, Error = de::value::Error>>(
    make: impl Fn() -> D,
) -> Vec<&'de str> {
    let mut out = Vec::new();
    let mut push = |r: Result<&'de str, de::value::Error>| out.push(r.unwrap());
    push(make().deserialize_bool(Text));
    push(make().deserialize_i8(Text));
    push(make().deserialize_i16(Text));
    push(make().deserialize_i32(Text));
    push(make().deserialize_i64(Text));
    push(make().deserialize_i128(Text));
    push(make().deserialize_u8(Text));
    push(make().deserialize_u16(Text));
    push(make().deserialize_u32(Text));
    push(make().deserialize_u64(Text));
    push(make().deserialize_u128(Text));
    push(make().deserialize_f32(Text));
    push(make().deserialize_f64(Text));
    push(make().deserialize_char(Text));
    push(make().deserialize_str(Text));
    push(make().deserialize_string(Text));
    push(make().deserialize_bytes(Text));
    push(make().deserialize_byte_buf(Text));
    push(make().deserialize_option(Text));
    push(make().deserialize_unit(Text));
    push(make().deserialize_unit_struct("U", Text));
    push(make().deserialize_newtype_struct("N", Text));
    push(make().deserialize_seq(Text));
    push(make().deserialize_tuple(2, Text));
    push(make().deserialize_tuple_struct("T", 2, Text));
    push(make().deserialize_map(Text));
    push(make().deserialize_struct("S", &["a"], Text));
    push(make().deserialize_enum("E", &["A"], Text));
    push(make().deserialize_identifier(Text));
    push(make().deserialize_ignored_any(Text));
    out
}

#[test]
fn every_listed_method_calls_deserialize_any() {
    let probe = answers(|| Probe);
    assert_eq!(probe.len(), 30);
    assert!(probe.iter().all(|&a| a == "any"), "{probe:?}");

    let partial = answers(|| Partial);
    assert_eq!(partial[0], "bool", "a method written by hand stays");
    assert!(partial[1..].iter().all(|&a| a == "any"), "{partial:?}");
}
