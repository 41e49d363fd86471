// Function pointer types.
struct Simple { f: fn(), g: fn(u8) -> u8, h: fn(u8, u16,) -> (u8, u16) }
struct Unsafe { f: unsafe fn(), g: unsafe extern "C" fn(*const u8) -> i32 }
struct Abi { f: extern "C" fn(), g: extern fn(), h: extern "system" fn(u8), i: extern "C-unwind" fn() }
struct RawAbi { f: extern r"C" fn() }
struct Variadic { f: unsafe extern "C" fn(*const u8, ...) -> i32, g: unsafe extern "C" fn(fmt: *const u8, args: ...) }
struct VariadicTrailing { f: unsafe extern "C" fn(u8, ...,) }
struct Named { f: fn(a: u8, b: u16) -> u32, g: fn(_: u8, _: u16), h: fn(r#type: u8) }
struct HigherRanked { f: for<'a> fn(&'a u8) -> &'a u8, g: for<'a, 'b> unsafe extern "C" fn(&'a u8, &'b u8) }
struct ReturnsFn { f: fn() -> fn() -> u8 }
struct FnPathArgs { f: fn(std::vec::Vec<u8>) -> Option<Box<dyn Fn()>> }
struct FnArgAttrs { f: fn(#[doc = "arg"] u8, #[doc = "named"] x: u16) }
