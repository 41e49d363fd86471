//! Parsing of the JSON number grammar into exact integers or correctly
//! rounded floats.

use crate::error::{ErrorCode, Found};
use crate::number::decimal::{decimal_to_bits, DecimalText, FloatFormat, F32, F64};
use crate::number::lemire::decimal_to_f64;

/// A parsed number: integers that fit 64 bits stay exact.
#[derive(Copy, Clone, Debug, PartialEq)]
pub(crate) enum ParsedNumber {
    PosInt(u64),
    NegInt(i64),
    Float(f64),
}

/// A grammar or range error at `offset` bytes into the number's text.
#[derive(Debug)]
pub(crate) struct NumberError {
    pub(crate) offset: usize,
    pub(crate) code: ErrorCode,
}

/// The parts of a number that passed the grammar.
struct Scanned<'a> {
    /// The length of the whole number.
    len: usize,
    negative: bool,
    /// The digits of the number, without sign.
    decimal: DecimalText<'a>,
    /// The significant digits as an integer, if they fit 64 bits.
    mantissa: Option<u64>,
    /// The power of ten to scale `mantissa` by (exponent minus fraction
    /// digits).
    exponent: i64,
    is_integer: bool,
}

/// Explicit exponents saturate here: far beyond any finite or nonzero
/// float, yet with room to add any digit count without overflow.
const EXPONENT_CAP: i64 = 1 << 58;

/// Largest integer that `f32` holds exactly, and the powers of ten it holds
/// exactly.
const MAX_EXACT_F32_INTEGER: u64 = 1 << 24;
const EXACT_F32_POWERS_OF_TEN: [f32; 11] = [1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10];

/// Powers of ten that `f64` represents exactly.
const EXACT_POWERS_OF_TEN: [f64; 23] = [
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16,
    1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
];

/// Largest integer below which every integer is exact in `f64`.
const MAX_EXACT_F64_INTEGER: u64 = 1 << 53;

/// Whether the byte can occur in a number.
pub(crate) fn is_number_byte(byte: u8) -> bool {
    matches!(byte, b'0'..=b'9' | b'-' | b'+' | b'.' | b'e' | b'E')
}

/// The number as a float target reads it: `-0` is negative zero there,
/// though integer targets read it as 0.
pub(crate) fn for_float_target(number: ParsedNumber) -> ParsedNumber {
    match number {
        ParsedNumber::NegInt(0) => ParsedNumber::Float(-0.0),
        other => other,
    }
}

/// Parses `text`, which must be exactly one number.
pub(crate) fn parse_number(text: &[u8]) -> Result<ParsedNumber, NumberError> {
    whole(text, parse_number_prefix(text)?)
}

/// Checks that a prefix parse consumed all of `text`.
fn whole<T>(text: &[u8], (value, len): (T, usize)) -> Result<T, NumberError> {
    if len < text.len() {
        return Err(NumberError {
            offset: len,
            code: ErrorCode::NumberUnexpected(found_at(text, len)),
        });
    }
    Ok(value)
}

/// Parses the number at the start of `text` (which may go on with other
/// bytes, but not with bytes that can occur in a number); returns it and
/// its length.
pub(crate) fn parse_number_prefix(text: &[u8]) -> Result<(ParsedNumber, usize), NumberError> {
    if let Some(parsed) = parse_plain_number(text) {
        return Ok(parsed);
    }
    parse_number_in_full(text)
}

/// A number as `parse_number_prefix` reads it, for an integer target: an
/// integer that does not fit 64 bits fails with its digits
/// (`ErrorCode::WideInteger`). Only the general path can meet one, so the
/// common path costs nothing extra.
pub(crate) fn parse_integer_prefix(text: &[u8]) -> Result<(ParsedNumber, usize), NumberError> {
    if let Some(parsed) = parse_plain_integer(text) {
        return Ok(parsed);
    }
    if let Some(parsed) = parse_plain_number(text) {
        return Ok(parsed);
    }
    parse_integer_in_full(text)
}

/// `parse_number_in_full`, with integers beyond 64 bits as errors.
fn parse_integer_in_full(text: &[u8]) -> Result<(ParsedNumber, usize), NumberError> {
    let scanned = scan(text)?;
    let len = scanned.len;
    let is_integer = scanned.is_integer;
    match convert(scanned)? {
        ParsedNumber::Float(_) if is_integer => Err(NumberError {
            offset: len,
            code: ErrorCode::WideInteger(String::from_utf8_lossy(&text[..len]).into()),
        }),
        number => Ok((number, len)),
    }
}

/// The general path: any number of digits, exponents, errors.
fn parse_number_in_full(text: &[u8]) -> Result<(ParsedNumber, usize), NumberError> {
    let scanned = scan(text)?;
    let len = scanned.len;
    convert(scanned).map(|number| (number, len))
}

fn out_of_range(code: ErrorCode) -> NumberError {
    NumberError { offset: 0, code }
}

fn convert(scanned: Scanned<'_>) -> Result<ParsedNumber, NumberError> {
    if scanned.is_integer {
        if let Some(mantissa) = scanned.mantissa {
            if !scanned.negative {
                return Ok(ParsedNumber::PosInt(mantissa));
            }
            if mantissa <= i64::MAX as u64 + 1 {
                return Ok(ParsedNumber::NegInt((mantissa as i64).wrapping_neg()));
            }
        }
    }
    match nearest_f64(&scanned) {
        Some(value) => Ok(ParsedNumber::Float(if scanned.negative {
            -value
        } else {
            value
        })),
        None => Err(out_of_range(ErrorCode::NumberOutOfRange)),
    }
}

/// The magnitude of the number correctly rounded to `f64`, `None` if it
/// rounds to infinity.
fn nearest_f64(scanned: &Scanned<'_>) -> Option<f64> {
    let value = match scanned.mantissa {
        Some(mantissa) => exact_float(mantissa, scanned.exponent)
            .or_else(|| decimal_to_f64(mantissa, scanned.exponent)),
        None => approximate_f64(scanned.decimal),
    };
    let value =
        value.unwrap_or_else(|| exact(scanned.decimal, &F64).map_or(f64::INFINITY, f64::from_bits));
    value.is_finite().then_some(value)
}

/// For a significand longer than 64 bits: the nearest `f64` if its first
/// 19 digits `w` decide it (`w` and `w + 1` round alike), else `None`.
fn approximate_f64(decimal: DecimalText<'_>) -> Option<f64> {
    let (w, q, truncated) = decimal.leading()?;
    let low = decimal_to_f64(w, q)?;
    if !truncated {
        return Some(low);
    }
    let high = decimal_to_f64(w + 1, q)?;
    (low.to_bits() == high.to_bits()).then_some(low)
}

/// The exact conversion, for what the fast paths cannot decide.
#[cold]
fn exact(decimal: DecimalText<'_>, format: &FloatFormat) -> Option<u64> {
    decimal_to_bits(decimal, format)
}

/// Parses `text`, which must be exactly one number, as a correctly rounded
/// `f32` (going through `f64` would round twice).
pub(crate) fn parse_f32(text: &[u8]) -> Result<f32, NumberError> {
    whole(text, parse_f32_prefix(text)?)
}

/// Like `parse_number_prefix`, as a correctly rounded `f32`.
pub(crate) fn parse_f32_prefix(text: &[u8]) -> Result<(f32, usize), NumberError> {
    let scanned = scan(text)?;
    match nearest_f32(&scanned) {
        Some(value) => Ok((if scanned.negative { -value } else { value }, scanned.len)),
        None => Err(out_of_range(ErrorCode::NumberOutOfRangeOfF32)),
    }
}

/// The magnitude of the number correctly rounded to `f32`, `None` if it
/// rounds to infinity.
fn nearest_f32(scanned: &Scanned<'_>) -> Option<f32> {
    if let Some(mantissa) = scanned.mantissa {
        if mantissa <= MAX_EXACT_F32_INTEGER {
            let value = mantissa as f32;
            match scanned.exponent {
                0..=10 => return Some(value * EXACT_F32_POWERS_OF_TEN[scanned.exponent as usize]),
                -10..=-1 => {
                    return Some(value / EXACT_F32_POWERS_OF_TEN[(-scanned.exponent) as usize])
                }
                _ => {}
            }
        }
    }
    let wide = match scanned.mantissa {
        Some(mantissa) => decimal_to_f64(mantissa, scanned.exponent),
        None => approximate_f64(scanned.decimal),
    };
    let value = wide.and_then(f32_unless_tie).unwrap_or_else(|| {
        exact(scanned.decimal, &F32).map_or(f32::INFINITY, |bits| f32::from_bits(bits as u32))
    });
    value.is_finite().then_some(value)
}

/// `wide`, the correctly rounded `f64` of some number, rounded to `f32`,
/// unless `wide` lies exactly halfway between two `f32`s. Otherwise the
/// second rounding is harmless: the number and `wide` are then on the same
/// side of every `f32` midpoint, since midpoints are themselves `f64`s and
/// no `f64` lies strictly between the number and its nearest `f64`.
fn f32_unless_tie(wide: f64) -> Option<f32> {
    let narrow = wide as f32;
    if f64::from(narrow) == wide {
        return Some(narrow);
    }
    let midpoint = if narrow.is_infinite() {
        // Halfway between f32::MAX and the next power of two.
        f64::from(f32::MAX) + 2f64.powi(103)
    } else {
        // Both are nonnegative: the neighbours are one bit pattern apart.
        let neighbour = if f64::from(narrow) < wide {
            f32::from_bits(narrow.to_bits() + 1)
        } else {
            f32::from_bits(narrow.to_bits() - 1)
        };
        // Adjacent f32s add exactly in f64.
        (f64::from(narrow) + f64::from(neighbour)) / 2.0
    };
    (wide != midpoint).then_some(narrow)
}

/// The value of `mantissa * 10^exponent` when both factors are exact in
/// `f64`, so one correctly rounded operation gives the correctly rounded
/// result.
fn exact_float(mantissa: u64, exponent: i64) -> Option<f64> {
    if mantissa > MAX_EXACT_F64_INTEGER {
        return None;
    }
    let value = mantissa as f64;
    match exponent {
        0..=22 => Some(value * EXACT_POWERS_OF_TEN[exponent as usize]),
        -22..=-1 => Some(value / EXACT_POWERS_OF_TEN[(-exponent) as usize]),
        _ => None,
    }
}

fn expected_digit(text: &[u8], offset: usize) -> NumberError {
    NumberError {
        offset,
        code: ErrorCode::NumberExpectedDigit(found_at(text, offset)),
    }
}

fn found_at(text: &[u8], offset: usize) -> Found {
    Found::from_peek(text.get(offset).copied())
}

/// The common case in one pass: an integer or a decimal fraction without
/// exponent, of at most 19 digits. `None` sends everything else (and every
/// error) to the general path.
#[inline(always)]
fn parse_plain_number(text: &[u8]) -> Option<(ParsedNumber, usize)> {
    let negative = text.first() == Some(&b'-');
    let mut index = usize::from(negative);
    let integer_start = index;
    let mut mantissa = 0u64;
    match text.get(index) {
        Some(b'0') => index += 1,
        Some(b'1'..=b'9') => {
            while let Some(&digit @ b'0'..=b'9') = text.get(index) {
                if index - integer_start == 18 {
                    return None;
                }
                mantissa = mantissa * 10 + u64::from(digit - b'0');
                index += 1;
            }
        }
        _ => return None,
    }
    let integer_digits = index - integer_start;
    let mut fraction_digits = 0;
    if text.get(index) == Some(&b'.') {
        index += 1;
        let fraction_start = index;
        // Wrapping arithmetic: a result with more than 19 digits, the only
        // one that can wrap, is discarded below.
        while let Some(word) = eight_bytes_at(text, index) {
            if !is_eight_digits(word) {
                break;
            }
            mantissa = mantissa
                .wrapping_mul(100_000_000)
                .wrapping_add(eight_digits_value(word));
            index += 8;
        }
        while let Some(&digit @ b'0'..=b'9') = text.get(index) {
            mantissa = mantissa
                .wrapping_mul(10)
                .wrapping_add(u64::from(digit - b'0'));
            index += 1;
        }
        fraction_digits = index - fraction_start;
        if fraction_digits == 0 || integer_digits + fraction_digits > 19 {
            return None;
        }
    }
    if text.get(index).is_some_and(|&next| is_number_byte(next)) {
        return None;
    }
    let number = if fraction_digits == 0 {
        // At most 18 digits: below 2^63 either way.
        if negative {
            ParsedNumber::NegInt(-(mantissa as i64))
        } else {
            ParsedNumber::PosInt(mantissa)
        }
    } else {
        let exponent = -(fraction_digits as i64);
        let value =
            exact_float(mantissa, exponent).or_else(|| decimal_to_f64(mantissa, exponent))?;
        ParsedNumber::Float(if negative { -value } else { value })
    };
    Some((number, index))
}

/// The common case of integer targets: an integer of at most 18 digits
/// (below 2^63 either way), without fraction or exponent, its first sixteen
/// digits read eight at a time where the input has them. `None` sends
/// everything else to the paths that read any number.
#[inline(always)]
fn parse_plain_integer(text: &[u8]) -> Option<(ParsedNumber, usize)> {
    let negative = text.first() == Some(&b'-');
    let start = usize::from(negative);
    let mut index = start;
    let mut mantissa = 0u64;
    match text.get(index) {
        Some(b'0') => index += 1,
        Some(b'1'..=b'9') => {
            for _ in 0..2 {
                match eight_bytes_at(text, index) {
                    Some(word) if is_eight_digits(word) => {
                        mantissa = mantissa * 100_000_000 + eight_digits_value(word);
                        index += 8;
                    }
                    _ => break,
                }
            }
            while let Some(&digit @ b'0'..=b'9') = text.get(index) {
                if index - start == 18 {
                    return None;
                }
                mantissa = mantissa * 10 + u64::from(digit - b'0');
                index += 1;
            }
        }
        _ => return None,
    }
    if text.get(index).is_some_and(|&next| is_number_byte(next)) {
        return None;
    }
    let number = if negative {
        ParsedNumber::NegInt(-(mantissa as i64))
    } else {
        ParsedNumber::PosInt(mantissa)
    };
    Some((number, index))
}

/// Below this, eight more digits cannot overflow a `u64`.
const EIGHT_DIGITS_FIT: u64 = 10_000_000_000;

/// Appends the digits from `index` on to `mantissa` (`None` once it
/// overflows); returns the index after them. Takes eight digits per step
/// while they fit.
fn scan_digits(text: &[u8], mut index: usize, mantissa: &mut Option<u64>) -> usize {
    if let Some(mut value) = *mantissa {
        while value < EIGHT_DIGITS_FIT {
            let Some(word) = eight_bytes_at(text, index) else {
                break;
            };
            if !is_eight_digits(word) {
                break;
            }
            value = value * 100_000_000 + eight_digits_value(word);
            index += 8;
        }
        *mantissa = Some(value);
    }
    while let Some(&digit @ b'0'..=b'9') = text.get(index) {
        *mantissa = mantissa
            .and_then(|m| m.checked_mul(10))
            .and_then(|m| m.checked_add(u64::from(digit - b'0')));
        index += 1;
    }
    index
}

/// The eight bytes from `index` on as a little-endian word.
#[inline]
fn eight_bytes_at(text: &[u8], index: usize) -> Option<u64> {
    let chunk = text.get(index..index.checked_add(8)?)?;
    <[u8; 8]>::try_from(chunk).ok().map(u64::from_le_bytes)
}

/// Whether all eight bytes of a little-endian word are ASCII digits.
fn is_eight_digits(word: u64) -> bool {
    // Digits are 0x30..=0x39: high nibble 3, and adding 6 keeps it 3.
    (word & 0xF0F0_F0F0_F0F0_F0F0)
        | (((word.wrapping_add(0x0606_0606_0606_0606)) & 0xF0F0_F0F0_F0F0_F0F0) >> 4)
        == 0x3333_3333_3333_3333
}

/// The value of eight ASCII digits in a little-endian word (first digit in
/// the lowest byte), combining pairs, then quads, then the halves.
fn eight_digits_value(word: u64) -> u64 {
    let digits = word - 0x3030_3030_3030_3030;
    let pairs = (digits * 10 + (digits >> 8)) & 0x00FF_00FF_00FF_00FF;
    let quads = (pairs * 100 + (pairs >> 16)) & 0x0000_FFFF_0000_FFFF;
    (quads & 0xFFFF) * 10_000 + (quads >> 32)
}

/// Checks the grammar `-? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?`
/// at the start of `text` and accumulates its parts. The number must not
/// be followed by a byte that can occur in numbers (`1.2.3`, `1-2`).
fn scan(text: &[u8]) -> Result<Scanned<'_>, NumberError> {
    let mut index = 0;
    let negative = text.first() == Some(&b'-');
    if negative {
        index += 1;
    }
    let mut mantissa = Some(0u64);
    let integer_start = index;
    match text.get(index) {
        Some(b'0') => {
            index += 1;
            if matches!(text.get(index), Some(b'0'..=b'9')) {
                return Err(NumberError {
                    offset: index,
                    code: ErrorCode::NumberLeadingZero,
                });
            }
        }
        Some(b'1'..=b'9') => index = scan_digits(text, index, &mut mantissa),
        _ => return Err(expected_digit(text, index)),
    }
    let integer = &text[integer_start..index];
    let mut fraction: &[u8] = &[];
    let mut is_integer = true;
    if text.get(index) == Some(&b'.') {
        is_integer = false;
        index += 1;
        let first_digit = index;
        index = scan_digits(text, index, &mut mantissa);
        if index == first_digit {
            return Err(expected_digit(text, index));
        }
        fraction = &text[first_digit..index];
    }
    let mut exponent = 0i64;
    if matches!(text.get(index), Some(b'e' | b'E')) {
        is_integer = false;
        index += 1;
        let exponent_negative = match text.get(index) {
            Some(b'-') => {
                index += 1;
                true
            }
            Some(b'+') => {
                index += 1;
                false
            }
            _ => false,
        };
        let first_digit = index;
        let mut value = 0i64;
        while let Some(&digit @ b'0'..=b'9') = text.get(index) {
            value = (value * 10 + i64::from(digit - b'0')).min(EXPONENT_CAP);
            index += 1;
        }
        if index == first_digit {
            return Err(expected_digit(text, index));
        }
        exponent = if exponent_negative { -value } else { value };
    }
    if let Some(&next) = text.get(index) {
        if is_number_byte(next) {
            return Err(NumberError {
                offset: index,
                code: ErrorCode::NumberUnexpected(Found::Byte(next)),
            });
        }
    }
    Ok(Scanned {
        len: index,
        negative,
        decimal: DecimalText {
            integer,
            fraction,
            exponent,
        },
        mantissa,
        // Digit counts are bounded by the input's length, far below the cap.
        exponent: exponent - fraction.len() as i64,
        is_integer,
    })
}

#[cfg(test)]
mod tests {
    use super::*;

    /// The parsed number, or the offset of the error.
    fn parse(text: &str) -> Result<ParsedNumber, usize> {
        parse_number(text.as_bytes()).map_err(|e| e.offset)
    }

    #[test]
    fn integers_stay_exact_across_the_64_bit_range() {
        let cases = [
            ("0", ParsedNumber::PosInt(0)),
            ("-0", ParsedNumber::NegInt(0)),
            ("18446744073709551615", ParsedNumber::PosInt(u64::MAX)),
            ("-9223372036854775808", ParsedNumber::NegInt(i64::MIN)),
            ("9007199254740993", ParsedNumber::PosInt(9007199254740993)),
            (
                "18446744073709551616",
                ParsedNumber::Float(18446744073709551616.0),
            ),
            (
                "-9223372036854775809",
                ParsedNumber::Float(-9223372036854775809.0),
            ),
        ];
        for (text, expected) in cases {
            assert_eq!(parse(text), Ok(expected), "{text}");
        }
    }

    /// The integer fast path gives what the general path gives, on every
    /// prefix of integers of every length up to 22 digits (signed, with
    /// leading zeros, digits that overflow) and whatever may follow them.
    #[test]
    fn the_integer_fast_path_agrees_with_the_general_path() {
        let followers = [
            "", ",", "]", " ", ".5", ".", "e3", "E-1", "x", "-", "+", "0", "9",
        ];
        let mut state = 0x2545_F491_4F6C_DD1Du64;
        let mut digit = || {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            char::from(b'0' + (state % 10) as u8)
        };
        let mut checked = 0;
        for len in 1..=22 {
            for first in ['0', '1', '5', '9'] {
                for sign in ["", "-"] {
                    let digits: String = std::iter::once(first)
                        .chain((1..len).map(|_| digit()))
                        .collect();
                    for follower in followers {
                        let text = format!("{sign}{digits}{follower}");
                        for cut in 0..=text.len() {
                            let prefix = &text.as_bytes()[..cut];
                            let fast = format!("{:?}", parse_integer_prefix(prefix));
                            let general = format!("{:?}", parse_integer_in_full(prefix));
                            assert_eq!(fast, general, "{:?}", &text[..cut]);
                            checked += 1;
                        }
                    }
                }
            }
        }
        assert!(checked > 20_000, "{checked}");
    }

    #[test]
    fn floats_are_correctly_rounded() {
        let cases = [
            "0.1",
            "-0.0",
            "1e22",
            "1e23",
            "2.2250738585072011e-308",
            "4.9e-324",
            "1.7976931348623157e308",
            "9007199254740993.0",
            "0.30000000000000004",
            "123456789012345678901234567890e-10",
            "-65.613616999999977",
            "1E+2",
            "1e-400",
        ];
        for text in cases {
            let expected: f64 = text.parse().unwrap();
            match parse(text) {
                Ok(ParsedNumber::Float(value)) => {
                    assert_eq!(value.to_bits(), expected.to_bits(), "{text}")
                }
                other => panic!("{text}: {other:?}"),
            }
        }
    }

    #[test]
    fn grammar_errors_name_the_offset() {
        let cases = [
            ("-", 1),
            ("01", 1),
            ("1.", 2),
            ("1.e5", 2),
            ("1e", 2),
            ("1e+", 3),
            ("1.2.3", 3),
            ("1-2", 1),
            ("--1", 1),
            ("+1", 0),
            (".5", 0),
        ];
        for (text, offset) in cases {
            assert_eq!(parse(text), Err(offset), "{text}");
        }
        let out_of_range = parse_number(b"-1e400").unwrap_err();
        assert!(matches!(out_of_range.code, ErrorCode::NumberOutOfRange));
    }

    #[test]
    fn eight_digit_steps_match_digit_by_digit() {
        for text in ["12345678", "00000000", "99999999", "09182736", "10000001"] {
            let word = u64::from_le_bytes(text.as_bytes().try_into().unwrap());
            assert!(is_eight_digits(word), "{text}");
            assert_eq!(
                eight_digits_value(word),
                text.parse::<u64>().unwrap(),
                "{text}"
            );
        }
        for text in [
            "1234567a",
            "/2345678",
            ":2345678",
            "1234 678",
            "123456\u{7f}8",
        ] {
            let mut bytes = [b'0'; 8];
            bytes.copy_from_slice(&text.as_bytes()[..8]);
            assert!(!is_eight_digits(u64::from_le_bytes(bytes)), "{text}");
        }
        let long = "1234567890123456789";
        assert_eq!(parse(long), Ok(ParsedNumber::PosInt(1234567890123456789)));
        assert_eq!(
            parse("12345678901234567890"),
            Ok(ParsedNumber::PosInt(12345678901234567890))
        );
    }

    #[test]
    fn the_plain_path_agrees_with_the_general_one() {
        let mut state = 0x2545_f491_4f6c_dd1du64;
        let mut next = |bound: u64| {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            state % bound
        };
        let alphabet = b"0123456789.-e";
        for _ in 0..200_000 {
            let len = 1 + next(24) as usize;
            let mut text: Vec<u8> = (0..len)
                .map(|_| match next(10) {
                    0 => alphabet[10 + next(3) as usize],
                    _ => alphabet[next(10) as usize],
                })
                .collect();
            text.push(if next(2) == 0 { b',' } else { b']' });
            let plain = parse_plain_number(&text);
            let full = parse_number_in_full(&text);
            if let Some((number, len)) = plain {
                let (expected, expected_len) = full.unwrap_or_else(|error| {
                    panic!(
                        "{}: plain accepted, full rejected at {}",
                        String::from_utf8_lossy(&text),
                        error.offset
                    )
                });
                assert_eq!(len, expected_len, "{}", String::from_utf8_lossy(&text));
                let same = match (number, expected) {
                    (ParsedNumber::Float(a), ParsedNumber::Float(b)) => a.to_bits() == b.to_bits(),
                    (a, b) => a == b,
                };
                assert!(
                    same,
                    "{}: {number:?} vs {expected:?}",
                    String::from_utf8_lossy(&text)
                );
            }
        }
        for text in [
            "0,",
            "-0,",
            "123.456]",
            "999999999999999999,",
            "0.000000000000000001,",
        ] {
            assert!(parse_plain_number(text.as_bytes()).is_some(), "{text}");
        }
    }

    #[test]
    fn f32_is_rounded_once() {
        // Rounding this to f64 first lands on a tie that then rounds the
        // wrong way for f32.
        let text = "1.00000017881393432617187499";
        assert_eq!(
            parse_f32(text.as_bytes()).unwrap(),
            text.parse::<f32>().unwrap()
        );
        assert!(parse_f32(b"1e39").is_err());
    }
}
