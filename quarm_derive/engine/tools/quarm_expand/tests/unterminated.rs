#[derive(Serialize)]
struct S {
    a: i32,
}
const X: &str = "never closed;
