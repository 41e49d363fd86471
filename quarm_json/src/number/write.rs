//! Text of numbers for output: integers through a digit-pair table, floats
//! in the shortest form that parses back to the same value.

use std::fmt::{self, Write as _};

use crate::number::shortest::format_shortest;

/// "00" to "99", so that two digits are written per division.
const DIGIT_PAIRS: &[u8; 200] = b"\
0001020304050607080910111213141516171819\
2021222324252627282930313233343536373839\
4041424344454647484950515253545556575859\
6061626364656667686970717273747576777879\
8081828384858687888990919293949596979899";

/// Room for any integer up to 128 bits with its sign.
pub(crate) const INTEGER_BUFFER_SIZE: usize = 40;

/// Writes the decimal digits of `value` at the end of `buf`; returns the
/// index of the first digit.
fn write_u64_digits(mut value: u64, buf: &mut [u8; INTEGER_BUFFER_SIZE], mut end: usize) -> usize {
    while value >= 10_000 {
        let rest = (value % 10_000) as usize;
        value /= 10_000;
        let (high, low) = (rest / 100 * 2, rest % 100 * 2);
        buf[end - 4..end - 2].copy_from_slice(&DIGIT_PAIRS[high..high + 2]);
        buf[end - 2..end].copy_from_slice(&DIGIT_PAIRS[low..low + 2]);
        end -= 4;
    }
    let mut value = value as usize;
    if value >= 100 {
        let low = value % 100 * 2;
        value /= 100;
        buf[end - 2..end].copy_from_slice(&DIGIT_PAIRS[low..low + 2]);
        end -= 2;
    }
    if value >= 10 {
        let pair = value * 2;
        buf[end - 2..end].copy_from_slice(&DIGIT_PAIRS[pair..pair + 2]);
        end -= 2;
    } else {
        buf[end - 1] = b'0' + value as u8;
        end -= 1;
    }
    end
}

/// Writes the digits of a `u128`, nineteen digits per 64-bit step.
fn write_u128_digits(mut value: u128, buf: &mut [u8; INTEGER_BUFFER_SIZE]) -> usize {
    const TEN_POW_19: u128 = 10_000_000_000_000_000_000;
    let mut end = INTEGER_BUFFER_SIZE;
    while value > u128::from(u64::MAX) {
        let low = (value % TEN_POW_19) as u64;
        value /= TEN_POW_19;
        let start = write_u64_digits(low, buf, end);
        let padded_start = end - 19;
        buf[padded_start..start].fill(b'0');
        end = padded_start;
    }
    write_u64_digits(value as u64, buf, end)
}

pub(crate) fn format_u64(value: u64, buf: &mut [u8; INTEGER_BUFFER_SIZE]) -> &[u8] {
    let start = write_u64_digits(value, buf, INTEGER_BUFFER_SIZE);
    &buf[start..]
}

pub(crate) fn format_i64(value: i64, buf: &mut [u8; INTEGER_BUFFER_SIZE]) -> &[u8] {
    let mut start = write_u64_digits(value.unsigned_abs(), buf, INTEGER_BUFFER_SIZE);
    if value < 0 {
        start -= 1;
        buf[start] = b'-';
    }
    &buf[start..]
}

pub(crate) fn format_u128(value: u128, buf: &mut [u8; INTEGER_BUFFER_SIZE]) -> &[u8] {
    let start = write_u128_digits(value, buf);
    &buf[start..]
}

pub(crate) fn format_i128(value: i128, buf: &mut [u8; INTEGER_BUFFER_SIZE]) -> &[u8] {
    let mut start = write_u128_digits(value.unsigned_abs(), buf);
    if value < 0 {
        start -= 1;
        buf[start] = b'-';
    }
    &buf[start..]
}

/// A fixed buffer that `fmt` writes into.
pub(crate) struct FloatBuffer {
    bytes: [u8; 32],
    len: usize,
}

impl FloatBuffer {
    pub(crate) fn new() -> Self {
        FloatBuffer {
            bytes: [0; 32],
            len: 0,
        }
    }
}

impl fmt::Write for FloatBuffer {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let end = self.len + s.len();
        let target = self.bytes.get_mut(self.len..end).ok_or(fmt::Error)?;
        target.copy_from_slice(s.as_bytes());
        self.len = end;
        Ok(())
    }
}

/// The shortest text that parses back to `value` (which must be finite),
/// always with a `.` or an exponent so that it reads back as a float:
/// `1.0`, `0.1`, `1e300`, `-2.5e-7`.
pub(crate) fn format_f64(value: f64, buf: &mut FloatBuffer) -> &[u8] {
    buf.len = format_shortest(value, &mut buf.bytes);
    &buf.bytes[..buf.len]
}

/// Like `format_f64`, with the shortest digits for an `f32` (through the
/// standard formatting, which prints them for `{:?}`).
pub(crate) fn format_f32(value: f32, buf: &mut FloatBuffer) -> &[u8] {
    buf.len = 0;
    if write!(buf, "{:?}", value).is_err() {
        buf.len = 0;
        let _ = write!(buf, "{:e}", value);
    }
    &buf.bytes[..buf.len]
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn integers_match_the_standard_formatting() {
        let mut buf = [0; INTEGER_BUFFER_SIZE];
        let unsigned = [
            0,
            1,
            9,
            10,
            99,
            100,
            999,
            1000,
            9999,
            10000,
            12345678,
            u64::MAX,
        ];
        for value in unsigned {
            assert_eq!(format_u64(value, &mut buf), value.to_string().as_bytes());
        }
        for value in [0, -1, 42, -10000, i64::MIN, i64::MAX] {
            assert_eq!(format_i64(value, &mut buf), value.to_string().as_bytes());
        }
        let wide = [
            0,
            u128::from(u64::MAX) + 1,
            10u128.pow(19) * 7 + 5,
            u128::MAX,
        ];
        for value in wide {
            assert_eq!(format_u128(value, &mut buf), value.to_string().as_bytes());
        }
        for value in [i128::MIN, i128::MAX, -1, -(10i128.pow(30))] {
            assert_eq!(format_i128(value, &mut buf), value.to_string().as_bytes());
        }
    }

    #[test]
    fn floats_are_short_and_read_back_as_floats() {
        let cases: [(f64, &str); 9] = [
            (1.0, "1.0"),
            (0.1, "0.1"),
            (-0.0, "-0.0"),
            (1e300, "1e300"),
            (2.5e-7, "2.5e-7"),
            (123456.789, "123456.789"),
            (f64::MAX, "1.7976931348623157e308"),
            (f64::MIN_POSITIVE, "2.2250738585072014e-308"),
            (5e-324, "5e-324"),
        ];
        let mut buf = FloatBuffer::new();
        for (value, text) in cases {
            assert_eq!(format_f64(value, &mut buf), text.as_bytes());
            assert_eq!(text.parse::<f64>().unwrap().to_bits(), value.to_bits());
        }
        assert_eq!(format_f32(0.1, &mut buf), b"0.1");
        assert_eq!(format_f32(16777216.0, &mut buf), b"16777216.0");
    }
}
