//! Implementations written in the exact shape the derive generates, for a
//! plain struct and a struct with a flattened map: they compile against the
//! runtime and behave as derived code must.
// The code below is the expander's output (checked by the engine's
// generated_code test); these lints flag its mechanical shape, which
// macro-generated code is exempt from.
#![allow(
    dead_code,
    clippy::redundant_static_lifetimes,
    clippy::identity_op,
    clippy::redundant_closure_call,
    clippy::blocks_in_conditions
)]

use std::collections::HashMap;

use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};

#[derive(Debug, PartialEq)]
struct P {
    a: i32,
    b: String,
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// struct P { a: i32, b: String }
// ---- output:
// #[derive(Serialize)] on P
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for P {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            let mut __quarm_state =
                _quarm::Serializer::serialize_struct(__serializer, "P", false as usize + 1 + 1)?;
            _quarm::ser::SerializeStruct::serialize_field(&mut __quarm_state, "a", &self.a)?;
            _quarm::ser::SerializeStruct::serialize_field(&mut __quarm_state, "b", &self.b)?;
            _quarm::ser::SerializeStruct::end(__quarm_state)
        }
    }
};
// #[derive(Deserialize)] on P
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for P {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            #[allow(non_camel_case_types)]
            #[doc(hidden)]
            enum __Field {
                __field0,
                __field1,
                __ignore,
            }
            #[doc(hidden)]
            struct __FieldVisitor;
            impl<'de> _quarm::de::Visitor<'de> for __FieldVisitor {
                type Value = __Field;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "field identifier")
                }
                fn visit_u64<__E>(self, __value: u64) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        0u64 => _quarm::__private::Ok(__Field::__field0),
                        1u64 => _quarm::__private::Ok(__Field::__field1),
                        _ => _quarm::__private::Ok(__Field::__ignore),
                    }
                }
                fn visit_str<__E>(
                    self,
                    __value: &str,
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        "a" => _quarm::__private::Ok(__Field::__field0),
                        "b" => _quarm::__private::Ok(__Field::__field1),
                        _ => _quarm::__private::Ok(__Field::__ignore),
                    }
                }
                fn visit_bytes<__E>(
                    self,
                    __value: &[u8],
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        b"a" => _quarm::__private::Ok(__Field::__field0),
                        b"b" => _quarm::__private::Ok(__Field::__field1),
                        _ => _quarm::__private::Ok(__Field::__ignore),
                    }
                }
            }
            impl<'de> _quarm::Deserialize<'de> for __Field {
                #[inline]
                fn deserialize<__D>(
                    __deserializer: __D,
                ) -> _quarm::__private::Result<Self, __D::Error>
                where
                    __D: _quarm::Deserializer<'de>,
                {
                    _quarm::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
                }
            }
            #[doc(hidden)]
            struct __Visitor<'de> {
                marker: _quarm::__private::PhantomData<P>,
                lifetime: _quarm::__private::PhantomData<&'de ()>,
            }
            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                type Value = P;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "struct P")
                }
                #[inline]
                fn visit_seq<__A>(
                    self,
                    mut __seq: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::SeqAccess<'de>,
                {
                    let __field0 = match _quarm::de::SeqAccess::next_element::<i32>(&mut __seq)? {
                        _quarm::__private::Some(__value) => __value,
                        _quarm::__private::None => {
                            return _quarm::__private::Err(_quarm::de::Error::invalid_length(
                                0usize,
                                &"struct P with 2 elements",
                            ))
                        }
                    };
                    let __field1 = match _quarm::de::SeqAccess::next_element::<String>(&mut __seq)?
                    {
                        _quarm::__private::Some(__value) => __value,
                        _quarm::__private::None => {
                            return _quarm::__private::Err(_quarm::de::Error::invalid_length(
                                1usize,
                                &"struct P with 2 elements",
                            ))
                        }
                    };
                    _quarm::__private::Ok(P {
                        a: __field0,
                        b: __field1,
                    })
                }
                #[inline]
                fn visit_map<__A>(
                    self,
                    mut __map: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::MapAccess<'de>,
                {
                    let mut __field0: _quarm::__private::Option<i32> = _quarm::__private::None;
                    let mut __field1: _quarm::__private::Option<String> = _quarm::__private::None;
                    while let _quarm::__private::Some(__key) =
                        _quarm::de::MapAccess::next_key::<__Field>(&mut __map)?
                    {
                        match __key {
                            __Field::__field0 => {
                                if _quarm::__private::Option::is_some(&__field0) {
                                    return _quarm::__private::Err(
                                        <__A::Error as _quarm::de::Error>::duplicate_field("a"),
                                    );
                                }
                                __field0 =
                                    _quarm::__private::Some(_quarm::de::MapAccess::next_value::<
                                        i32,
                                    >(
                                        &mut __map
                                    )?);
                            }
                            __Field::__field1 => {
                                if _quarm::__private::Option::is_some(&__field1) {
                                    return _quarm::__private::Err(
                                        <__A::Error as _quarm::de::Error>::duplicate_field("b"),
                                    );
                                }
                                __field1 =
                                    _quarm::__private::Some(_quarm::de::MapAccess::next_value::<
                                        String,
                                    >(
                                        &mut __map
                                    )?);
                            }
                            _ => {
                                let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(
                                    &mut __map,
                                )?;
                            }
                        }
                    }
                    let __field0 = match __field0 {
                        _quarm::__private::Some(__field0) => __field0,
                        _quarm::__private::None => _quarm::__private::de::missing_field("a")?,
                    };
                    let __field1 = match __field1 {
                        _quarm::__private::Some(__field1) => __field1,
                        _quarm::__private::None => _quarm::__private::de::missing_field("b")?,
                    };
                    _quarm::__private::Ok(P {
                        a: __field0,
                        b: __field1,
                    })
                }
            }
            #[doc(hidden)]
            const FIELDS: &'static [&'static str] = &["a", "b"];
            _quarm::Deserializer::deserialize_struct(
                __deserializer,
                "P",
                FIELDS,
                __Visitor {
                    marker: _quarm::__private::PhantomData::<P>,
                    lifetime: _quarm::__private::PhantomData,
                },
            )
        }
    }
};
// ---- end of output

#[test]
fn struct_round_trips_as_struct_map_and_sequence() {
    let value = P {
        a: 1,
        b: "x".to_owned(),
    };
    assert_tokens(
        &value,
        &[
            Token::Struct { name: "P", len: 2 },
            Token::Str("a"),
            Token::I32(1),
            Token::Str("b"),
            Token::Str("x"),
            Token::StructEnd,
        ],
    );
    assert_de_tokens(
        &value,
        &[
            Token::Map { len: None },
            Token::Str("b"),
            Token::String("x"),
            Token::Str("unknown"),
            Token::Seq { len: None },
            Token::Bool(true),
            Token::SeqEnd,
            Token::Str("a"),
            Token::I32(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &value,
        &[
            Token::Seq { len: Some(2) },
            Token::I32(1),
            Token::Str("x"),
            Token::SeqEnd,
        ],
    );
}

#[test]
fn struct_errors_name_the_field() {
    let cases: &[(&[Token], &str)] = &[
        (
            &[
                Token::Map { len: None },
                Token::Str("a"),
                Token::I32(1),
                Token::MapEnd,
            ],
            "missing field `b`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("a"),
                Token::I32(1),
                Token::Str("a"),
                Token::I32(2),
                Token::MapEnd,
            ],
            "duplicate field `a`",
        ),
        (
            &[Token::Seq { len: Some(1) }, Token::I32(1), Token::SeqEnd],
            "invalid length 1, expected struct P with 2 elements",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("a"),
                Token::Str("x"),
                Token::MapEnd,
            ],
            "invalid type: string \"x\", expected i32",
        ),
    ];
    for (tokens, message) in cases {
        assert_de_tokens_error::<P>(tokens, message);
    }
}

/// `struct F { a: u8, #[quarm(flatten)] rest: HashMap<u32, String> }`
#[derive(Debug, PartialEq)]
struct F {
    a: u8,
    rest: HashMap<u32, String>,
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// struct F { a: u8, #[quarm(flatten)] rest: HashMap<u32, String> }
// ---- output:
// #[derive(Serialize)] on F
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for F {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            let mut __quarm_state =
                _quarm::Serializer::serialize_map(__serializer, _quarm::__private::None)?;
            _quarm::ser::SerializeMap::serialize_entry(&mut __quarm_state, "a", &self.a)?;
            _quarm::Serialize::serialize(
                &&self.rest,
                _quarm::__private::ser::FlatMapSerializer(&mut __quarm_state),
            )?;
            _quarm::ser::SerializeMap::end(__quarm_state)
        }
    }
};
// #[derive(Deserialize)] on F
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for F {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            #[allow(non_camel_case_types)]
            #[doc(hidden)]
            enum __Field<'de> {
                __field0,
                __other(_quarm::__private::de::Content<'de>),
            }
            #[doc(hidden)]
            struct __FieldVisitor;
            impl<'de> _quarm::de::Visitor<'de> for __FieldVisitor {
                type Value = __Field<'de>;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "field identifier")
                }
                fn visit_bool<__E>(
                    self,
                    __value: bool,
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::Bool(
                        __value,
                    )))
                }
                fn visit_i8<__E>(self, __value: i8) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::I8(
                        __value,
                    )))
                }
                fn visit_i16<__E>(self, __value: i16) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::I16(
                        __value,
                    )))
                }
                fn visit_i32<__E>(self, __value: i32) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::I32(
                        __value,
                    )))
                }
                fn visit_i64<__E>(self, __value: i64) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::I64(
                        __value,
                    )))
                }
                fn visit_u8<__E>(self, __value: u8) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::U8(
                        __value,
                    )))
                }
                fn visit_u16<__E>(self, __value: u16) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::U16(
                        __value,
                    )))
                }
                fn visit_u32<__E>(self, __value: u32) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::U32(
                        __value,
                    )))
                }
                fn visit_u64<__E>(self, __value: u64) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::U64(
                        __value,
                    )))
                }
                fn visit_f32<__E>(self, __value: f32) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::F32(
                        __value,
                    )))
                }
                fn visit_f64<__E>(self, __value: f64) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::F64(
                        __value,
                    )))
                }
                fn visit_char<__E>(
                    self,
                    __value: char,
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::Char(
                        __value,
                    )))
                }
                fn visit_unit<__E>(self) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    _quarm::__private::Ok(__Field::__other(_quarm::__private::de::Content::Unit))
                }
                fn visit_str<__E>(
                    self,
                    __value: &str,
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        "a" => _quarm::__private::Ok(__Field::__field0),
                        _ => {
                            let __value = _quarm::__private::de::Content::String(
                                _quarm::__private::ToString::to_string(__value),
                            );
                            _quarm::__private::Ok(__Field::__other(__value))
                        }
                    }
                }
                fn visit_bytes<__E>(
                    self,
                    __value: &[u8],
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        b"a" => _quarm::__private::Ok(__Field::__field0),
                        _ => {
                            let __value = _quarm::__private::de::Content::ByteBuf(__value.to_vec());
                            _quarm::__private::Ok(__Field::__other(__value))
                        }
                    }
                }
                fn visit_borrowed_str<__E>(
                    self,
                    __value: &'de str,
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        "a" => _quarm::__private::Ok(__Field::__field0),
                        _ => {
                            let __value = _quarm::__private::de::Content::Str(__value);
                            _quarm::__private::Ok(__Field::__other(__value))
                        }
                    }
                }
                fn visit_borrowed_bytes<__E>(
                    self,
                    __value: &'de [u8],
                ) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        b"a" => _quarm::__private::Ok(__Field::__field0),
                        _ => {
                            let __value = _quarm::__private::de::Content::Bytes(__value);
                            _quarm::__private::Ok(__Field::__other(__value))
                        }
                    }
                }
            }
            impl<'de> _quarm::Deserialize<'de> for __Field<'de> {
                #[inline]
                fn deserialize<__D>(
                    __deserializer: __D,
                ) -> _quarm::__private::Result<Self, __D::Error>
                where
                    __D: _quarm::Deserializer<'de>,
                {
                    _quarm::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
                }
            }
            #[doc(hidden)]
            struct __Visitor<'de> {
                marker: _quarm::__private::PhantomData<F>,
                lifetime: _quarm::__private::PhantomData<&'de ()>,
            }
            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                type Value = F;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "struct F")
                }
                #[inline]
                fn visit_map<__A>(
                    self,
                    mut __map: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::MapAccess<'de>,
                {
                    let mut __field0: _quarm::__private::Option<u8> = _quarm::__private::None;
                    let mut __collect = _quarm::__private::Vec::<
                        _quarm::__private::Option<(
                            _quarm::__private::de::Content,
                            _quarm::__private::de::Content,
                        )>,
                    >::new();
                    while let _quarm::__private::Some(__key) =
                        _quarm::de::MapAccess::next_key::<__Field>(&mut __map)?
                    {
                        match __key {
                            __Field::__field0 => {
                                if _quarm::__private::Option::is_some(&__field0) {
                                    return _quarm::__private::Err(
                                        <__A::Error as _quarm::de::Error>::duplicate_field("a"),
                                    );
                                }
                                __field0 = _quarm::__private::Some(
                                    _quarm::de::MapAccess::next_value::<u8>(&mut __map)?,
                                );
                            }
                            __Field::__other(__name) => {
                                __collect.push(_quarm::__private::Some((
                                    __name,
                                    _quarm::de::MapAccess::next_value(&mut __map)?,
                                )));
                            }
                        }
                    }
                    let __field0 = match __field0 {
                        _quarm::__private::Some(__field0) => __field0,
                        _quarm::__private::None => _quarm::__private::de::missing_field("a")?,
                    };
                    let __field1: HashMap<u32, String> = _quarm::de::Deserialize::deserialize(
                        _quarm::__private::de::FlatMapDeserializer(
                            &mut __collect,
                            _quarm::__private::PhantomData,
                        ),
                    )?;
                    _quarm::__private::Ok(F {
                        a: __field0,
                        rest: __field1,
                    })
                }
            }
            _quarm::Deserializer::deserialize_map(
                __deserializer,
                __Visitor {
                    marker: _quarm::__private::PhantomData::<F>,
                    lifetime: _quarm::__private::PhantomData,
                },
            )
        }
    }
};
// ---- end of output

#[test]
fn flattened_map_takes_unknown_entries_with_integer_keys_from_text() {
    let value = F {
        a: 1,
        rest: HashMap::from([(7, "seven".to_owned())]),
    };
    assert_tokens(
        &value,
        &[
            Token::Map { len: None },
            Token::Str("a"),
            Token::U8(1),
            Token::U32(7),
            Token::Str("seven"),
            Token::MapEnd,
        ],
    );
    // A text format writes the integer key as a string.
    assert_de_tokens(
        &value,
        &[
            Token::Map { len: None },
            Token::BorrowedStr("7"),
            Token::Str("seven"),
            Token::Str("a"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<F>(
        &[
            Token::Map { len: None },
            Token::Str("a"),
            Token::U8(1),
            Token::Str("x"),
            Token::Str("seven"),
            Token::MapEnd,
        ],
        "invalid type: string \"x\", expected u32",
    );
}
