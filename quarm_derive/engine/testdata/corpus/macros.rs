// Macro invocations in type and expression position.
struct TypeMacros { a: ty!(), b: ty![u8], c: ty! { u8 }, d: path::to::ty!(u8, u16) }
struct NestedMacro { a: Vec<m!(a b c)>, b: [u8; len!()] }
enum DiscriminantMacro { A = value!(), B = path::value![1, 2] }
#[doc = include_str!("doc.md")]
struct AttrMacroValue;
struct MacroWithGroups { a: m!({ [ ( ) ] }), b: m!(struct S { x: u8 }) }
struct ArrayLenMacro { a: [u8; env!("LEN").len()] }
