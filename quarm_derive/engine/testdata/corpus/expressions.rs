// Discriminant and array length expressions.
enum Binary { A = 1 + 2, B = 3 - 1, C = 2 * 3, D = 7 / 2, E = 7 % 2 }
enum Bits { A = 1 << 0, B = 1 << 1, C = 0xff >> 4, D = 1 | 2, E = 3 & 1, F = 3 ^ 1 }
enum Precedence { A = 1 + 2 * 3, B = (1 + 2) * 3, C = 1 << 2 + 1, D = -1 - -1, E = !0 & 0xff }
enum Comparisons { A = (1 < 2) as isize, B = (1 <= 2) as isize, C = (2 > 1) as isize, D = (1 >= 1) as isize, E = (1 == 1) as isize, F = (1 != 2) as isize }
enum Logic { A = (true && false) as isize, B = (true || false) as isize, C = !true as isize }
enum Casts { A = 1u8 as isize, B = -1i8 as u8 as isize, C = 'a' as u8 as isize }
enum Paths { A = CONST, B = module::CONST, C = <T as Trait>::CONST, D = Self::A as isize + 1, E = Type::<u8>::CONST }
enum Calls { A = f(), B = f(1, 2), C = module::f::<u8>(3,), D = size_of::<u64>() as isize }
enum Methods { A = X.len() as isize, B = X.get::<u8>(0).unwrap() as isize, C = (1u8).count_ones() as isize }
enum Fields { A = X.field, B = X.0, C = X.0.1, D = (X.a).b }
enum Index { A = ARR[0], B = ARR[1 + 1] as isize, C = MATRIX[0][1] }
enum Blocks { A = { 1 }, B = unsafe { f() }, C = const { 3 }, D = { let x = 1; x + 1 } }
enum Arrays { A = [1, 2, 3][0], B = [0; 4].len() as isize }
enum Tuples { A = (1, 2).0, B = (1,).0, C = ((1)) }
enum References { A = *&1, B = *&mut 2, C = **&&3 }
enum ControlFlow { A = if X { 1 } else { 2 }, B = match X { _ => 3 }, C = loop { break 4 } }
enum Ranges { A = (0..10).len() as isize, B = (0..=10).count() as isize }
enum Struct { A = S { x: 1 }.x, B = T(1).0 }
enum Closures { A = (|| 1)(), B = (|a: isize, b| a + b)(1, 2) }
enum Try { A = f()?, B = g().await }
enum Chains { A = a.b.c.d().e::<u8>().f[0].g as isize }
