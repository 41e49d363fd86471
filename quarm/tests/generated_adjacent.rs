//! An adjacently tagged enum implemented in the exact shape the derive
//! generates: `#[quarm(tag = "t", content = "c")] enum J { A, B(u8), C { x: u8 } }`.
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
enum J {
    A,
    B(u8),
    C { x: u8 },
}

// ---- quarm-expand of:
// #[derive(Serialize, Deserialize)]
// #[quarm(tag = "t", content = "c")]
// enum J { A, B(u8), C { x: u8 } }
// ---- output:
// #[derive(Serialize)] on J
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl _quarm::Serialize for J {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
        where
            __S: _quarm::Serializer,
        {
            match *self {
                J::A => {
                    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, "J", 1)?;
                    _quarm::ser::SerializeStruct::serialize_field(
                        &mut __struct,
                        "t",
                        &_quarm::__private::ser::AdjacentlyTaggedEnumVariant {
                            enum_name: "J",
                            variant_index: 0u32,
                            variant_name: "A",
                        },
                    )?;
                    _quarm::ser::SerializeStruct::end(__struct)
                }
                J::B(ref __field0) => {
                    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, "J", 2)?;
                    _quarm::ser::SerializeStruct::serialize_field(
                        &mut __struct,
                        "t",
                        &_quarm::__private::ser::AdjacentlyTaggedEnumVariant {
                            enum_name: "J",
                            variant_index: 1u32,
                            variant_name: "B",
                        },
                    )?;
                    _quarm::ser::SerializeStruct::serialize_field(&mut __struct, "c", __field0)?;
                    _quarm::ser::SerializeStruct::end(__struct)
                }
                J::C { ref x } => {
                    #[doc(hidden)]
                    struct __AdjacentlyTagged<'__a> {
                        data: (&'__a u8,),
                        phantom: _quarm::__private::PhantomData<J>,
                    }
                    impl<'__a> _quarm::Serialize for __AdjacentlyTagged<'__a> {
                        fn serialize<__S>(
                            &self,
                            __serializer: __S,
                        ) -> _quarm::__private::Result<__S::Ok, __S::Error>
                        where
                            __S: _quarm::Serializer,
                        {
                            #[allow(unused_variables)]
                            let (x,) = self.data;
                            let mut __quarm_state =
                                _quarm::Serializer::serialize_struct(__serializer, "C", 0 + 1)?;
                            _quarm::ser::SerializeStruct::serialize_field(
                                &mut __quarm_state,
                                "x",
                                x,
                            )?;
                            _quarm::ser::SerializeStruct::end(__quarm_state)
                        }
                    }
                    let mut __struct = _quarm::Serializer::serialize_struct(__serializer, "J", 2)?;
                    _quarm::ser::SerializeStruct::serialize_field(
                        &mut __struct,
                        "t",
                        &_quarm::__private::ser::AdjacentlyTaggedEnumVariant {
                            enum_name: "J",
                            variant_index: 2u32,
                            variant_name: "C",
                        },
                    )?;
                    _quarm::ser::SerializeStruct::serialize_field(
                        &mut __struct,
                        "c",
                        &__AdjacentlyTagged {
                            data: (x,),
                            phantom: _quarm::__private::PhantomData::<J>,
                        },
                    )?;
                    _quarm::ser::SerializeStruct::end(__struct)
                }
            }
        }
    }
};
// #[derive(Deserialize)] on J
#[doc(hidden)]
#[allow(non_upper_case_globals, unused_attributes, unused_qualifications)]
const _: () = {
    #[allow(unused_extern_crates, clippy::useless_attribute)]
    extern crate quarm as _quarm;
    #[automatically_derived]
    impl<'de> _quarm::Deserialize<'de> for J {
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
            #[doc(hidden)]
            struct __Seed<'de> {
                field: __Field,
                marker: _quarm::__private::PhantomData<J>,
                lifetime: _quarm::__private::PhantomData<&'de ()>,
            }
            impl<'de> _quarm::de::DeserializeSeed<'de> for __Seed<'de> {
                type Value = J;
                fn deserialize<__D>(
                    self,
                    __deserializer: __D,
                ) -> _quarm::__private::Result<Self::Value, __D::Error>
                where
                    __D: _quarm::Deserializer<'de>,
                {
                    match self.field {
                        __Field::__field0 => match _quarm::Deserializer::deserialize_any(
                            __deserializer,
                            _quarm::__private::de::UntaggedUnitVisitor::new("J", "A"),
                        ) {
                            _quarm::__private::Ok(()) => _quarm::__private::Ok(J::A),
                            _quarm::__private::Err(__err) => _quarm::__private::Err(__err),
                        },
                        __Field::__field1 => _quarm::__private::Result::map(
                            <u8 as _quarm::Deserialize>::deserialize(__deserializer),
                            J::B,
                        ),
                        __Field::__field2 => {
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
                                marker: _quarm::__private::PhantomData<J>,
                                lifetime: _quarm::__private::PhantomData<&'de ()>,
                            }
                            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                                type Value = J;
                                fn expecting(
                                    &self,
                                    __formatter: &mut _quarm::__private::Formatter,
                                ) -> _quarm::__private::fmt::Result
                                {
                                    _quarm::__private::Formatter::write_str(
                                        __formatter,
                                        "struct variant J::C",
                                    )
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
                                                    return _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field("x"));
                                                }
                                                __field0 = _quarm::__private::Some(
                                                    _quarm::de::MapAccess::next_value::<u8>(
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
                                    _quarm::__private::Ok(J::C { x: __field0 })
                                }
                            }
                            #[doc(hidden)]
                            const FIELDS: &'static [&'static str] = &["x"];
                            _quarm::Deserializer::deserialize_any(
                                __deserializer,
                                __Visitor {
                                    marker: _quarm::__private::PhantomData::<J>,
                                    lifetime: _quarm::__private::PhantomData,
                                },
                            )
                        }
                    }
                }
            }
            #[doc(hidden)]
            struct __Visitor<'de> {
                marker: _quarm::__private::PhantomData<J>,
                lifetime: _quarm::__private::PhantomData<&'de ()>,
            }
            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                type Value = J;
                fn expecting(
                    &self,
                    __formatter: &mut _quarm::__private::Formatter,
                ) -> _quarm::__private::fmt::Result {
                    _quarm::__private::Formatter::write_str(__formatter, "adjacently tagged enum J")
                }
                fn visit_map<__A>(
                    self,
                    mut __map: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::MapAccess<'de>,
                {
                    match {
                        let mut __rk: _quarm::__private::Option<
                            _quarm::__private::de::TagOrContentField,
                        > = _quarm::__private::None;
                        while let _quarm::__private::Some(__k) =
                            _quarm::de::MapAccess::next_key_seed(
                                &mut __map,
                                _quarm::__private::de::TagContentOtherFieldVisitor {
                                    tag: "t",
                                    content: "c",
                                },
                            )?
                        {
                            match __k {
                                _quarm::__private::de::TagContentOtherField::Other => {
                                    let _ = _quarm::de::MapAccess::next_value::<
                                        _quarm::de::IgnoredAny,
                                    >(&mut __map)?;
                                    continue;
                                }
                                _quarm::__private::de::TagContentOtherField::Tag => {
                                    __rk = _quarm::__private::Some(
                                        _quarm::__private::de::TagOrContentField::Tag,
                                    );
                                    break;
                                }
                                _quarm::__private::de::TagContentOtherField::Content => {
                                    __rk = _quarm::__private::Some(
                                        _quarm::__private::de::TagOrContentField::Content,
                                    );
                                    break;
                                }
                            }
                        }
                        __rk
                    } {
                        _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag) => {
                            let __field = _quarm::de::MapAccess::next_value_seed(
                                &mut __map,
                                _quarm::__private::de::AdjacentlyTaggedEnumVariantSeed::<__Field> {
                                    enum_name: "J",
                                    variants: VARIANTS,
                                    fields_enum: _quarm::__private::PhantomData,
                                },
                            )?;
                            match {
                                let mut __rk: _quarm::__private::Option<
                                    _quarm::__private::de::TagOrContentField,
                                > = _quarm::__private::None;
                                while let _quarm::__private::Some(__k) =
                                    _quarm::de::MapAccess::next_key_seed(
                                        &mut __map,
                                        _quarm::__private::de::TagContentOtherFieldVisitor {
                                            tag: "t",
                                            content: "c",
                                        },
                                    )?
                                {
                                    match __k {
                                        _quarm::__private::de::TagContentOtherField::Other => {
                                            let _ = _quarm::de::MapAccess::next_value::<
                                                _quarm::de::IgnoredAny,
                                            >(
                                                &mut __map
                                            )?;
                                            continue;
                                        }
                                        _quarm::__private::de::TagContentOtherField::Tag => {
                                            __rk = _quarm::__private::Some(
                                                _quarm::__private::de::TagOrContentField::Tag,
                                            );
                                            break;
                                        }
                                        _quarm::__private::de::TagContentOtherField::Content => {
                                            __rk = _quarm::__private::Some(
                                                _quarm::__private::de::TagOrContentField::Content,
                                            );
                                            break;
                                        }
                                    }
                                }
                                __rk
                            } {
                                _quarm::__private::Some(
                                    _quarm::__private::de::TagOrContentField::Tag,
                                ) => _quarm::__private::Err(
                                    <__A::Error as _quarm::de::Error>::duplicate_field("t"),
                                ),
                                _quarm::__private::Some(
                                    _quarm::__private::de::TagOrContentField::Content,
                                ) => {
                                    let __ret = _quarm::de::MapAccess::next_value_seed(
                                        &mut __map,
                                        __Seed {
                                            field: __field,
                                            marker: _quarm::__private::PhantomData,
                                            lifetime: _quarm::__private::PhantomData,
                                        },
                                    )?;
                                    match {
                                        let mut __rk: _quarm::__private::Option<
                                            _quarm::__private::de::TagOrContentField,
                                        > = _quarm::__private::None;
                                        while let _quarm::__private::Some(__k) = _quarm::de::MapAccess::next_key_seed(&mut __map, _quarm::__private::de::TagContentOtherFieldVisitor {
                                            tag: "t", content: "c",
                                        }
                                        )? {
                                            match __k {
                                                _quarm::__private::de::TagContentOtherField::Other => {
                                                    let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(&mut __map)?;
                                                    continue;
                                                }, _quarm::__private::de::TagContentOtherField::Tag => {
                                                    __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag);
                                                    break;
                                                }
                                                _quarm::__private::de::TagContentOtherField::Content => {
                                                    __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content);
                                                    break;
                                                }
                                            }
                                        }
                                        __rk
                                    } {
                                        _quarm::__private::Some(
                                            _quarm::__private::de::TagOrContentField::Tag,
                                        ) => _quarm::__private::Err(
                                            <__A::Error as _quarm::de::Error>::duplicate_field("t"),
                                        ),
                                        _quarm::__private::Some(
                                            _quarm::__private::de::TagOrContentField::Content,
                                        ) => _quarm::__private::Err(
                                            <__A::Error as _quarm::de::Error>::duplicate_field("c"),
                                        ),
                                        _quarm::__private::None => _quarm::__private::Ok(__ret),
                                    }
                                }
                                _quarm::__private::None => match __field {
                                    __Field::__field0 => _quarm::__private::Ok(J::A),
                                    __Field::__field1 => {
                                        _quarm::__private::de::missing_field("c").map(J::B)
                                    }
                                    _ => _quarm::__private::Err(
                                        <__A::Error as _quarm::de::Error>::missing_field("c"),
                                    ),
                                },
                            }
                        }
                        _quarm::__private::Some(
                            _quarm::__private::de::TagOrContentField::Content,
                        ) => {
                            let __content = _quarm::de::MapAccess::next_value::<
                                _quarm::__private::de::Content,
                            >(&mut __map)?;
                            match {
                                let mut __rk: _quarm::__private::Option<
                                    _quarm::__private::de::TagOrContentField,
                                > = _quarm::__private::None;
                                while let _quarm::__private::Some(__k) =
                                    _quarm::de::MapAccess::next_key_seed(
                                        &mut __map,
                                        _quarm::__private::de::TagContentOtherFieldVisitor {
                                            tag: "t",
                                            content: "c",
                                        },
                                    )?
                                {
                                    match __k {
                                        _quarm::__private::de::TagContentOtherField::Other => {
                                            let _ = _quarm::de::MapAccess::next_value::<
                                                _quarm::de::IgnoredAny,
                                            >(
                                                &mut __map
                                            )?;
                                            continue;
                                        }
                                        _quarm::__private::de::TagContentOtherField::Tag => {
                                            __rk = _quarm::__private::Some(
                                                _quarm::__private::de::TagOrContentField::Tag,
                                            );
                                            break;
                                        }
                                        _quarm::__private::de::TagContentOtherField::Content => {
                                            __rk = _quarm::__private::Some(
                                                _quarm::__private::de::TagOrContentField::Content,
                                            );
                                            break;
                                        }
                                    }
                                }
                                __rk
                            } {
                                _quarm::__private::Some(
                                    _quarm::__private::de::TagOrContentField::Tag,
                                ) => {
                                    let __deserializer = _quarm::__private::de::ContentDeserializer::<
                                        __A::Error,
                                    >::new(
                                        __content
                                    );
                                    let __ret = match _quarm::de::MapAccess::next_value_seed(
                                        &mut __map,
                                        _quarm::__private::de::AdjacentlyTaggedEnumVariantSeed::<
                                            __Field,
                                        > {
                                            enum_name: "J",
                                            variants: VARIANTS,
                                            fields_enum: _quarm::__private::PhantomData,
                                        },
                                    )? {
                                        __Field::__field0 => {
                                            match _quarm::Deserializer::deserialize_any(
                                                __deserializer,
                                                _quarm::__private::de::UntaggedUnitVisitor::new(
                                                    "J", "A",
                                                ),
                                            ) {
                                                _quarm::__private::Ok(()) => {
                                                    _quarm::__private::Ok(J::A)
                                                }
                                                _quarm::__private::Err(__err) => {
                                                    _quarm::__private::Err(__err)
                                                }
                                            }
                                        }
                                        __Field::__field1 => _quarm::__private::Result::map(
                                            <u8 as _quarm::Deserialize>::deserialize(
                                                __deserializer,
                                            ),
                                            J::B,
                                        ),
                                        __Field::__field2 => {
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
                                                        0u64 => {
                                                            _quarm::__private::Ok(__Field::__field0)
                                                        }
                                                        _ => {
                                                            _quarm::__private::Ok(__Field::__ignore)
                                                        }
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
                                                        "x" => {
                                                            _quarm::__private::Ok(__Field::__field0)
                                                        }
                                                        _ => {
                                                            _quarm::__private::Ok(__Field::__ignore)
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
                                                        b"x" => {
                                                            _quarm::__private::Ok(__Field::__field0)
                                                        }
                                                        _ => {
                                                            _quarm::__private::Ok(__Field::__ignore)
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
                                                    _quarm::Deserializer::deserialize_identifier(
                                                        __deserializer,
                                                        __FieldVisitor,
                                                    )
                                                }
                                            }
                                            #[doc(hidden)]
                                            struct __Visitor<'de> {
                                                marker: _quarm::__private::PhantomData<J>,
                                                lifetime: _quarm::__private::PhantomData<&'de ()>,
                                            }
                                            impl<'de> _quarm::de::Visitor<'de> for __Visitor<'de> {
                                                type Value = J;
                                                fn expecting(
                                                    &self,
                                                    __formatter: &mut _quarm::__private::Formatter,
                                                ) -> _quarm::__private::fmt::Result
                                                {
                                                    _quarm::__private::Formatter::write_str(
                                                        __formatter,
                                                        "struct variant J::C",
                                                    )
                                                }
                                                #[inline]                                                fn visit_map<__A>(self, mut __map: __A) -> _quarm::__private::Result<Self::Value, __A::Error> where __A: _quarm::de::MapAccess<'de>,{
                                                    let mut __field0: _quarm::__private::Option<
                                                        u8,
                                                    > = _quarm::__private::None;
                                                    while let _quarm::__private::Some(__key) =
                                                        _quarm::de::MapAccess::next_key::<__Field>(
                                                            &mut __map,
                                                        )?
                                                    {
                                                        match __key {
                                                            __Field::__field0 => {
                                                                if _quarm::__private::Option::is_some(&__field0) {
                                                                    return _quarm::__private::Err(<__A::Error as _quarm::de::Error>::duplicate_field("x"));
                                                                }
                                                                __field0 = _quarm::__private::Some(_quarm::de::MapAccess::next_value::<u8>(&mut __map)?);
                                                            }
                                                            _ => {
                                                                let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(&mut __map)?;
                                                            }
                                                        }
                                                    }
                                                    let __field0 = match __field0 {
                                                        _quarm::__private::Some(__field0) => {
                                                            __field0
                                                        }
                                                        _quarm::__private::None => {
                                                            _quarm::__private::de::missing_field(
                                                                "x",
                                                            )?
                                                        }
                                                    };
                                                    _quarm::__private::Ok(J::C { x: __field0 })
                                                }
                                            }
                                            #[doc(hidden)]
                                            const FIELDS: &'static [&'static str] = &["x"];
                                            _quarm::Deserializer::deserialize_any(
                                                __deserializer,
                                                __Visitor {
                                                    marker: _quarm::__private::PhantomData::<J>,
                                                    lifetime: _quarm::__private::PhantomData,
                                                },
                                            )
                                        }
                                    }?;
                                    match {
                                        let mut __rk: _quarm::__private::Option<
                                            _quarm::__private::de::TagOrContentField,
                                        > = _quarm::__private::None;
                                        while let _quarm::__private::Some(__k) = _quarm::de::MapAccess::next_key_seed(&mut __map, _quarm::__private::de::TagContentOtherFieldVisitor {
                                            tag: "t", content: "c",
                                        }
                                        )? {
                                            match __k {
                                                _quarm::__private::de::TagContentOtherField::Other => {
                                                    let _ = _quarm::de::MapAccess::next_value::<_quarm::de::IgnoredAny>(&mut __map)?;
                                                    continue;
                                                }, _quarm::__private::de::TagContentOtherField::Tag => {
                                                    __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Tag);
                                                    break;
                                                }
                                                _quarm::__private::de::TagContentOtherField::Content => {
                                                    __rk = _quarm::__private::Some(_quarm::__private::de::TagOrContentField::Content);
                                                    break;
                                                }
                                            }
                                        }
                                        __rk
                                    } {
                                        _quarm::__private::Some(
                                            _quarm::__private::de::TagOrContentField::Tag,
                                        ) => _quarm::__private::Err(
                                            <__A::Error as _quarm::de::Error>::duplicate_field("t"),
                                        ),
                                        _quarm::__private::Some(
                                            _quarm::__private::de::TagOrContentField::Content,
                                        ) => _quarm::__private::Err(
                                            <__A::Error as _quarm::de::Error>::duplicate_field("c"),
                                        ),
                                        _quarm::__private::None => _quarm::__private::Ok(__ret),
                                    }
                                }
                                _quarm::__private::Some(
                                    _quarm::__private::de::TagOrContentField::Content,
                                ) => _quarm::__private::Err(
                                    <__A::Error as _quarm::de::Error>::duplicate_field("c"),
                                ),
                                _quarm::__private::None => _quarm::__private::Err(
                                    <__A::Error as _quarm::de::Error>::missing_field("t"),
                                ),
                            }
                        }
                        _quarm::__private::None => _quarm::__private::Err(
                            <__A::Error as _quarm::de::Error>::missing_field("t"),
                        ),
                    }
                }
                fn visit_seq<__A>(
                    self,
                    mut __seq: __A,
                ) -> _quarm::__private::Result<Self::Value, __A::Error>
                where
                    __A: _quarm::de::SeqAccess<'de>,
                {
                    match _quarm::de::SeqAccess::next_element(&mut __seq)? {
                        _quarm::__private::Some(__field) => {
                            match _quarm::de::SeqAccess::next_element_seed(
                                &mut __seq,
                                __Seed {
                                    field: __field,
                                    marker: _quarm::__private::PhantomData,
                                    lifetime: _quarm::__private::PhantomData,
                                },
                            )? {
                                _quarm::__private::Some(__ret) => _quarm::__private::Ok(__ret),
                                _quarm::__private::None => _quarm::__private::Err(
                                    _quarm::de::Error::invalid_length(1, &self),
                                ),
                            }
                        }
                        _quarm::__private::None => {
                            _quarm::__private::Err(_quarm::de::Error::invalid_length(0, &self))
                        }
                    }
                }
            }
            #[doc(hidden)]
            const FIELDS: &'static [&'static str] = &["t", "c"];
            _quarm::Deserializer::deserialize_struct(
                __deserializer,
                "J",
                FIELDS,
                __Visitor {
                    marker: _quarm::__private::PhantomData::<J>,
                    lifetime: _quarm::__private::PhantomData,
                },
            )
        }
    }
};
// ---- end of output

fn tag(variant: &'static str) -> Token {
    Token::UnitVariant { name: "J", variant }
}

#[test]
fn tag_and_content_round_trip() {
    assert_tokens(
        &J::A,
        &[
            Token::Struct { name: "J", len: 1 },
            Token::Str("t"),
            tag("A"),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &J::B(7),
        &[
            Token::Struct { name: "J", len: 2 },
            Token::Str("t"),
            tag("B"),
            Token::Str("c"),
            Token::U8(7),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &J::C { x: 1 },
        &[
            Token::Struct { name: "J", len: 2 },
            Token::Str("t"),
            tag("C"),
            Token::Str("c"),
            Token::Struct { name: "C", len: 1 },
            Token::Str("x"),
            Token::U8(1),
            Token::StructEnd,
            Token::StructEnd,
        ],
    );
}

#[test]
fn content_may_come_first_and_other_keys_are_skipped() {
    assert_de_tokens(
        &J::C { x: 1 },
        &[
            Token::Map { len: None },
            Token::Str("other"),
            Token::Bool(true),
            Token::Str("c"),
            Token::Map { len: None },
            Token::Str("x"),
            Token::U8(1),
            Token::MapEnd,
            Token::Str("t"),
            Token::Str("C"),
            Token::MapEnd,
        ],
    );
    assert_de_tokens(
        &J::B(7),
        &[
            Token::Seq { len: Some(2) },
            Token::Str("B"),
            Token::U8(7),
            Token::SeqEnd,
        ],
    );
}

#[test]
fn key_state_machine_errors() {
    let cases: &[(&[Token], &str)] = &[
        (
            &[Token::Map { len: None }, Token::MapEnd],
            "missing field `t`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("t"),
                tag("C"),
                Token::MapEnd,
            ],
            "missing field `c`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("t"),
                tag("B"),
                Token::MapEnd,
            ],
            "missing field `c`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("t"),
                tag("A"),
                Token::Str("t"),
                tag("A"),
                Token::MapEnd,
            ],
            "duplicate field `t`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("c"),
                Token::U8(1),
                Token::Str("c"),
                Token::U8(1),
                Token::MapEnd,
            ],
            "duplicate field `c`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("c"),
                Token::U8(1),
                Token::MapEnd,
            ],
            "missing field `t`",
        ),
        (
            &[
                Token::Map { len: None },
                Token::Str("t"),
                tag("Z"),
                Token::MapEnd,
            ],
            "unknown variant `Z`, expected one of `A`, `B`, `C`",
        ),
    ];
    for (tokens, message) in cases {
        assert_de_tokens_error::<J>(tokens, message);
    }
}
