// A field list with a missing comma: the derive sees a definition that does
// not parse.
#[derive(Debug, Serialize)]
struct Broken { a: i32 b: u8 }
