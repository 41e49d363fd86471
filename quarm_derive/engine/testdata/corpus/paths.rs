// Paths: leading `::`, keywords, turbofish, qualified self, assoc bindings.
struct Global { a: ::std::string::String, b: ::core::option::Option<u8> }
struct Relative { a: crate::Thing, b: self::Thing, c: super::Thing, d: super::super::Thing }
struct Qualified<T: Iterator> { a: <T as Iterator>::Item, b: <T as ::core::iter::Iterator>::Item }
struct QualifiedNoTrait<T> { a: <T>::Assoc, b: <Vec<T>>::Target }
struct QualifiedLong<T> { a: <T as a::b::Trait<u8>>::Assoc::More }
struct QualifiedGenericAssoc<T> { a: <T as Trait>::Assoc<'static, u8> }
struct Turbofish { a: Vec::<u8>, b: std::vec::Vec::<Option::<u8>> }
struct AssocBindings { a: Box<dyn Iterator<Item = u8>>, b: Box<dyn Trait<A = u8, B = u16>> }
struct AssocConstraint { a: Box<dyn Iterator<Item: Clone>> }
struct GatBinding { a: Box<dyn Lending<Item<'static> = &'static u8>> }
struct AssocConst { a: Box<dyn Trait<N = 3>>, b: Box<dyn Trait<N = { 4 }>> }
struct SelfAssoc<T> { a: Vec<Self::Item>, b: <Self as Trait>::Assoc }
struct NestedGenerics { a: HashMap<String, Vec<Option<(u8, u16)>>> }
struct LifetimeArgs<'a> { a: Cow<'a, str>, b: Ref<'a, '_, u8>, c: Thing<'static> }
struct ParenSugar { a: Box<dyn Fn(u8, u16) -> u32>, b: Box<dyn FnMut()>, c: Box<dyn FnOnce(&str,) -> !> }
struct QualifiedInArgs<T> { a: Vec<<T as Trait>::Assoc> }
struct ShiftLikeClose { a: Vec<Vec<u8>>, b: Option<Vec<Vec<u8>>> }
