//! Const parameters through both derives, with a container default: the
//! generated impls name the type as `Grid<T, N>` and missing fields come from
//! `Grid::<T, N>::default()`.

use quarm::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(default)]
struct Grid<T, const N: usize> {
    cells: [T; N],
    label: String,
}

impl<T: Copy + From<u8>, const N: usize> Default for Grid<T, N> {
    fn default() -> Self {
        Grid {
            cells: [T::from(7); N],
            label: format!("{N} cells"),
        }
    }
}

#[test]
fn missing_fields_come_from_the_container_default() {
    let full: Grid<u16, 3> = quarm_json::from_str(r#"{"cells":[1,2,3],"label":"x"}"#).unwrap();
    assert_eq!(
        full,
        Grid {
            cells: [1, 2, 3],
            label: "x".to_string()
        }
    );
    let no_label: Grid<u16, 3> = quarm_json::from_str(r#"{"cells":[4,5,6]}"#).unwrap();
    assert_eq!(no_label.cells, [4, 5, 6]);
    assert_eq!(no_label.label, "3 cells");
    let empty: Grid<u32, 5> = quarm_json::from_str("{}").unwrap();
    assert_eq!(empty, Grid::<u32, 5>::default());
    // The const parameter still fixes the array's length.
    let error = quarm_json::from_str::<Grid<u16, 2>>(r#"{"cells":[1,2,3]}"#).unwrap_err();
    assert!(error.to_string().contains("more array elements"), "{error}");
}

#[test]
fn round_trip_with_a_missing_field() {
    let value = Grid::<u8, 4> {
        cells: [9, 8, 7, 6],
        label: "four".to_string(),
    };
    let json = quarm_json::to_string(&value).unwrap();
    assert_eq!(json, r#"{"cells":[9,8,7,6],"label":"four"}"#);
    assert_eq!(quarm_json::from_str::<Grid<u8, 4>>(&json).unwrap(), value);
    let without_cells = r#"{"label":"four"}"#;
    let read: Grid<u8, 4> = quarm_json::from_str(without_cells).unwrap();
    assert_eq!(read.cells, [7; 4]);
    assert_eq!(
        quarm_json::to_string(&read).unwrap(),
        r#"{"cells":[7,7,7,7],"label":"four"}"#
    );
}

/// Const parameters before, between and after the others, with a default
/// value, in a tuple struct and an enum.
#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(default)]
struct Mixed<'a, const A: usize, T, const B: bool = true>(#[quarm(borrow)] &'a str, [T; A]);

impl<const A: usize, T: Default + Copy, const B: bool> Default for Mixed<'_, A, T, B> {
    fn default() -> Self {
        Mixed(if B { "yes" } else { "no" }, [T::default(); A])
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
enum Shape<const N: usize> {
    Points([i8; N]),
    Empty,
}

#[test]
fn const_parameters_anywhere_in_the_list() {
    let read: Mixed<2, u8> = quarm_json::from_str(r#"["a",[1,2]]"#).unwrap();
    assert_eq!(read, Mixed("a", [1, 2]));
    let read: Mixed<1, u8, false> = quarm_json::from_str(r#"["b",[3]]"#).unwrap();
    assert_eq!(quarm_json::to_string(&read).unwrap(), r#"["b",[3]]"#);
    let shape: Shape<2> = quarm_json::from_str(r#"{"Points":[-1,1]}"#).unwrap();
    assert_eq!(shape, Shape::Points([-1, 1]));
    assert_eq!(
        quarm_json::to_string(&Shape::<3>::Empty).unwrap(),
        r#""Empty""#
    );
}
