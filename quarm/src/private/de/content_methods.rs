//! The methods the owned and the borrowed content deserializers share,
//! written once. Each deserializer provides `content_ref(&self) ->
//! &Content<'de>`, the `is_map_key` flag and its own `deserialize_any`.

/// The inherent `deserialize_scalar`: a map key holding text is parsed as
/// the scalar the data type asks for; anything else is read as it is.
macro_rules! content_scalar_reader {
    () => {
        fn deserialize_scalar<V: Visitor<'de>>(
            self,
            scalar: KeyScalar,
            visitor: V,
        ) -> Result<V::Value, E> {
            if self.is_map_key {
                if let Some(text) = self.content_ref().as_str() {
                    return match visit_key_text(text, scalar, visitor) {
                        Ok(result) => result,
                        Err(visitor) => self.deserialize_any(visitor),
                    };
                }
            }
            self.deserialize_any(visitor)
        }
    };
}

/// The `Deserializer` methods that read scalars through
/// `deserialize_scalar`, the unit forms, and those that take whatever the
/// content holds.
macro_rules! content_shared_methods {
    () => {
        content_shared_methods!(@scalar
            deserialize_bool => Bool,
            deserialize_i8 => Integer,
            deserialize_i16 => Integer,
            deserialize_i32 => Integer,
            deserialize_i64 => Integer,
            deserialize_i128 => Integer,
            deserialize_u8 => Integer,
            deserialize_u16 => Integer,
            deserialize_u32 => Integer,
            deserialize_u64 => Integer,
            deserialize_u128 => Integer,
            deserialize_f32 => Float,
            deserialize_f64 => Float,
        );
        content_shared_methods!(@any
            deserialize_char,
            deserialize_str,
            deserialize_string,
            deserialize_bytes,
            deserialize_byte_buf,
            deserialize_seq,
            deserialize_map,
            deserialize_identifier,
        );

        fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
            match self.content_ref() {
                Content::Unit => visitor.visit_unit(),
                other => Err(E::invalid_type(other.unexpected(), &visitor)),
            }
        }

        /// A unit struct is the unit value, or an empty map or sequence
        /// (what an internally tagged newtype variant of a unit struct
        /// leaves after its tag).
        fn deserialize_unit_struct<V: Visitor<'de>>(
            self,
            _name: &'static str,
            visitor: V,
        ) -> Result<V::Value, E> {
            let empty = match self.content_ref() {
                Content::Map(entries) => entries.is_empty(),
                Content::Seq(elements) => elements.is_empty(),
                _ => false,
            };
            if empty {
                visitor.visit_unit()
            } else {
                self.deserialize_any(visitor)
            }
        }

        fn deserialize_tuple<V: Visitor<'de>>(
            self,
            _len: usize,
            visitor: V,
        ) -> Result<V::Value, E> {
            self.deserialize_any(visitor)
        }

        fn deserialize_tuple_struct<V: Visitor<'de>>(
            self,
            _name: &'static str,
            _len: usize,
            visitor: V,
        ) -> Result<V::Value, E> {
            self.deserialize_any(visitor)
        }

        fn deserialize_struct<V: Visitor<'de>>(
            self,
            _name: &'static str,
            _fields: &'static [&'static str],
            visitor: V,
        ) -> Result<V::Value, E> {
            self.deserialize_any(visitor)
        }
    };
    (@scalar $($method:ident => $scalar:ident,)*) => {
        $(
            fn $method<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                self.deserialize_scalar(KeyScalar::$scalar, visitor)
            }
        )*
    };
    (@any $($method:ident,)*) => {
        $(
            fn $method<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, E> {
                self.deserialize_any(visitor)
            }
        )*
    };
}
