//! `forward_to_deserialize_any!`: `Deserializer` methods that hand their
//! visitor to `deserialize_any`; the ones that also take a name, a length
//! or a field list ignore them.

macro_rules! forward_to_deserialize_any {
    ($($method:ident)*) => {
        $(forward_to_deserialize_any!(@method $method);)*
    };
    (@method deserialize_unit_struct) => {
        #[inline]
        fn deserialize_unit_struct<V>(
            self,
            _name: &'static str,
            visitor: V,
        ) -> $crate::Result<V::Value>
        where
            V: ::quarm::de::Visitor<'de>,
        {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_tuple) => {
        #[inline]
        fn deserialize_tuple<V>(self, _len: usize, visitor: V) -> $crate::Result<V::Value>
        where
            V: ::quarm::de::Visitor<'de>,
        {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_tuple_struct) => {
        #[inline]
        fn deserialize_tuple_struct<V>(
            self,
            _name: &'static str,
            _len: usize,
            visitor: V,
        ) -> $crate::Result<V::Value>
        where
            V: ::quarm::de::Visitor<'de>,
        {
            self.deserialize_any(visitor)
        }
    };
    (@method deserialize_struct) => {
        #[inline]
        fn deserialize_struct<V>(
            self,
            _name: &'static str,
            _fields: &'static [&'static str],
            visitor: V,
        ) -> $crate::Result<V::Value>
        where
            V: ::quarm::de::Visitor<'de>,
        {
            self.deserialize_any(visitor)
        }
    };
    (@method $method:ident) => {
        #[inline]
        fn $method<V>(self, visitor: V) -> $crate::Result<V::Value>
        where
            V: ::quarm::de::Visitor<'de>,
        {
            self.deserialize_any(visitor)
        }
    };
}
