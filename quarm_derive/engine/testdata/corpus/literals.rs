// Every literal kind, in attributes and discriminants.
#[quarm(a = "string", b = "esc\"aped\\\n\t\r\0\x41\u{1F600}", c = "multi
line", d = "continued \
    line")]
struct Strings;
#[quarm(a = r"raw", b = r#"raw "with" hash"#, c = r##"two "# hashes"##, d = r"")]
struct RawStrings;
#[quarm(a = b"bytes", b = b"\x00\xff\n", c = br"raw bytes", d = br#"raw "bytes""#)]
struct ByteStrings;
#[quarm(a = c"c string", b = cr"raw c", c = cr#"raw "c""#, d = c"\x01\u{2764}")]
struct CStrings;
#[quarm(a = 'c', b = '\n', c = '\'', d = '\u{1F600}', e = '"', f = '\\', g = 'é')]
struct Chars;
#[quarm(a = b'b', b = b'\n', c = b'\xff', d = b'\'')]
struct Bytes;
#[quarm(a = 1, b = 1_000, c = 0x_ff_u8, d = 0o777, e = 0b1010_1010, f = 123u64, g = 1i128, h = 0xDEAD_beef)]
struct Integers;
#[quarm(a = 1.0, b = 1.5e10, c = 1e10, d = 2.5E-3, e = 1.0f32, f = 3f64, g = 1e+7, h = 1_000.000_1)]
struct Floats;
#[quarm(a = 1., b = 0.1, c = 1.0e1_f64)]
struct FloatEdges;
#[quarm(a = "suffixed"x, b = 'c'y, c = 1suffix, d = r"raw"z)]
struct Suffixes;
#[quarm(a = true, b = false)]
struct Bools;
enum LiteralDiscriminants { A = 1u8, B = 0x10, C = 'a' as isize, D = b'x' as isize, E = 1_000 }
#[quarm(a = "unicode: ü ñ 日本 \u{200b}")]
struct UnicodeString;
