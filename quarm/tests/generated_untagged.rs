//! Untagged enums implemented in the exact shape the derive generates:
//! `#[quarm(untagged)] enum U { A(u8), B(String), C, D(HashMap<u32, u8>) }`
//! and the mixed `enum M { A(u8), #[quarm(untagged)] B(String) }`.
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

use quarm_test::{assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, Token};

#[derive(Debug, PartialEq)]
enum U {
    A(u8),
    B(String),
    C,
    D(HashMap<u32, u8>),
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// #[quarm(untagged)]
// enum U { A(u8), B(String), C, D(HashMap<u32, u8>) }
// ---- output:
// #[derive(Serialize)] on U
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for U {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            match *self {
                U::A(ref __field0) => _quarm::Serialize::serialize(__field0, __serializer),
                U::B(ref __field0) => _quarm::Serialize::serialize(__field0, __serializer),
                U::C => _quarm::Serializer::serialize_unit(__serializer),
                U::D(ref __field0) => _quarm::Serialize::serialize(__field0, __serializer),
            }
        }
    }
};
// #[derive(Deserialize)] on U
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for U {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            let __content = <_quarm::__private::de::Content as _quarm::Deserialize>::deserialize(
                __deserializer,
            )?;
            let __deserializer =
                _quarm::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);
            if let _quarm::__private::Ok(__ok) = _quarm::__private::Result::map(
                <u8 as _quarm::Deserialize>::deserialize(__deserializer),
                U::A,
            ) {
                return _quarm::__private::Ok(__ok);
            }
            if let _quarm::__private::Ok(__ok) = _quarm::__private::Result::map(
                <String as _quarm::Deserialize>::deserialize(__deserializer),
                U::B,
            ) {
                return _quarm::__private::Ok(__ok);
            }
            if let _quarm::__private::Ok(__ok) = match _quarm::Deserializer::deserialize_any(
                __deserializer,
                _quarm::__private::de::UntaggedUnitVisitor::new("U", "C"),
            ) {
                _quarm::__private::Ok(()) => _quarm::__private::Ok(U::C),
                _quarm::__private::Err(__err) => _quarm::__private::Err(__err),
            } {
                return _quarm::__private::Ok(__ok);
            }
            if let _quarm::__private::Ok(__ok) = _quarm::__private::Result::map(
                <HashMap<u32, u8> as _quarm::Deserialize>::deserialize(__deserializer),
                U::D,
            ) {
                return _quarm::__private::Ok(__ok);
            }
            _quarm::__private::Err(_quarm::de::Error::custom(
                "data did not match any variant of untagged enum U",
            ))
        }
    }
};
// ---- end of output

#[test]
fn untagged_variants_are_written_bare() {
    assert_ser_tokens(&U::A(1), &[Token::U8(1)]);
    assert_ser_tokens(&U::B("s".to_owned()), &[Token::Str("s")]);
    assert_ser_tokens(&U::C, &[Token::Unit]);
}

#[test]
fn the_first_matching_variant_wins_on_one_buffer() {
    assert_de_tokens(&U::A(1), &[Token::U8(1)]);
    assert_de_tokens(&U::B("300".to_owned()), &[Token::BorrowedStr("300")]);
    // 300 does not fit `u8`, so `A` fails and the buffer is read again.
    assert_de_tokens_error::<U>(
        &[Token::U16(300)],
        "data did not match any variant of untagged enum U",
    );
    assert_de_tokens(&U::C, &[Token::Unit]);
    assert_de_tokens(
        &U::D(HashMap::from([(5, 6)])),
        &[
            Token::Map { len: Some(1) },
            Token::Str("5"),
            Token::U8(6),
            Token::MapEnd,
        ],
    );
}

#[derive(Debug, PartialEq)]
enum M {
    A(u8),
    B(String),
}

// ---- quarm-expand of:
// #[derive(Deserialize)]
// enum M { A(u8), #[quarm(untagged)] B(String) }
// ---- output:
// #[derive(Deserialize)] on M
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for M {
        fn deserialize<__D>(__deserializer: __D) -> _quarm::__private::Result<Self, __D::Error>
        where
            __D: _quarm::Deserializer<'de>,
        {
            let __content = <_quarm::__private::de::Content as _quarm::Deserialize>::deserialize(
                __deserializer,
            )?;
            let __deserializer =
                _quarm::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);
            if let _quarm::__private::Result::<_, __D::Error>::Ok(__ok) = (|| {
                #[allow(non_camel_case_types)]
                #[doc(hidden)]
                enum __Field {
                    __field0,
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
                    fn visit_u64<__E>(
                        self,
                        __value: u64,
                    ) -> _quarm::__private::Result<Self::Value, __E>
                    where
                        __E: _quarm::de::Error,
                    {
                        match __value {
                            0u64 => _quarm::__private::Ok(__Field::__field0),
                            _ => _quarm::__private::Err(_quarm::de::Error::invalid_value(
                                _quarm::de::Unexpected::Unsigned(__value),
                                &"variant index 0 <= i < 1",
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
                    marker: _quarm::__private::PhantomData<M>,
                    lifetime: _quarm::__private::PhantomData<&'de ()>,
                }
                impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                    type Value = M;
                    fn expecting(
                        &self,
                        __formatter: &mut _quarm::__private::Formatter,
                    ) -> _quarm::__private::fmt::Result {
                        _quarm::__private::Formatter::write_str(__formatter, "enum M")
                    }
                    fn visit_enum<__A>(
                        self,
                        __data: __A,
                    ) -> _quarm::__private::Result<Self::Value, __A::Error>
                    where
                        __A: _quarm::de::EnumAccess<'de>,
                    {
                        match _quarm::de::EnumAccess::variant(__data)? {
                            (__Field::__field0, __variant) => _quarm::__private::Result::map(
                                _quarm::de::VariantAccess::newtype_variant::<u8>(__variant),
                                M::A,
                            ),
                        }
                    }
                }
                #[doc(hidden)]
                const VARIANTS: &'static [&'static str] = &["A"];
                _quarm::Deserializer::deserialize_enum(
                    __deserializer,
                    "M",
                    VARIANTS,
                    __Visitor {
                        marker: _quarm::__private::PhantomData::<M>,
                        lifetime: _quarm::__private::PhantomData,
                    },
                )
            })() {
                return _quarm::__private::Ok(__ok);
            }
            if let _quarm::__private::Ok(__ok) = _quarm::__private::Result::map(
                <String as _quarm::Deserialize>::deserialize(__deserializer),
                M::B,
            ) {
                return _quarm::__private::Ok(__ok);
            }
            _quarm::__private::Err(_quarm::de::Error::custom(
                "data did not match any variant of untagged enum M",
            ))
        }
    }
};
// ---- end of output

#[test]
fn tagged_variants_are_tried_before_the_untagged_ones() {
    assert_de_tokens(
        &M::A(3),
        &[
            Token::Map { len: Some(1) },
            Token::Str("A"),
            Token::U8(3),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(&M::B("A".to_owned()), &[Token::Str("A")]);
    assert_de_tokens(&M::B("x".to_owned()), &[Token::Str("x")]);
    assert_de_tokens_error::<M>(
        &[
            Token::Map { len: Some(1) },
            Token::Str("Z"),
            Token::U8(3),
            Token::MapEnd,
        ],
        "data did not match any variant of untagged enum M",
    );
}
