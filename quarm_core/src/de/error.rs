use core::fmt::{self, Debug, Display};

use super::Visitor;

/// The error type of a [`Deserializer`](super::Deserializer).
///
/// Only [`Error::custom`] must be implemented; every other constructor
/// builds its message and passes it to `custom`.
///
/// A format's error type needs only `custom`; the other constructors, which
/// derived code calls, build their messages from it:
///
/// ```
/// use std::fmt;
/// use quarm::de;
///
/// #[derive(Debug)]
/// struct FormatError(String);
///
/// impl fmt::Display for FormatError {
///     fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
///         f.write_str(&self.0)
///     }
/// }
///
/// impl std::error::Error for FormatError {}
///
/// impl de::Error for FormatError {
///     fn custom<T: fmt::Display>(message: T) -> Self {
///         FormatError(message.to_string())
///     }
/// }
///
/// let error = <FormatError as de::Error>::missing_field("id");
/// assert_eq!(error.to_string(), "missing field `id`");
/// let error = <FormatError as de::Error>::unknown_variant("Pink", &["Red", "Green"]);
/// assert_eq!(error.to_string(), "unknown variant `Pink`, expected one of `Red`, `Green`");
/// ```
pub trait Error: Sized + Debug + Display + core::error::Error {
    /// An error with the given message.
    fn custom<T: Display>(msg: T) -> Self;

    /// The input held a value of the wrong type, e.g.
    /// "invalid type: string \"x\", expected u32".
    #[cold]
    fn invalid_type(unexp: Unexpected, exp: &dyn Expected) -> Self {
        Self::custom(format_args!("invalid type: {}, expected {}", unexp, exp))
    }

    /// The input held a value of the right type but a wrong value, e.g.
    /// "invalid value: integer `300`, expected u8".
    #[cold]
    fn invalid_value(unexp: Unexpected, exp: &dyn Expected) -> Self {
        Self::custom(format_args!("invalid value: {}, expected {}", unexp, exp))
    }

    /// A sequence or map had the wrong number of elements, e.g.
    /// "invalid length 1, expected tuple struct P with 2 elements".
    #[cold]
    fn invalid_length(len: usize, exp: &dyn Expected) -> Self {
        Self::custom(format_args!("invalid length {}, expected {}", len, exp))
    }

    /// An enum named a variant that does not exist, e.g.
    /// "unknown variant `x`, expected one of `A`, `B`".
    #[cold]
    fn unknown_variant(variant: &str, expected: &'static [&'static str]) -> Self {
        if expected.is_empty() {
            Self::custom(format_args!(
                "unknown variant `{}`, there are no variants",
                variant
            ))
        } else {
            Self::custom(format_args!(
                "unknown variant `{}`, expected {}",
                variant,
                OneOf::variants(expected)
            ))
        }
    }

    /// A struct held a field that does not exist, e.g.
    /// "unknown field `x`, expected `a` or `b`".
    #[cold]
    fn unknown_field(field: &str, expected: &'static [&'static str]) -> Self {
        if expected.is_empty() {
            Self::custom(format_args!(
                "unknown field `{}`, there are no fields",
                field
            ))
        } else {
            Self::custom(format_args!(
                "unknown field `{}`, expected {}",
                field,
                OneOf::fields(expected)
            ))
        }
    }

    /// A required struct field was absent: "missing field `a`".
    #[cold]
    fn missing_field(field: &'static str) -> Self {
        Self::custom(format_args!("missing field `{}`", field))
    }

    /// A struct field appeared twice: "duplicate field `a`".
    #[cold]
    fn duplicate_field(field: &'static str) -> Self {
        Self::custom(format_args!("duplicate field `{}`", field))
    }
}

/// The list of accepted names in an unknown-field or unknown-variant
/// message. One name reads "`a`"; several read "one of `a`, `b`, `c`",
/// except that exactly two field names read "`a` or `b`".
struct OneOf {
    names: &'static [&'static str],
    pair_with_or: bool,
}

impl OneOf {
    fn fields(names: &'static [&'static str]) -> Self {
        OneOf {
            names,
            pair_with_or: true,
        }
    }

    fn variants(names: &'static [&'static str]) -> Self {
        OneOf {
            names,
            pair_with_or: false,
        }
    }
}

impl Display for OneOf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        match self.names {
            [] => Ok(()),
            [only] => write!(f, "`{}`", only),
            [first, second] if self.pair_with_or => write!(f, "`{}` or `{}`", first, second),
            [first, rest @ ..] => {
                write!(f, "one of `{}`", first)?;
                for name in rest {
                    write!(f, ", `{}`", name)?;
                }
                Ok(())
            }
        }
    }
}

/// What the input held, for the invalid-type and invalid-value messages.
///
/// ```
/// use quarm::de::{value, Error, Unexpected};
///
/// let error = value::Error::invalid_value(Unexpected::Signed(-4), &"a positive count");
/// assert_eq!(error.to_string(), "invalid value: integer `-4`, expected a positive count");
/// assert_eq!(Unexpected::Str("abc").to_string(), "string \"abc\"");
/// ```
#[derive(Copy, Clone, PartialEq, Debug)]
pub enum Unexpected<'a> {
    /// A boolean.
    Bool(bool),
    /// An unsigned integer.
    Unsigned(u64),
    /// A signed integer.
    Signed(i64),
    /// A floating point number.
    Float(f64),
    /// A character.
    Char(char),
    /// A string.
    Str(&'a str),
    /// A byte array.
    Bytes(&'a [u8]),
    /// The unit value.
    Unit,
    /// An optional value.
    Option,
    /// A newtype struct.
    NewtypeStruct,
    /// A sequence.
    Seq,
    /// A map.
    Map,
    /// An enum.
    Enum,
    /// A unit variant.
    UnitVariant,
    /// A newtype variant.
    NewtypeVariant,
    /// A tuple variant.
    TupleVariant,
    /// A struct variant.
    StructVariant,
    /// Anything else, described by the text.
    Other(&'a str),
}

impl Display for Unexpected<'_> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        match *self {
            Unexpected::Bool(b) => write!(f, "boolean `{}`", b),
            Unexpected::Unsigned(i) => write!(f, "integer `{}`", i),
            Unexpected::Signed(i) => write!(f, "integer `{}`", i),
            Unexpected::Float(v) => write!(f, "floating point `{}`", FloatText(v)),
            Unexpected::Char(c) => write!(f, "character `{}`", c),
            Unexpected::Str(s) => write!(f, "string {:?}", s),
            Unexpected::Bytes(_) => f.write_str("byte array"),
            Unexpected::Unit => f.write_str("unit value"),
            Unexpected::Option => f.write_str("Option value"),
            Unexpected::NewtypeStruct => f.write_str("newtype struct"),
            Unexpected::Seq => f.write_str("sequence"),
            Unexpected::Map => f.write_str("map"),
            Unexpected::Enum => f.write_str("enum"),
            Unexpected::UnitVariant => f.write_str("unit variant"),
            Unexpected::NewtypeVariant => f.write_str("newtype variant"),
            Unexpected::TupleVariant => f.write_str("tuple variant"),
            Unexpected::StructVariant => f.write_str("struct variant"),
            Unexpected::Other(other) => f.write_str(other),
        }
    }
}

/// A float in messages: whole numbers keep a `.0` so they read as floats.
struct FloatText(f64);

impl Display for FloatText {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        let v = self.0;
        if v % 1.0 == 0.0 && v > -1e16 && v < 1e16 {
            write!(f, "{:.1}", v)
        } else {
            write!(f, "{}", v)
        }
    }
}

/// What a data type expected, completing "expected ..." in messages.
///
/// Every [`Visitor`] is an `Expected` through its `expecting` method, and so
/// is a `&str`.
///
/// ```
/// use quarm::de::{value, Error, Unexpected};
///
/// let error = value::Error::invalid_type(Unexpected::Bool(true), &"a port number");
/// assert_eq!(error.to_string(), "invalid type: boolean `true`, expected a port number");
/// ```
pub trait Expected {
    /// Writes the description, e.g. "a string".
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result;
}

impl<'de, T: Visitor<'de>> Expected for T {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        self.expecting(formatter)
    }
}

impl Expected for &str {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str(self)
    }
}

impl Display for dyn Expected + '_ {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        Expected::fmt(self, formatter)
    }
}
