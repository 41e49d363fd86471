//! `forward_to_deserialize_any!`, the public forwarding macro for format
//! authors.

/// Implements the listed `Deserializer` methods by calling
/// `self.deserialize_any(visitor)`.
///
/// A self-describing format answers most requests the same way: it looks at
/// the input and calls the visitor method that fits. Such a deserializer
/// writes `deserialize_any` and the few methods that need more (often
/// `deserialize_option` and `deserialize_enum`), and forwards the rest. The
/// methods are named without their `deserialize_` prefix:
///
/// `bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
/// bytes byte_buf option unit unit_struct newtype_struct seq tuple
/// tuple_struct map struct enum identifier ignored_any`
///
/// Arguments such as the struct name, the field list or the tuple length are
/// ignored. The macro assumes the impl's input lifetime is called `'de`; for
/// another name, start with `<V: Visitor<'input>>`.
///
/// ```
/// use quarm::de::{self, Deserializer, Visitor};
/// use quarm::forward_to_deserialize_any;
///
/// /// Deserializes a whole input of one decimal number or `true`/`false`.
/// struct Word<'a>(&'a str);
///
/// impl<'de> Deserializer<'de> for Word<'de> {
///     type Error = de::value::Error;
///
///     fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error> {
///         match self.0 {
///             "true" => visitor.visit_bool(true),
///             "false" => visitor.visit_bool(false),
///             word => match word.parse::<i64>() {
///                 Ok(number) => visitor.visit_i64(number),
///                 Err(_) => visitor.visit_borrowed_str(word),
///             },
///         }
///     }
///
///     forward_to_deserialize_any! {
///         bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
///         bytes byte_buf option unit unit_struct newtype_struct seq tuple
///         tuple_struct map struct enum identifier ignored_any
///     }
/// }
///
/// use quarm::Deserialize;
/// assert_eq!(u8::deserialize(Word("42")), Ok(42));
/// assert_eq!(bool::deserialize(Word("true")), Ok(true));
/// assert_eq!(<&str>::deserialize(Word("tea")), Ok("tea"));
/// assert!(u8::deserialize(Word("300")).is_err());
/// ```
#[macro_export]
macro_rules! forward_to_deserialize_any {
    (<$visitor:ident: Visitor<$lifetime:lifetime>> $($method:tt)*) => {
        $($crate::__forward_to_deserialize_any_helper! { $method<$lifetime, $visitor> })*
    };
    ($($method:tt)*) => {
        $($crate::__forward_to_deserialize_any_helper! { $method<'de, V> })*
    };
}

/// One forwarded method with the given extra arguments (ignored).
#[doc(hidden)]
#[macro_export]
macro_rules! __forward_to_deserialize_any_method {
    ($name:ident<$l:lifetime, $v:ident>($($arg:ident: $ty:ty),*)) => {
        #[inline]
        fn $name<$v>(
            self,
            $($arg: $ty,)*
            visitor: $v,
        ) -> ::core::result::Result<$v::Value, Self::Error>
        where
            $v: $crate::de::Visitor<$l>,
        {
            $(let _ = $arg;)*
            self.deserialize_any(visitor)
        }
    };
}

/// Maps a short method name to its signature.
#[doc(hidden)]
#[macro_export]
macro_rules! __forward_to_deserialize_any_helper {
    (bool<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_bool<$l, $v>() } };
    (i8<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_i8<$l, $v>() } };
    (i16<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_i16<$l, $v>() } };
    (i32<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_i32<$l, $v>() } };
    (i64<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_i64<$l, $v>() } };
    (i128<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_i128<$l, $v>() } };
    (u8<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_u8<$l, $v>() } };
    (u16<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_u16<$l, $v>() } };
    (u32<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_u32<$l, $v>() } };
    (u64<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_u64<$l, $v>() } };
    (u128<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_u128<$l, $v>() } };
    (f32<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_f32<$l, $v>() } };
    (f64<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_f64<$l, $v>() } };
    (char<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_char<$l, $v>() } };
    (str<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_str<$l, $v>() } };
    (string<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_string<$l, $v>() } };
    (bytes<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_bytes<$l, $v>() } };
    (byte_buf<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_byte_buf<$l, $v>() } };
    (option<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_option<$l, $v>() } };
    (unit<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_unit<$l, $v>() } };
    (unit_struct<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_unit_struct<$l, $v>(name: &'static str) }
    };
    (newtype_struct<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_newtype_struct<$l, $v>(name: &'static str) }
    };
    (seq<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_seq<$l, $v>() } };
    (tuple<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_tuple<$l, $v>(len: usize) }
    };
    (tuple_struct<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_tuple_struct<$l, $v>(name: &'static str, len: usize)
        }
    };
    (map<$l:lifetime, $v:ident>) => { $crate::__forward_to_deserialize_any_method! { deserialize_map<$l, $v>() } };
    (struct<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_struct<$l, $v>(name: &'static str, fields: &'static [&'static str])
        }
    };
    (enum<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_enum<$l, $v>(name: &'static str, variants: &'static [&'static str])
        }
    };
    (identifier<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_identifier<$l, $v>() }
    };
    (ignored_any<$l:lifetime, $v:ident>) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_ignored_any<$l, $v>() }
    };
}
