use std::fmt;

/// One event of the data model.
///
/// Compound values open with a token carrying their length (and name, for
/// named forms) and close with the matching `...End` token.
#[derive(Copy, Clone, PartialEq, Debug)]
pub enum Token {
    /// A `bool`.
    Bool(bool),
    /// An `i8`.
    I8(i8),
    /// An `i16`.
    I16(i16),
    /// An `i32`.
    I32(i32),
    /// An `i64`.
    I64(i64),
    /// An `i128`.
    I128(i128),
    /// A `u8`.
    U8(u8),
    /// A `u16`.
    U16(u16),
    /// A `u32`.
    U32(u32),
    /// A `u64`.
    U64(u64),
    /// A `u128`.
    U128(u128),
    /// An `f32`.
    F32(f32),
    /// An `f64`.
    F64(f64),
    /// A `char`.
    Char(char),
    /// A string that lives shorter than the input (`visit_str`).
    Str(&'static str),
    /// A string borrowed from the input (`visit_borrowed_str`).
    BorrowedStr(&'static str),
    /// An owned string (`visit_string`).
    String(&'static str),
    /// Bytes that live shorter than the input (`visit_bytes`).
    Bytes(&'static [u8]),
    /// Bytes borrowed from the input (`visit_borrowed_bytes`).
    BorrowedBytes(&'static [u8]),
    /// An owned byte buffer (`visit_byte_buf`).
    ByteBuf(&'static [u8]),
    /// `Option::None`.
    None,
    /// `Option::Some`, followed by the value.
    Some,
    /// The unit value `()`.
    Unit,
    /// A unit struct.
    UnitStruct {
        /// The struct's name.
        name: &'static str,
    },
    /// A unit variant.
    UnitVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
    },
    /// A newtype struct, followed by its value.
    NewtypeStruct {
        /// The struct's name.
        name: &'static str,
    },
    /// A newtype variant, followed by its value.
    NewtypeVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
    },
    /// The start of a sequence; elements follow, then `SeqEnd`.
    Seq {
        /// The length, when known in advance.
        len: Option<usize>,
    },
    /// The end of a sequence.
    SeqEnd,
    /// The start of a tuple; elements follow, then `TupleEnd`.
    Tuple {
        /// The number of elements.
        len: usize,
    },
    /// The end of a tuple.
    TupleEnd,
    /// The start of a tuple struct; fields follow, then `TupleStructEnd`.
    TupleStruct {
        /// The struct's name.
        name: &'static str,
        /// The number of fields.
        len: usize,
    },
    /// The end of a tuple struct.
    TupleStructEnd,
    /// The start of a tuple variant; fields follow, then `TupleVariantEnd`.
    TupleVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
        /// The number of fields.
        len: usize,
    },
    /// The end of a tuple variant.
    TupleVariantEnd,
    /// The start of a map; keys and values alternate, then `MapEnd`.
    Map {
        /// The number of entries, when known in advance.
        len: Option<usize>,
    },
    /// The end of a map.
    MapEnd,
    /// The start of a struct; field names and values alternate, then
    /// `StructEnd`.
    Struct {
        /// The struct's name.
        name: &'static str,
        /// The number of fields written.
        len: usize,
    },
    /// The end of a struct.
    StructEnd,
    /// The start of a struct variant; field names and values alternate,
    /// then `StructVariantEnd`.
    StructVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
        /// The number of fields written.
        len: usize,
    },
    /// The end of a struct variant.
    StructVariantEnd,
    /// For the deserializer only: an enum, followed by a token that
    /// identifies the variant (e.g. `Str("A")` or `U32(0)`) and then the
    /// payload (`Unit` for a unit variant).
    Enum {
        /// The enum's name.
        name: &'static str,
    },
}

/// A list of tokens printed as `[A, B, C]`.
pub(crate) struct TokenList<'a>(pub(crate) &'a [Token]);

impl fmt::Display for TokenList<'_> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("[")?;
        for (i, token) in self.0.iter().enumerate() {
            if i > 0 {
                f.write_str(", ")?;
            }
            write!(f, "{:?}", token)?;
        }
        f.write_str("]")
    }
}
