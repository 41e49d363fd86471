//! `forward_to_deserialize_any!`: `Deserializer` methods that take only a
//! visitor and hand it to `deserialize_any`.

macro_rules! forward_to_deserialize_any {
    ($($method:ident)*) => {
        $(
            #[inline]
            fn $method<V>(self, visitor: V) -> $crate::Result<V::Value>
            where
                V: ::quarm::de::Visitor<'de>,
            {
                self.deserialize_any(visitor)
            }
        )*
    };
}
