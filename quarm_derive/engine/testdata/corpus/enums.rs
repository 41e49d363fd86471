// Enums: variant shapes, discriminants, attributes on variants.
enum Empty {}
enum Single { A }
enum Trailing { A, B, }
enum Shapes { Unit, Tuple(u8, u16), Struct { a: u8, b: u16 }, EmptyTuple(), EmptyStruct {} }
pub enum Generic<T, E> { Ok(T), Err(E) }
enum Discriminants { A = 1, B = 2, C = 10 }
enum Negative { A = -1, B = -2 }
#[repr(u8)]
enum Repr { A = 0x01, B = 0b10, C = 0o7 }
enum WithAttrs {
    #[quarm(rename = "a")]
    A,
    #[quarm(skip)]
    #[doc = "second"]
    B(u8),
    C { #[quarm(default)] x: u8 },
}
enum WithVis { pub A, pub(crate) B(u8) }
enum Recursive { Leaf(u8), Node(Box<Recursive>, Box<Recursive>) }
enum TupleVariantTrailing { A(u8,), B { x: u8, } }
enum Lifetimes<'a, 'b: 'a> { A(&'a str), B(&'b [u8]) }
enum RawNames { r#type, r#match(u8), r#fn { r#in: u8 } }
