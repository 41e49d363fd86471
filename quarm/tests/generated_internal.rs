//! An internally tagged enum implemented in the exact shape the derive
//! generates: `#[quarm(tag = "type")] enum I { A, B { x: u8 }, C(HashMap<u32, String>) }`.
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
enum I {
    A,
    B { x: u8 },
    C(HashMap<u32, String>),
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// #[quarm(tag = "type")]
// enum I { A, B { x: u8 }, C(HashMap<u32, String>) }
// ---- output:
// #[derive(Serialize)] on I
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for I {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            match *self {
                I::A => {
                    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, "I", 1)?;
                    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, "type", "A")?;
                    _quarm::ser::SerializeStruct::end(__struct)
                }
                I::B { ref x } => {
                    let mut __quarm_state =
                        _quarm::Serializer::serialize_struct(__serializer, "I", 0 + 1 + 1)?;
                    _quarm::ser::SerializeStruct::serialize_field(&mut __quarm_state, "type", "B")?;
                    _quarm::ser::SerializeStruct::serialize_field(&mut __quarm_state, "x", x)?;
                    _quarm::ser::SerializeStruct::end(__quarm_state)
                }
                I::C(ref __field0) => _quarm::__private::ser::serialize_tagged_newtype(
                    __serializer,
                    "I",
                    "C",
                    "type",
                    "C",
                    __field0,
                ),
            }
        }
    }
};
// #[derive(Deserialize)] on I
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for I {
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
                        _ => _quarm::__private::Err(_quarm::de::Error::invalid_value(
                            _quarm::de::Unexpected::Unsigned(__value),
                            &"variant index 0 <= i < 3",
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
            const VARIANTS: &'static [&'static str] = &["A", "B", "C"];
            let (__tag, __content) = _quarm::Deserializer::deserialize_any(
                __deserializer,
                _quarm::__private::de::TaggedContentVisitor::<__Field>::new(
                    "type",
                    "internally tagged enum I",
                ),
            )?;
            let __deserializer =
                _quarm::__private::de::ContentDeserializer::<__D::Error>::new(__content);
            match __tag {
                __Field::__field0 => {
                    _quarm::Deserializer::deserialize_any(
                        __deserializer,
                        _quarm::__private::de::InternallyTaggedUnitVisitor::new("I", "A"),
                    )?;
                    _quarm::__private::Ok(I::A)
                }
                __Field::__field1 => {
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
                        ) -> _quarm::__private::fmt::Result {
                            _quarm::__private::Formatter::write_str(__formatter, "field identifier")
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
                        marker: _quarm::__private::PhantomData<I>,
                        lifetime: _quarm::__private::PhantomData<&'de ()>,
                    }
                    impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                        type Value = I;
                        fn expecting(
                            &self,
                            __formatter: &mut _quarm::__private::Formatter,
                        ) -> _quarm::__private::fmt::Result {
                            _quarm::__private::Formatter::write_str(
                                __formatter,
                                "struct variant I::B",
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
                            let __field0 =
                                match _quarm::de::SeqAccess::next_element::<u8>(&mut __seq)? {
                                    _quarm::__private::Some(__value) => __value,
                                    _quarm::__private::None => {
                                        return _quarm::__private::Err(
                                            _quarm::de::Error::invalid_length(
                                                0usize,
                                                &"struct variant I::B with 1 element",
                                            ),
                                        )
                                    }
                                };
                            _quarm::__private::Ok(I::B { x: __field0 })
                        }
                        #[inline]
                        fn visit_map<__A>(
                            self,
                            mut __map: __A,
                        ) -> _quarm::__private::Result<Self::Value, __A::Error>
                        where
                            __A: _quarm::de::MapAccess<'de>,
                        {
                            let mut __field0: _quarm::__private::Option<u8> =
                                _quarm::__private::None;
                            while let _quarm::__private::Some(__key) =
                                _quarm::de::MapAccess::next_key::<__Field>(&mut __map)?
                            {
                                match __key {
                                    __Field::__field0 => {
                                        if _quarm::__private::Option::is_some(&__field0) {
                                            return _quarm::__private::Err(
                                                <__A::Error as _quarm::de::Error>::duplicate_field(
                                                    "x",
                                                ),
                                            );
                                        }
                                        __field0 = _quarm::__private::Some(
                                            _quarm::de::MapAccess::next_value::<u8>(&mut __map)?,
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
                            _quarm::__private::Ok(I::B { x: __field0 })
                        }
                    }
                    #[doc(hidden)]
                    const FIELDS: &'static [&'static str] = &["x"];
                    _quarm::Deserializer::deserialize_any(
                        __deserializer,
                        __Visitor {
                            marker: _quarm::__private::PhantomData::<I>,
                            lifetime: _quarm::__private::PhantomData,
                        },
                    )
                }
                __Field::__field2 => _quarm::__private::Result::map(
                    <HashMap<u32, String> as _quarm::Deserialize>::deserialize(__deserializer),
                    I::C,
                ),
            }
        }
    }
};
// ---- end of output

#[test]
fn variants_carry_the_tag_inside_their_content() {
    assert_tokens(
        &I::A,
        &[
            Token::Struct { name: "I", len: 1 },
            Token::Str("type"),
            Token::Str("A"),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &I::B { x: 2 },
        &[
            Token::Struct { name: "I", len: 2 },
            Token::Str("type"),
            Token::Str("B"),
            Token::Str("x"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &I::C(HashMap::from([(4, "four".to_owned())])),
        &[
            Token::Map { len: Some(2) },
            Token::Str("type"),
            Token::Str("C"),
            Token::U32(4),
            Token::Str("four"),
            Token::MapEnd,
        ],
    );
}

#[test]
fn the_tag_may_stand_anywhere_and_integer_keys_survive_buffering() {
    assert_de_tokens(
        &I::B { x: 2 },
        &[
            Token::Map { len: None },
            Token::Str("x"),
            Token::U8(2),
            Token::Str("type"),
            Token::Str("B"),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &I::C(HashMap::from([(4, "four".to_owned())])),
        &[
            Token::Map { len: None },
            Token::Str("4"),
            Token::Str("four"),
            Token::Str("type"),
            Token::Str("C"),
            Token::MapEnd,
        ],
    );
    // A sequence holds the tag first.
    assert_de_tokens(
        &I::A,
        &[Token::Seq { len: Some(1) }, Token::Str("A"), Token::SeqEnd],
    );
}

#[test]
fn missing_duplicate_and_unknown_tags_are_errors() {
    let cases: &[(&[Token], &str)] = &[
        (
            &[
                Token::Map { len: None },
                Token::Str("x"),
                Token::U8(2),
                Token::MapEnd,
            ],
            "missing field `type`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("type"),
                Token::Str("A"),
                Token::Str("type"),
                Token::Str("A"),
                Token::MapEnd,
            ],
            "duplicate field `type`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("type"),
                Token::Str("Z"),
                Token::MapEnd,
            ],
            "unknown variant `Z`, expected one of `A`, `B`, `C`",
        ),
        (
            &[Token::Str("A")],
            "invalid type: string \"A\", expected internally tagged enum I",
        ),
    ];
    for (tokens, message) in cases {
        assert_de_tokens_error::<I>(tokens, message);
    }
}
