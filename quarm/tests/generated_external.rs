//! An externally tagged enum implemented in the exact shape the derive
//! generates: `enum E { A, B(i32), C(i32, i32), D { x: i32 } }`.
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

use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_tokens, Token};

#[derive(Debug, PartialEq)]
enum E {
    A,
    B(i32),
    C(i32, i32),
    D { x: i32 },
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// enum E { A, B(i32), C(i32, i32), D { x: i32 } }
// ---- output:
// #[derive(Serialize)] on E
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for E {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            match *self {
                E::A => _quarm::Serializer::serialize_unit_variant(__serializer, "E", 0u32, "A"),
                E::B(ref __field0) => _quarm::Serializer::serialize_newtype_variant(
                    __serializer,
                    "E",
                    1u32,
                    "B",
                    __field0,
                ),
                E::C(ref __field0, ref __field1) => {
                    let mut __quarm_state = _quarm::Serializer::serialize_tuple_variant(
                        __serializer,
                        "E",
                        2u32,
                        "C",
                        0 + 1 + 1,
                    )?;
                    _quarm::ser::SerializeTupleVariant::serialize_field(
                        &mut __quarm_state,
                        __field0,
                    )?;
                    _quarm::ser::SerializeTupleVariant::serialize_field(
                        &mut __quarm_state,
                        __field1,
                    )?;
                    _quarm::ser::SerializeTupleVariant::end(__quarm_state)
                }
                E::D { ref x } => {
                    let mut __quarm_state = _quarm::Serializer::serialize_struct_variant(
                        __serializer,
                        "E",
                        3u32,
                        "D",
                        0 + 1,
                    )?;
                    _quarm::ser::SerializeStructVariant::serialize_field(
                        &mut __quarm_state,
                        "x",
                        x,
                    )?;
                    _quarm::ser::SerializeStructVariant::end(__quarm_state)
                }
            }
        }
    }
};
// #[derive(Deserialize)] on E
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for E {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            #[allow(non_camel_case_types)]
            #[doc(hidden)]
            enum __Field {
                __field0,
                __field1,
                __field2,
                __field3,
            }
            #[doc(hidden)]
            struct __FieldVisitor;
            impl<'de> _quarm::de::Visitor<'de> for __FieldVisitor {
                type Value = __Field;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "variant identifier")
                }
                fn visit_u64<__E>(self, __value: u64) -> _quarm::__private::Result<Self::Value, __E>
                where
                    __E: _quarm::de::Error,
                {
                    match __value {
                        0u64 => _quarm::__private::Ok(__Field::__field0),
                        1u64 => _quarm::__private::Ok(__Field::__field1),
                        2u64 => _quarm::__private::Ok(__Field::__field2),
                        3u64 => _quarm::__private::Ok(__Field::__field3),
                        _ => _quarm::__private::Err(_quarm::de::Error::invalid_value(
                            _quarm::de::Unexpected::Unsigned(__value),
                            &"variant index 0 <= i < 4",
                        )),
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
                        "A" => _quarm::__private::Ok(__Field::__field0),
                        "B" => _quarm::__private::Ok(__Field::__field1),
                        "C" => _quarm::__private::Ok(__Field::__field2),
                        "D" => _quarm::__private::Ok(__Field::__field3),
                        _ => _quarm::__private::Err(_quarm::de::Error::unknown_variant(
                            __value, VARIANTS,
                        )),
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
                        b"A" => _quarm::__private::Ok(__Field::__field0),
                        b"B" => _quarm::__private::Ok(__Field::__field1),
                        b"C" => _quarm::__private::Ok(__Field::__field2),
                        b"D" => _quarm::__private::Ok(__Field::__field3),
                        _ => {
                            let __value = &_quarm::__private::from_utf8_lossy(__value);
                            _quarm::__private::Err(_quarm::de::Error::unknown_variant(
                                __value, VARIANTS,
                            ))
                        }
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
                marker: _quarm::__private::PhantomData<E>,
                lifetime: _quarm::__private::PhantomData<&'de ()>,
            }
            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                type Value = E;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "enum E")
                }
                fn visit_enum<__A>(
                    self,
                    __data: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::EnumAccess<'de>,
                {
                    match _quarm::de::EnumAccess::variant(__data)? {
                        (__Field::__field0, __variant) => {
                            _quarm::de::VariantAccess::unit_variant(__variant)?;
                            _quarm::__private::Ok(E::A)
                        }
                        (__Field::__field1, __variant) => _quarm::__private::Result::map(
                            _quarm::de::VariantAccess::newtype_variant::<i32>(__variant),
                            E::B,
                        ),
                        (__Field::__field2, __variant) => {
                            #[doc(hidden)]
                            struct __Visitor<'de> {
                                marker: _quarm::__private::PhantomData<E>,
                                lifetime: _quarm::__private::PhantomData<&'de ()>,
                            }
                            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                                type Value = E;
                                fn expecting(
                                    &self,
                                    __formatter: &mut _quarm::__private::Formatter,
                                ) -> _quarm::__private::fmt::Result
                                {
                                    _quarm::__private::Formatter::write_str(
                                        __formatter,
                                        "tuple variant E::C",
                                    )
                                }
                                #[inline]
                                fn visit_seq<__A>(
                                    self,
                                    mut __seq: __A,
                                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                                where
                                    __A: _quarm::de::SeqAccess<'de>,
                                {
                                    let __field0 = match _quarm::de::SeqAccess::next_element::<i32>(
                                        &mut __seq,
                                    )? {
                                        _quarm::__private::Some(__value) => __value,
                                        _quarm::__private::None => {
                                            return _quarm::__private::Err(
                                                _quarm::de::Error::invalid_length(
                                                    0usize,
                                                    &"tuple variant E::C with 2 elements",
                                                ),
                                            )
                                        }
                                    };
                                    let __field1 = match _quarm::de::SeqAccess::next_element::<i32>(
                                        &mut __seq,
                                    )? {
                                        _quarm::__private::Some(__value) => __value,
                                        _quarm::__private::None => {
                                            return _quarm::__private::Err(
                                                _quarm::de::Error::invalid_length(
                                                    1usize,
                                                    &"tuple variant E::C with 2 elements",
                                                ),
                                            )
                                        }
                                    };
                                    _quarm::__private::Ok(E::C(__field0, __field1))
                                }
                            }
                            _quarm::de::VariantAccess::tuple_variant(
                                __variant,
                                2usize,
                                __Visitor {
                                    marker: _quarm::__private::PhantomData::<E>,
                                    lifetime: _quarm::__private::PhantomData,
                                },
                            )
                        }
                        (__Field::__field3, __variant) => {
                            #[allow(non_camel_case_types)]
                            #[doc(hidden)]
                            enum __Field {
                                __field0,
                                __ignore,
                            }
                            #[doc(hidden)]
                            struct __FieldVisitor;
                            impl<'de> _quarm::de::Visitor<'de> for __FieldVisitor {
                                type Value = __Field;
                                fn expecting(
                                    &self,
                                    __formatter: &mut _quarm::__private::Formatter,
                                ) -> _quarm::__private::fmt::Result
                                {
                                    _quarm::__private::Formatter::write_str(
                                        __formatter,
                                        "field identifier",
                                    )
                                }
                                fn visit_u64<__E>(
                                    self,
                                    __value: u64,
                                ) -> _quarm::__private::Result<Self::Value, __E>
                                where
                                    __E: _quarm::de::Error,
                                {
                                    match __value {
                                        0u64 => _quarm::__private::Ok(__Field::__field0),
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
                                        "x" => _quarm::__private::Ok(__Field::__field0),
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
                                        b"x" => _quarm::__private::Ok(__Field::__field0),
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
                                    _quarm::Deserializer::deserialize_identifier(
                                        __deserializer,
                                        __FieldVisitor,
                                    )
                                }
                            }
                            #[doc(hidden)]
                            struct __Visitor<'de> {
                                marker: _quarm::__private::PhantomData<E>,
                                lifetime: _quarm::__private::PhantomData<&'de ()>,
                            }
                            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                                type Value = E;
                                fn expecting(
                                    &self,
                                    __formatter: &mut _quarm::__private::Formatter,
                                ) -> _quarm::__private::fmt::Result
                                {
                                    _quarm::__private::Formatter::write_str(
                                        __formatter,
                                        "struct variant E::D",
                                    )
                                }
                                #[inline]
                                fn visit_seq<__A>(
                                    self,
                                    mut __seq: __A,
                                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                                where
                                    __A: _quarm::de::SeqAccess<'de>,
                                {
                                    let __field0 = match _quarm::de::SeqAccess::next_element::<i32>(
                                        &mut __seq,
                                    )? {
                                        _quarm::__private::Some(__value) => __value,
                                        _quarm::__private::None => {
                                            return _quarm::__private::Err(
                                                _quarm::de::Error::invalid_length(
                                                    0usize,
                                                    &"struct variant E::D with 1 element",
                                                ),
                                            )
                                        }
                                    };
                                    _quarm::__private::Ok(E::D { x: __field0 })
                                }
                                #[inline]
                                fn visit_map<__A>(
                                    self,
                                    mut __map: __A,
                                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                                where
                                    __A: _quarm::de::MapAccess<'de>,
                                {
                                    let mut __field0: _quarm::__private::Option<i32> =
                                        _quarm::__private::None;
                                    while let _quarm::__private::Some(__key) =
                                        _quarm::de::MapAccess::next_key::<__Field>(&mut __map)?
                                    {
                                        match __key {
                                            __Field::__field0 => {
                                                if _quarm::__private::Option::is_some(&__field0) {
                                                    return _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field("x"));
                                                }
                                                __field0 = _quarm::__private::Some(
                                                    _quarm::de::MapAccess::next_value::<i32>(
                                                        &mut __map,
                                                    )?,
                                                );
                                            }
                                            _ => {
                                                let _ = _quarm::de::MapAccess::next_value::<
                                                    _quarm::de::IgnoredAny,
                                                >(
                                                    &mut __map
                                                )?;
                                            }
                                        }
                                    }
                                    let __field0 = match __field0 {
                                        _quarm::__private::Some(__field0) => __field0,
                                        _quarm::__private::None => {
                                            _quarm::__private::de::missing_field("x")?
                                        }
                                    };
                                    _quarm::__private::Ok(E::D { x: __field0 })
                                }
                            }
                            #[doc(hidden)]
                            const FIELDS: &'static [&'static str] = &["x"];
                            _quarm::de::VariantAccess::struct_variant(
                                __variant,
                                FIELDS,
                                __Visitor {
                                    marker: _quarm::__private::PhantomData::<E>,
                                    lifetime: _quarm::__private::PhantomData,
                                },
                            )
                        }
                    }
                }
            }
            #[doc(hidden)]
            const VARIANTS: &'static [&'static str] = &["A", "B", "C", "D"];
            _quarm::Deserializer::deserialize_enum(
                __deserializer,
                "E",
                VARIANTS,
                __Visitor {
                    marker: _quarm::__private::PhantomData::<E>,
                    lifetime: _quarm::__private::PhantomData,
                },
            )
        }
    }
};
// ---- end of output

#[test]
fn every_variant_shape_round_trips() {
    assert_tokens(
        &E::A,
        &[Token::UnitVariant {
            name: "E",
            variant: "A",
        }],
    );
    assert_tokens(
        &E::B(5),
        &[
            Token::NewtypeVariant {
                name: "E",
                variant: "B",
            },
            Token::I32(5),
        ],
    );
    assert_tokens(
        &E::C(1, 2),
        &[
            Token::TupleVariant {
                name: "E",
                variant: "C",
                len: 2,
            },
            Token::I32(1),
            Token::I32(2),
            Token::TupleVariantEnd,
        ],
    );
    assert_tokens(
        &E::D { x: 3 },
        &[
            Token::StructVariant {
                name: "E",
                variant: "D",
                len: 1,
            },
            Token::Str("x"),
            Token::I32(3),
            Token::StructVariantEnd,
        ],
    );
}

#[test]
fn enum_reads_from_identifier_then_payload() {
    assert_de_tokens(
        &E::A,
        &[Token::Enum { name: "E" }, Token::U32(0), Token::Unit],
    );
    assert_de_tokens(
        &E::D { x: 3 },
        &[
            Token::Enum { name: "E" },
            Token::BorrowedStr("D"),
            Token::Map { len: Some(1) },
            Token::Str("x"),
            Token::I32(3),
            Token::MapEnd,
        ],
    );
}

#[test]
fn unknown_variants_and_wrong_shapes_are_errors() {
    assert_de_tokens_error::<E>(
        &[Token::UnitVariant {
            name: "E",
            variant: "Z",
        }],
        "unknown variant `Z`, expected one of `A`, `B`, `C`, `D`",
    );
    assert_de_tokens_error::<E>(
        &[Token::Enum { name: "E" }, Token::U32(9), Token::Unit],
        "invalid value: integer `9`, expected variant index 0 <= i < 4",
    );
    assert_de_tokens_error::<E>(
        &[Token::UnitVariant {
            name: "E",
            variant: "B",
        }],
        "invalid type: unit variant, expected newtype variant",
    );
    assert_de_tokens_error::<E>(
        &[
            Token::TupleVariant {
                name: "E",
                variant: "C",
                len: 1,
            },
            Token::I32(1),
            Token::TupleVariantEnd,
        ],
        "invalid length 1, expected tuple variant E::C with 2 elements",
    );
}
