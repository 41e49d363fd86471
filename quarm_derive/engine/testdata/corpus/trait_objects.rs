// Trait objects with and without `dyn`, `impl` bounds, `?Sized`.
struct Dyn<'a> { a: Box<dyn Trait>, b: Box<dyn Trait + Send>, c: Box<dyn Trait + 'a + Send>, d: &'a dyn Trait }
struct DynLifetimeFirst<'a> { a: Box<dyn 'a + Trait> }
struct DynParen<'a> { a: &'a (dyn Trait + Send), b: Box<dyn (Trait) + Send> }
struct DynPaths { a: Box<dyn ::std::error::Error + Send + Sync + 'static>, b: Box<dyn std::any::Any> }
struct DynHigherRanked { a: Box<dyn for<'a> Fn(&'a u8) -> &'a u8 + Send> }
struct DynTrailingPlus { a: Box<dyn Send +> }
struct Bare { a: Box<Trait>, b: Box<Trait + Send>, c: Box<Trait + 'static> }
struct BareHigherRanked { a: Box<for<'a> Fn(&'a u8)> }
struct BareParen { a: Box<(Trait) + Send> }
struct DynGeneric<T> { a: Box<dyn Fn(T) -> Box<dyn Fn(T) -> T>> }
struct MaybeSized<T: ?Sized> { a: Box<T> }
struct DynMaybeSizedBound { a: Box<dyn Trait<Assoc: ?Sized>> }
struct ImplBounds { a: impl Fn(u8) -> u8 + Clone, b: impl for<'a> Trait<'a> }
