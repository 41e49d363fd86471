use quarm::Serialize;

/// A repeated keyword is reported at its later occurrence.
#[derive(Serialize)]
pub struct Point {
    #[quarm(skip, skip_serializing)]
    pub x: i32,
    #[quarm(rename = "why")]
    #[quarm(rename(serialize = "y1", serialize = "y2"))]
    pub y: i32,
}
