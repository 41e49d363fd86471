// Struct shapes: named, tuple, unit, empty, visibility.
struct Unit;
struct EmptyBraces {}
struct EmptyParens();
pub struct Point { x: i32, y: i32 }
pub struct TrailingComma { a: u8, b: u16, }
struct Tuple(u8, u16);
struct TupleTrailing(u8, u16,);
struct Newtype(pub String);
pub(crate) struct CrateVisible { pub(crate) field: u8 }
pub(super) struct SuperVisible { pub(super) field: u8 }
pub(self) struct SelfVisible { pub(self) field: u8 }
pub(in crate::a::b) struct InPath { pub(in crate::a) field: u8 }
pub(in super::super) struct InSuper(pub(in super) u8);
struct TupleVisTypes(pub (u8, u16), pub(crate) (crate::A, u8));
struct ParenFieldType(pub (crate::Type));
struct Nested { inner: Inner, list: Vec<Inner>, opt: Option<Box<Nested>> }
struct Mixed { pub a: u8, pub(crate) b: u8, c: u8 }
struct SelfTypes { next: Option<Box<Self>>, items: Vec<Self> }
struct WithLifetime<'a> { name: &'a str }
struct PhantomThing<T> { marker: std::marker::PhantomData<T> }
