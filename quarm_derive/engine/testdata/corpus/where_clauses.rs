// Where clauses in every position.
struct Named<T> where T: Clone { t: T }
struct NamedTrailing<T> where T: Clone, { t: T }
struct Tuple<T>(T) where T: Clone;
struct TupleTrailing<T>(T) where T: Clone + Send,;
struct Unit<T> where T: Clone;
struct EmptyWhere<T> where { t: T }
struct EmptyWhereTuple<T>(T) where;
enum Enum<T> where T: Default { A(T) }
struct Lifetimes<'a, 'b, T> where 'b: 'a, 'a: 'static, T: 'a { t: &'a &'b T }
struct HigherRanked<F> where for<'a> F: Fn(&'a u8), { f: F }
struct HigherRankedType<T> where for<'a> &'a T: IntoIterator<Item = &'a u8> { t: T }
struct Assoc<T: Iterator> where T::Item: Clone, <T as Iterator>::Item: Send { t: T }
struct SelfBound<T> where Self: Sized, Vec<T>: Clone { t: T }
struct NoBounds<T> where T: { t: T }
struct ManyPredicates<A, B, C> where A: Clone, B: Copy + Send, C: ?Sized, A: 'static { a: A, b: B, c: Box<C> }
struct WhereConst<const N: usize> where [u8; N]: Sized { a: [u8; N] }
struct LifetimePredicateEmpty<'a> where 'a: { a: &'a u8 }
struct ParenBoundWhere<T> where T: (Clone) { t: T }
