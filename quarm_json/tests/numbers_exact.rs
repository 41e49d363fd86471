//! Numbers of any length parse to the nearest float (ties to even), checked
//! against an exact oracle in this file: a small big-integer check that the
//! decimal input lies within half a unit in the last place of the result.
//! Also negative zero, and `f32` overflow as an error on every path.

use quarm_json::Value;

/// A nonnegative big integer, little-endian 32-bit limbs.
#[derive(Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Big(Vec<u32>);

impl Big {
    fn from_decimal(digits: &str) -> Big {
        let mut big = Big(Vec::new());
        for digit in digits.bytes() {
            big.mul_add(10, u32::from(digit - b'0'));
        }
        big
    }

    fn trim(&mut self) {
        while self.0.last() == Some(&0) {
            self.0.pop();
        }
    }

    fn mul_add(&mut self, factor: u32, addend: u32) {
        let mut carry = u64::from(addend);
        for limb in &mut self.0 {
            let product = u64::from(*limb) * u64::from(factor) + carry;
            *limb = product as u32;
            carry = product >> 32;
        }
        if carry != 0 {
            self.0.push(carry as u32);
        }
    }

    fn mul_pow(&mut self, base: u32, exponent: u32) {
        for _ in 0..exponent {
            self.mul_add(base, 0);
        }
    }

    /// Divides by `divisor`, returning the remainder.
    fn div_small(&mut self, divisor: u32) -> u32 {
        let mut remainder = 0u64;
        for limb in self.0.iter_mut().rev() {
            let value = (remainder << 32) | u64::from(*limb);
            *limb = (value / u64::from(divisor)) as u32;
            remainder = value % u64::from(divisor);
        }
        self.trim();
        remainder as u32
    }

    fn to_decimal(&self) -> String {
        let mut value = self.clone();
        let mut digits = Vec::new();
        while !value.0.is_empty() {
            digits.push(b'0' + value.div_small(10) as u8);
        }
        if digits.is_empty() {
            digits.push(b'0');
        }
        digits.reverse();
        String::from_utf8(digits).unwrap()
    }

    fn compare(&self, other: &Big) -> std::cmp::Ordering {
        self.0
            .len()
            .cmp(&other.0.len())
            .then_with(|| self.0.iter().rev().cmp(other.0.iter().rev()))
    }
}

/// `digits * 10^exponent` (the decimal) compared with `m * 2^k` (the
/// binary), both exactly.
fn compare_exact(digits: &str, exponent: i64, m: u64, k: i64) -> std::cmp::Ordering {
    let mut decimal = Big::from_decimal(digits);
    let mut binary = Big::from_decimal(&m.to_string());
    if exponent >= 0 {
        decimal.mul_pow(10, exponent as u32);
    } else {
        binary.mul_pow(10, (-exponent) as u32);
    }
    if k >= 0 {
        binary.mul_pow(2, k as u32);
    } else {
        decimal.mul_pow(2, (-k) as u32);
    }
    decimal.compare(&binary)
}

/// The significand digits and decimal exponent of a JSON number.
fn split_decimal(text: &str) -> (String, i64) {
    let text = text.trim_start_matches('-');
    let (mantissa, exponent) = match text.find(['e', 'E']) {
        Some(at) => (&text[..at], text[at + 1..].parse::<i64>().unwrap()),
        None => (text, 0),
    };
    let (integer, fraction) = mantissa.split_once('.').unwrap_or((mantissa, ""));
    let digits = format!("{integer}{fraction}");
    let digits = digits.trim_start_matches('0');
    (
        if digits.is_empty() { "0" } else { digits }.to_string(),
        exponent - fraction.len() as i64,
    )
}

/// A binary format: significand bits (with the hidden one), minimum normal
/// exponent, exponent bias.
struct Format {
    precision: u32,
    min_exponent: i64,
    max_exponent: i64,
}

const F64: Format = Format {
    precision: 53,
    min_exponent: -1022,
    max_exponent: 1023,
};
const F32: Format = Format {
    precision: 24,
    min_exponent: -126,
    max_exponent: 127,
};

/// `(m, k)` with the finite nonnegative float equal to `m * 2^k`.
fn decompose(bits: u64, format: &Format) -> (u64, i64) {
    let fraction_bits = format.precision - 1;
    let biased = (bits >> fraction_bits) as i64;
    let fraction = bits & ((1 << fraction_bits) - 1);
    if biased == 0 {
        (fraction, format.min_exponent - i64::from(fraction_bits))
    } else {
        (
            fraction | (1 << fraction_bits),
            biased - format.max_exponent - i64::from(fraction_bits),
        )
    }
}

/// Checks that `bits` is the nearest float of `format` to the decimal
/// `text` (ties to even): the decimal lies between the midpoints to the
/// neighbours, on a midpoint only if the significand is even.
fn assert_nearest(text: &str, bits: u64, format: &Format) {
    use std::cmp::Ordering::*;
    let (digits, exponent) = split_decimal(text);
    let (m, k) = decompose(bits, format);
    let even = m & 1 == 0;
    // Midpoints as (2m +- 1) * 2^(k-1); below a power of two the lower
    // neighbour is twice as close.
    let upper = compare_exact(&digits, exponent, 2 * m + 1, k - 1);
    assert!(
        upper == Less || (upper == Equal && even),
        "{}: above the upper midpoint of {bits:#x}",
        short(text)
    );
    if m == 0 {
        return;
    }
    let lower = if m == 1 << (format.precision - 1)
        && k > format.min_exponent - i64::from(format.precision - 1)
    {
        compare_exact(&digits, exponent, 4 * m - 1, k - 2)
    } else {
        compare_exact(&digits, exponent, 2 * m - 1, k - 1)
    };
    assert!(
        lower == Greater || (lower == Equal && even),
        "{}: below the lower midpoint of {bits:#x}",
        short(text)
    );
}

fn short(text: &str) -> String {
    if text.len() > 80 {
        format!(
            "{}...{} ({} bytes)",
            &text[..40],
            &text[text.len() - 30..],
            text.len()
        )
    } else {
        text.to_string()
    }
}

fn parse_f64(text: &str) -> f64 {
    quarm_json::from_str::<f64>(text).unwrap_or_else(|error| panic!("{}: {error}", short(text)))
}

fn parse_f32(text: &str) -> f32 {
    quarm_json::from_str::<f32>(text).unwrap_or_else(|error| panic!("{}: {error}", short(text)))
}

/// Checks that `text` is at least halfway between the largest finite value
/// and the next power of two (where rounding gives infinity).
fn assert_overflows(text: &str, format: &Format) {
    let (digits, exponent) = split_decimal(text);
    let halfway = (1u64 << (format.precision + 1)) - 1;
    let k = format.max_exponent - i64::from(format.precision);
    assert_ne!(
        compare_exact(&digits, exponent, halfway, k),
        std::cmp::Ordering::Less,
        "{}: rejected, yet below the overflow threshold",
        short(text)
    );
}

fn check_both(text: &str) {
    let Ok(wide) = quarm_json::from_str::<f64>(text) else {
        assert_overflows(text, &F64);
        assert!(quarm_json::from_str::<f32>(text).is_err());
        return;
    };
    assert_nearest(text, wide.abs().to_bits(), &F64);
    if let Value::Number(number) = quarm_json::from_str::<Value>(text).unwrap() {
        if let Some(value) = number.as_f64() {
            if number.is_f64() {
                assert_eq!(value.to_bits(), wide.to_bits(), "{}: Value", short(text));
            }
        }
    }
    match quarm_json::from_str::<f32>(text) {
        Ok(narrow) => assert_nearest(text, u64::from(narrow.abs().to_bits()), &F32),
        Err(error) => {
            assert!(
                error.to_string().contains("f32"),
                "{}: {error}",
                short(text)
            );
            assert_overflows(text, &F32);
        }
    }
}

/// A small deterministic generator.
struct Rng(u64);

impl Rng {
    fn next(&mut self, bound: u64) -> u64 {
        self.0 ^= self.0 << 13;
        self.0 ^= self.0 >> 7;
        self.0 ^= self.0 << 17;
        self.0 % bound
    }

    fn digits(&mut self, len: usize) -> String {
        (0..len)
            .map(|i| {
                let low = if i == 0 { 1 } else { 0 };
                char::from(b'0' + (low + self.next(10 - low)) as u8)
            })
            .collect()
    }
}

#[test]
fn very_long_numbers_keep_their_value() {
    let zeros = "0".repeat(1_000_000);
    let cases = [
        (format!("1{zeros}e-1000000"), 1.0f64),
        (
            format!("0.{zeros}12345678901234567890123e1000000"),
            0.123_456_789_012_345_68,
        ),
        (format!("0.{zeros}1e1000001"), 1.0),
        (format!("-0.{zeros}25e1000001"), -2.5),
        (format!("{}e-1000000", "9".repeat(1_000_001)), 10.0),
        (format!("1.{zeros}1"), 1.0),
    ];
    for (text, expected) in &cases {
        assert_eq!(
            parse_f64(text).to_bits(),
            expected.to_bits(),
            "{}",
            short(text)
        );
        assert_eq!(
            parse_f32(text).to_bits(),
            (*expected as f32).to_bits(),
            "{}",
            short(text)
        );
    }
    // The same values written briefly, checked by the oracle.
    for text in [
        "0.12345678901234567890123",
        "-0.25e1",
        "9.99999999999999999999999e0",
    ] {
        check_both(text);
    }
    // Far below the smallest subnormal and far above the largest float.
    assert_eq!(parse_f64(&format!("1{zeros}e-1000400")), 0.0);
    assert!(quarm_json::from_str::<f64>(&format!("1{zeros}e-999600")).is_err());
}

#[test]
fn random_long_numbers_are_nearest() {
    let mut rng = Rng(0x9e37_79b9_7f4a_7c15);
    for round in 0..3000 {
        let len = match round % 3 {
            0 => 17 + rng.next(10) as usize,
            1 => 20 + rng.next(100) as usize,
            _ => 700 + rng.next(200) as usize,
        };
        let digits = rng.digits(len);
        let exponent = rng.next(700) as i64 - 350 - len as i64 / 2;
        let sign = if rng.next(2) == 0 { "-" } else { "" };
        let text = format!("{sign}{}.{}e{exponent}", &digits[..1], &digits[1..]);
        check_both(&text);
    }
}

/// The exact decimal text of `m * 2^k`.
fn binary_to_decimal(m: u64, k: i64) -> String {
    let mut value = Big::from_decimal(&m.to_string());
    if k >= 0 {
        value.mul_pow(2, k as u32);
        value.to_decimal()
    } else {
        value.mul_pow(5, (-k) as u32);
        format!("{}e{}", value.to_decimal(), k)
    }
}

/// A positive decimal digit string minus one.
fn decrement(digits: &str) -> String {
    let mut bytes = digits.as_bytes().to_vec();
    let mut at = bytes.len() - 1;
    while bytes[at] == b'0' {
        bytes[at] = b'9';
        at -= 1;
    }
    bytes[at] -= 1;
    let text = String::from_utf8(bytes).unwrap();
    text.trim_start_matches('0').to_string()
}

#[test]
fn midpoints_round_to_even_and_any_later_digit_decides() {
    let mut rng = Rng(0x2545_f491_4f6c_dd1d);
    for format in [&F64, &F32] {
        for round in 0..400 {
            let fraction_bits = format.precision - 1;
            let biased = match round % 4 {
                0 => 0,
                1 => 1,
                2 => (2 * format.max_exponent) as u64,
                _ => 1 + rng.next(2 * format.max_exponent as u64 - 1),
            };
            let bits = (biased << fraction_bits) | rng.next(1 << fraction_bits);
            let (m, k) = decompose(bits, format);
            let midpoint = binary_to_decimal(2 * m + 1, k - 1);
            let (digits, exponent) = split_decimal(&midpoint);
            let up = (bits + 1, bits + (m & 1));
            let parse = |text: &str| -> Option<u64> {
                if format.precision == F64.precision {
                    quarm_json::from_str::<f64>(text).ok().map(f64::to_bits)
                } else {
                    quarm_json::from_str::<f32>(text)
                        .ok()
                        .map(|value| u64::from(value.to_bits()))
                }
            };
            let infinite = |bits: u64| bits >> fraction_bits == 2 * format.max_exponent as u64 + 1;
            let expect = |bits: u64| (!infinite(bits)).then_some(bits);
            // Exactly halfway: to the even neighbour.
            assert_eq!(parse(&midpoint), expect(up.1), "{midpoint}");
            // Halfway plus a digit far beyond: up.
            let above = format!("{digits}{}1e{}", "0".repeat(900), exponent - 901);
            assert_eq!(parse(&above), expect(up.0), "{}", short(&above));
            // Halfway minus a little: down.
            let below = format!(
                "{}{}e{}",
                decrement(&digits),
                "9".repeat(900),
                exponent - 900
            );
            assert_eq!(parse(&below), Some(bits), "{}", short(&below));
        }
    }
}

#[test]
fn negative_zero_keeps_its_sign_in_floats() {
    for text in ["-0", "-0e5", "-0.0", "-0E-7", "-0.000e+10", "[-0]"] {
        let unwrap = |text: &str| text.trim_matches(['[', ']']).to_string();
        let inner = unwrap(text);
        let wide: f64 = quarm_json::from_str(&inner).unwrap();
        let narrow: f32 = quarm_json::from_str(&inner).unwrap();
        assert!(wide == 0.0 && wide.is_sign_negative(), "{text} as f64");
        assert!(narrow == 0.0 && narrow.is_sign_negative(), "{text} as f32");
        let reader: f64 = quarm_json::from_reader(inner.as_bytes()).unwrap();
        assert!(reader.is_sign_negative(), "{text} from a reader");
        let list: Vec<f64> = quarm_json::from_str(&format!("[{inner}]")).unwrap();
        assert!(list[0].is_sign_negative(), "{text} in a list");
    }
    // Integer targets read 0; a map key as f64 keeps the sign too.
    assert_eq!(quarm_json::from_str::<i64>("-0").unwrap(), 0);
    assert_eq!(quarm_json::from_str::<u8>("-0").unwrap(), 0);
    let keys: std::collections::BTreeMap<String, f64> =
        quarm_json::from_str(r#"{"a": -0}"#).unwrap();
    assert!(keys["a"].is_sign_negative());
}

#[test]
fn f32_overflow_is_one_error_naming_f32() {
    let texts = [
        "1e300",
        "3.4028236e38",
        "-1e39",
        "340282356779733661637539395458142568448",
        "1e400",
    ];
    for text in texts {
        let direct = quarm_json::from_str::<f32>(text).unwrap_err();
        assert!(direct.to_string().contains("f32"), "{text}: {direct}");
        if let Ok(value) = quarm_json::from_str::<Value>(text) {
            let via_value = quarm_json::from_value::<f32>(value.clone()).unwrap_err();
            assert!(via_value.to_string().contains("f32"), "{text}: {via_value}");
            let borrowed = <f32 as quarm::Deserialize>::deserialize(&value).unwrap_err();
            assert!(borrowed.to_string().contains("f32"), "{text}: {borrowed}");
        }
        let key = quarm_json::from_str::<std::collections::BTreeMap<String, f32>>(&format!(
            r#"{{"k": {text}}}"#
        ));
        assert!(key.is_err(), "{text} in a map");
    }
    // The largest f32 and values that round down to it still parse.
    for text in ["3.4028235e38", "340282356779733661637539395458142568447"] {
        assert_eq!(
            quarm_json::from_str::<f32>(text).unwrap(),
            f32::MAX,
            "{text}"
        );
    }
    let value: Value = quarm_json::from_str("3.4028235e38").unwrap();
    assert_eq!(quarm_json::from_value::<f32>(value).unwrap(), f32::MAX);
}
