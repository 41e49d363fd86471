// Type forms.
struct References<'a> { a: &'a u8, b: &'a mut u8, c: &u8, d: &mut u8, e: &&u8, f: &'a &'a mut &u8 }
struct Pointers { a: *const u8, b: *mut u8, c: *const *mut u8 }
struct Slices<'a> { a: &'a [u8], b: Box<[u8]>, c: &'a [&'a [u8]] }
struct Arrays { a: [u8; 4], b: [[u8; 2]; 3], c: [u8; N], d: [u8; 2 * N + 1], e: [u8; { N }] }
struct Tuples { a: (), b: (u8,), c: (u8, u16), d: (u8, u16,), e: ((), ((),)) }
struct Parens { a: (u8), b: ((u8)), c: &'static (dyn Fn() + Sync) }
struct Never { a: fn() -> !, b: Result<u8, !> }
struct Infer { a: Vec<_> }
struct ImplTrait { a: impl Iterator<Item = u8>, b: impl Clone + Send + 'static }
struct TupleStructTypes(&'static str, [u8; 3], (u8, u16), *const u8, fn(u8) -> u8);
struct ArrayLenExprs { a: [u8; core::mem::size_of::<u64>()], b: [u8; Self::LEN], c: [u8; <T as Tr>::N] }
struct ArrayCast { a: [u8; 4 as usize], b: [u8; (1 << 3) - 1] }
struct RefToArray<'a> { a: &'a [u8; 4], b: &'a mut [[u8; 4]] }
struct StaticStr { a: &'static str, b: Option<&'static [&'static str]> }
