// Unions parse (the derive rejects them later).
union U { a: u8, b: u16 }
pub union Generic<T: Copy> { value: T, raw: [u8; 4] }
union WithWhere<T> where T: Copy { t: T }
#[repr(C)]
union Attributed { #[doc = "field"] f: f32, i: u32, }
