// Raw identifiers everywhere an identifier goes.
struct r#struct { r#type: u8, r#fn: u16 }
struct r#Tuple(r#u8);
enum r#enum { r#match, r#if(u8), r#else { r#loop: u8 } }
struct Generic<r#T: r#Clone>(r#T);
struct Paths { a: r#crate::r#mod::Type, b: r#async::r#await }
struct Lifetime<'r#a>(&'r#a u8);
#[r#quarm(rename = "x")]
struct AttrPath;
struct NonAscii { 名前: u8, été: u16, _under: u8, __double: u8 }
struct Ñandú<Λ> { ω: Λ }
