//! Escaping of strings for output.

use std::io;

/// For each byte: 0 if it is written as is, otherwise the letter of its
/// escape (`u` for `\u00XX`).
const ESCAPES: [u8; 256] = {
    let mut table = [0u8; 256];
    let mut byte = 0;
    while byte < 0x20 {
        table[byte] = b'u';
        byte += 1;
    }
    table[0x08] = b'b';
    table[0x09] = b't';
    table[0x0a] = b'n';
    table[0x0c] = b'f';
    table[0x0d] = b'r';
    table[b'"' as usize] = b'"';
    table[b'\\' as usize] = b'\\';
    table
};

const HEX_DIGITS: &[u8; 16] = b"0123456789abcdef";

/// Writes `value` as a JSON string: quoted, with `write_escaped`'s escapes.
pub(crate) fn write_string<W: ?Sized + io::Write>(writer: &mut W, value: &str) -> io::Result<()> {
    writer.write_all(b"\"")?;
    write_escaped(writer, value)?;
    writer.write_all(b"\"")
}

/// Writes `value` as the contents of a JSON string (without the quotes),
/// escaping quotes, backslashes and control characters.
pub(crate) fn write_escaped<W: ?Sized + io::Write>(writer: &mut W, value: &str) -> io::Result<()> {
    let bytes = value.as_bytes();
    let mut start = 0;
    for (index, &byte) in bytes.iter().enumerate() {
        let escape = ESCAPES[byte as usize];
        if escape == 0 {
            continue;
        }
        if start < index {
            writer.write_all(&bytes[start..index])?;
        }
        if escape == b'u' {
            let hex = [
                b'\\',
                b'u',
                b'0',
                b'0',
                HEX_DIGITS[(byte >> 4) as usize],
                HEX_DIGITS[(byte & 0xf) as usize],
            ];
            writer.write_all(&hex)?;
        } else {
            writer.write_all(&[b'\\', escape])?;
        }
        start = index + 1;
    }
    if start < bytes.len() {
        writer.write_all(&bytes[start..])?;
    }
    Ok(())
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn escapes_exactly_what_json_requires() {
        let cases = [
            ("plain \u{e9}\u{1f600}/", "plain \u{e9}\u{1f600}/"),
            ("\"\\", "\\\"\\\\"),
            ("\n\r\t\u{8}\u{c}", "\\n\\r\\t\\b\\f"),
            ("\u{0}\u{1f}\u{7f}", "\\u0000\\u001f\u{7f}"),
            ("a\"b", "a\\\"b"),
        ];
        for (input, expected) in cases {
            let mut out = Vec::new();
            write_escaped(&mut out, input).unwrap();
            assert_eq!(String::from_utf8(out).unwrap(), expected);
        }
    }
}
