#[quarm(rename)] struct A { a: u8 }
#[quarm(rename = )] struct A { a: u8 }
#[quarm(rename = 1)] struct A { a: u8 }
#[quarm(rename = b"x")] struct A { a: u8 }
#[quarm(rename = "a" "b")] struct A { a: u8 }
#[quarm(rename(serialize = "a", serialize = "b", deserialize))] struct A { a: u8 }
#[quarm(rename(serialize(x = "a")))] struct A { a: u8 }
#[quarm(rename_all = "nope")] enum A { B }
#[quarm(rename_all(serialize = "camelCase", deserialize = 3))] enum A { B }
#[quarm(tag = "t", content = "t", untagged)] enum A { B(u8), C { x: u8 } }
#[quarm(tag = "t")] enum A { B(u8, u8) }
#[quarm(bound = "T: (")] struct A<T> { a: T }
#[quarm(bound = "T: ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((T))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))")] struct A<T> { a: T }
#[quarm(bound = "T: ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((T))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))")] struct A<T> { a: T }
#[quarm(from = "Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<Option<T>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>")] struct A<T> { a: T }
#[quarm(into = "")] struct A { a: u8 }
#[quarm(remote = "Self")] struct A { a: u8 }
#[quarm(remote = "a::<b>::c")] struct A { a: u8 }
#[quarm(crate = "1")] struct A { a: u8 }
#[quarm(expecting = "\u{10FFFF}\x7f\0")] struct A { a: u8 }
#[quarm(default = "a::b")] struct A;
#[quarm(default)] enum A { B }
#[quarm(transparent)] struct A { a: u8, b: u8 }
#[quarm(transparent)] enum A { B }
#[quarm(field_identifier, variant_identifier)] enum A { B, C(u8) }
#[quarm(variant_identifier)] enum A { #[quarm(other)] B, C }
#[quarm(untagged)] enum A { #[quarm(untagged)] B, #[quarm(other)] C }
enum A { #[quarm(borrow)] B(&'static str, u8), #[quarm(with = "m")] C(u8), #[quarm(skip)] D }
struct A<'a> { #[quarm(borrow = "'b")] a: &'a str, #[quarm(borrow = "'a + 'a")] b: &'a str }
struct A<'a, 'de> { a: &'de str, b: &'a [u8] }
struct A { #[quarm(flatten, skip_serializing_if = "x")] a: u8, #[quarm(flatten)] b: Option<u8> }
#[quarm(deny_unknown_fields)] struct A { #[quarm(flatten)] a: B }
struct A { #[quarm(getter = "x")] a: u8 }
#[quarm(remote = "R")] struct A { #[quarm(getter = "R::a")] a: u8 }
struct A { #[quarm(with = "a", serialize_with = "b")] a: u8 }
struct A { #[quarm(skip_serializing_if = "Vec::is_empty::<T>")] a: Vec<u8> }
struct A<const N: usize> { #[quarm(default)] a: [u8; N] }
#[quarm(default)] struct A<const N: usize> { a: [u8; N] }
struct A<T: ?Sized> { a: Box<T> }
union U { a: u8 }
struct A { r#type: u8, #[quarm(rename = "r#type")] b: u8, #[quarm(alias = "type", alias = "type")] c: u8 }
struct A(#[quarm(rename = "0")] u8, #[quarm(rename = "0")] u8);
#[quarm(quarm(rename = "a"))] struct A;
#[quarm] struct A;
#[quarm = "x"] struct A;
#[quarm()] #[quarm(,)] struct A;
#[quarm(rename = "a",,)] struct A;
#[quarm(rename = "\u{d800}")] struct A;
#[repr(packed)] struct A { a: u8 }
#[non_exhaustive] enum A { B }
#[quarm(rename_all_fields = "UPPERCASE")] struct A { a: u8 }
enum A { B = 1 << 40, C = -1, D = "x".len() as isize }
struct A where Self: Sized { a: fn(&u8) -> impl Fn() }
struct A { a: m!{ } , b: <u8 as X<{ 1 + 1 }>>::Y }
