// An attribute error in a type that derives both traits: reported once.
#[derive(Serialize, Deserialize)]
#[quarm(untagged)]
struct Point {
    x: i32,
}

// A call-site error belongs to each derive: one at each derive's name.
#[derive(Serialize, Deserialize)]
#[quarm(default)]
struct Unit;
