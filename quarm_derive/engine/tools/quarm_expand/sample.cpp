/*
 * Holds a built-in Rust source as a raw string literal, with derives on plain, renamed, tagged,
 * tuple and generic types.
 */
#include "sample.h"

namespace quarm::expand {

// The view refers to a string literal, which lives as long as the program, so callers may keep it.
std::string_view builtin_sample() {
  return R"(use quarm::{Deserialize, Serialize};

/// A point on the plane.
#[derive(Debug, Clone, Serialize, Deserialize)]
pub struct Point {
    pub x: f64,
    pub y: f64,
}

#[derive(Serialize, Deserialize)]
#[quarm(rename_all = "camelCase")]
pub struct User<'a> {
    user_id: u64,
    display_name: &'a str,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    email: Option<String>,
}

#[derive(Serialize, Deserialize)]
#[quarm(tag = "type")]
enum Shape {
    Circle { radius: f64 },
    Rectangle { width: f64, height: f64 },
    Empty,
}

#[derive(Serialize)]
struct Meters(f64);

#[derive(Deserialize)]
struct Wrapper<T>
where
    T: Clone,
{
    items: Vec<T>,
}
)";
}

}  // namespace quarm::expand
