use quarm::{Deserialize, Serialize};

/// Literal contents that do not parse are reported on the literal.
#[derive(Serialize)]
#[quarm(from = "Vec<", remote = "a b")]
pub struct Wrapper {
    #[quarm(serialize_with = "path::to::")]
    pub inner: i32,
}

#[derive(Deserialize)]
#[quarm(rename_all = "camel_case", bound = "T")]
pub struct Named<'a, T> {
    #[quarm(borrow = "a")]
    pub text: &'a str,
    pub value: T,
}
