//! `forward_to_any!`: implements `Deserializer` methods by calling
//! `deserialize_any`, for deserializers whose value describes itself.

/// Expands to the listed `Deserializer` methods, each calling
/// `self.deserialize_any(visitor)`. Methods taking a name, length or field
/// list ignore them.
macro_rules! forward_to_any {
    ($($method:ident)*) => {
        $($crate::de::forward_to_any!(@method $method);)*
    };
    (@method deserialize_unit_struct) => {
        fn deserialize_unit_struct<V: $crate::de::Visitor<'de>>(
            self,
            _name: &'static str,
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_newtype_struct) => {
        fn deserialize_newtype_struct<V: $crate::de::Visitor<'de>>(
            self,
            _name: &'static str,
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_tuple) => {
        fn deserialize_tuple<V: $crate::de::Visitor<'de>>(
            self,
            _len: usize,
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_tuple_struct) => {
        fn deserialize_tuple_struct<V: $crate::de::Visitor<'de>>(
            self,
            _name: &'static str,
            _len: usize,
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_struct) => {
        fn deserialize_struct<V: $crate::de::Visitor<'de>>(
            self,
            _name: &'static str,
            _fields: &'static [&'static str],
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_enum) => {
        fn deserialize_enum<V: $crate::de::Visitor<'de>>(
            self,
            _name: &'static str,
            _variants: &'static [&'static str],
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
    (@method $method:ident) => {
        fn $method<V: $crate::de::Visitor<'de>>(
            self,
            visitor: V,
        ) -> Result<V::Value, Self::Error> {
            self.deserialize_any(visitor)
        }
    };
}

pub(crate) use forward_to_any;
