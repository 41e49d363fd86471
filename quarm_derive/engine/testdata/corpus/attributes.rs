// Attribute forms: path, list, name-value, paths with segments.
#[derive(Clone, Copy)]
#[repr(C, packed(2))]
#[non_exhaustive]
struct Path;
#[quarm(rename_all = "camelCase", deny_unknown_fields)]
struct Lists { #[quarm(rename(serialize = "a", deserialize = "b"))] a: u8 }
#[doc = "name value"]
#[cfg_attr(all(), derive(Debug))]
struct NameValue;
#[rustfmt::skip]
#[clippy::some_lint]
struct ToolAttrs;
#[quarm[rename = "brackets"]]
#[quarm{rename = "braces"}]
struct OtherDelimiters;
#[path = 1 + 2]
#[must_use = concat!("a", "b")]
struct ExprValues;
#[unsafe(no_mangle)]
#[r#raw(attr)]
struct KeywordPaths;
#[quarm(bound = "T: Clone", bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
struct Bounds<T> { t: T }
#[allow(dead_code)] #[allow(unused)] pub struct Several { #[allow(x)] #[doc(hidden)] f: u8 }
#[quarm(with = "a::b", default = "Default::default", borrow = "'a + 'b")]
struct StringContents;
