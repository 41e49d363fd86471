//! Eisel and Lemire's conversion of `w * 10^q` to the nearest `f64`, for
//! an exact 64-bit decimal significand `w`: one or two 64x64-bit products
//! with a 128-bit approximation of `5^q`, and an early exit (`None`) in the
//! rare cases where the approximation cannot decide the rounding.

use crate::number::powers_of_five::{LARGEST_POWER_OF_TEN, POWERS_OF_FIVE, SMALLEST_POWER_OF_TEN};

const MANTISSA_BITS: i32 = 52;
const MINIMUM_EXPONENT: i32 = -1023;
const INFINITE_POWER: i32 = 0x7FF;
/// Powers of ten for which round-half-even ties can occur exactly.
const MIN_EXPONENT_ROUND_TO_EVEN: i64 = -4;
const MAX_EXPONENT_ROUND_TO_EVEN: i64 = 23;

/// `w * 10^q` correctly rounded, or `None` when the fast algorithm cannot
/// decide (then an exact fallback must be used).
pub(crate) fn decimal_to_f64(w: u64, q: i64) -> Option<f64> {
    if w == 0 || q < SMALLEST_POWER_OF_TEN {
        return Some(0.0);
    }
    if q > LARGEST_POWER_OF_TEN {
        return Some(f64::INFINITY);
    }
    let leading_zeros = w.leading_zeros();
    let w = w << leading_zeros;
    let (low, high) = product_approximation(q, w);
    if low == u64::MAX && !(-27..=55).contains(&q) {
        // The product may be off by one in its low half.
        return None;
    }
    let upper_bit = (high >> 63) as i32;
    let shift = upper_bit + 64 - MANTISSA_BITS - 3;
    let mut mantissa = high >> shift;
    let mut power2 = power_of_two(q as i32) + upper_bit - leading_zeros as i32 - MINIMUM_EXPONENT;
    if power2 <= 0 {
        // Subnormal result.
        if -power2 + 1 >= 64 {
            return Some(0.0);
        }
        mantissa >>= -power2 + 1;
        mantissa += mantissa & 1;
        mantissa >>= 1;
        let power2 = u64::from(mantissa >= (1 << MANTISSA_BITS));
        return Some(f64::from_bits((power2 << MANTISSA_BITS) | mantissa));
    }
    if low <= 1
        && (MIN_EXPONENT_ROUND_TO_EVEN..=MAX_EXPONENT_ROUND_TO_EVEN).contains(&q)
        && mantissa & 3 == 1
        && (mantissa << shift) == high
    {
        // Exactly halfway: round to even.
        mantissa &= !1;
    }
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if mantissa >= (2 << MANTISSA_BITS) {
        mantissa = 1 << MANTISSA_BITS;
        power2 += 1;
    }
    mantissa &= !(1 << MANTISSA_BITS);
    if power2 >= INFINITE_POWER {
        return Some(f64::INFINITY);
    }
    Some(f64::from_bits(
        ((power2 as u64) << MANTISSA_BITS) | mantissa,
    ))
}

/// `floor(log2(10^q)) + 63`.
fn power_of_two(q: i32) -> i32 {
    (((152_170 + 65_536) * q) >> 16) + 63
}

/// The top 128 bits of `w * 5^q`, precise enough for the mantissa and its
/// rounding bits; `(low, high)`.
fn product_approximation(q: i64, w: u64) -> (u64, u64) {
    let mask = u64::MAX >> (MANTISSA_BITS + 3);
    let (power_high, power_low) = POWERS_OF_FIVE[(q - SMALLEST_POWER_OF_TEN) as usize];
    let (mut first_low, mut first_high) = multiply(w, power_high);
    if first_high & mask == mask {
        // The low half of the power could carry into the bits we keep.
        let (_, second_high) = multiply(w, power_low);
        first_low = first_low.wrapping_add(second_high);
        if second_high > first_low {
            first_high += 1;
        }
    }
    (first_low, first_high)
}

/// The full 128-bit product, `(low, high)`.
fn multiply(a: u64, b: u64) -> (u64, u64) {
    let product = u128::from(a) * u128::from(b);
    (product as u64, (product >> 64) as u64)
}

#[cfg(test)]
mod tests {
    use super::*;

    /// Random significands and exponents against the standard library's
    /// correctly rounded parser.
    #[test]
    fn agrees_with_the_standard_parser() {
        let mut state = 0x9e37_79b9_7f4a_7c15u64;
        let mut next = || {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            state
        };
        let mut decided = 0;
        for round in 0..400_000 {
            let digits = 1 + (next() % 19) as u32;
            let w = next() % 10u64.pow(digits).max(1);
            let q = match round % 3 {
                0 => (next() % 60) as i64 - 30,
                1 => (next() % 700) as i64 - 360,
                _ => (next() % 40) as i64 - 340,
            };
            let expected: f64 = format!("{w}e{q}").parse().unwrap();
            if let Some(value) = decimal_to_f64(w, q) {
                assert_eq!(value.to_bits(), expected.to_bits(), "{w}e{q}");
                decided += 1;
            }
        }
        assert!(decided > 390_000, "decided only {decided}");
        // Ties and boundaries.
        let cases = [
            (9007199254740993, 0),
            (9007199254740995, 0),
            (2, -1),
            (17976931348623157, 292),
            (17976931348623159, 292),
            (22250738585072014, -324),
            (49406564584124654, -340),
            (24703282292062327, -340),
            (1, -324),
            (1, 23),
            (123456789012345678, -5),
        ];
        for (w, q) in cases {
            let expected: f64 = format!("{w}e{q}").parse().unwrap();
            if let Some(value) = decimal_to_f64(w, q) {
                assert_eq!(value.to_bits(), expected.to_bits(), "{w}e{q}");
            }
        }
    }
}
