//! Exact conversion of a decimal number of any length to the nearest binary
//! float (round half to even), for the rare numbers the fast paths cannot
//! decide: more than 19 significant digits, or a product too close to a
//! rounding boundary.
//!
//! The significant digits are cut to `MAX_DIGITS`; any nonzero digit beyond
//! that is kept as one trailing `1`, a sticky digit. That is exact: every
//! float and every midpoint between two adjacent floats (the only values
//! where rounding changes) has at most 767 significant decimal digits, so
//! no such value lies strictly between the cut number and the cut number
//! plus one unit of its last kept digit. The quotient of two big integers
//! then gives the significand and the remainder decides the rounding.

/// A binary floating-point format.
pub(crate) struct FloatFormat {
    /// Significand bits, the implicit leading one included.
    precision: u32,
    /// Exponent of the leading bit of the smallest normal value.
    min_exponent: i64,
    /// Exponent of the leading bit of the largest finite value.
    max_exponent: i64,
    /// Values of at least `10^(overflow_point - 1)` round to infinity.
    overflow_point: i64,
    /// Values below `10^underflow_point` round to zero.
    underflow_point: i64,
}

pub(crate) const F64: FloatFormat = FloatFormat {
    precision: 53,
    min_exponent: -1022,
    max_exponent: 1023,
    // f64::MAX is about 1.8e308; half the smallest subnormal about 2.5e-324.
    overflow_point: 310,
    underflow_point: -324,
};

pub(crate) const F32: FloatFormat = FloatFormat {
    precision: 24,
    min_exponent: -126,
    max_exponent: 127,
    // f32::MAX is about 3.4e38; half the smallest subnormal about 7.0e-46.
    overflow_point: 40,
    underflow_point: -46,
};

/// Significant digits kept before the sticky digit (at least 768).
const MAX_DIGITS: usize = 800;

/// The digits of a number that passed the grammar: `integer.fraction` times
/// `10^exponent`, without the sign.
#[derive(Copy, Clone)]
pub(crate) struct DecimalText<'a> {
    pub(crate) integer: &'a [u8],
    pub(crate) fraction: &'a [u8],
    /// The explicit exponent, saturated far beyond any representable range.
    pub(crate) exponent: i64,
}

impl DecimalText<'_> {
    fn digits(&self) -> impl Iterator<Item = u8> + '_ {
        self.integer
            .iter()
            .chain(self.fraction)
            .map(|&digit| digit - b'0')
    }

    /// Where the decimal point sits after skipping `leading_zeros` digits:
    /// the value is `0.d1d2d3... * 10^point`.
    fn point(&self, leading_zeros: usize) -> i64 {
        (self.integer.len() as i64 - leading_zeros as i64).saturating_add(self.exponent)
    }

    /// The first 19 significant digits as `(w, q)` with the value in
    /// `[w, w + 1) * 10^q`, and whether digits were cut. `None` for zero.
    pub(crate) fn leading(&self) -> Option<(u64, i64, bool)> {
        let leading_zeros = self.digits().take_while(|&digit| digit == 0).count();
        let mut significant = self.digits().skip(leading_zeros);
        let mut w = 0u64;
        let mut taken = 0i64;
        for digit in significant.by_ref().take(19) {
            w = w * 10 + u64::from(digit);
            taken += 1;
        }
        if taken == 0 {
            return None;
        }
        let truncated = significant.any(|digit| digit != 0);
        Some((
            w,
            self.point(leading_zeros).saturating_sub(taken),
            truncated,
        ))
    }
}

/// The bits of the nearest value of `format` to the (nonnegative) number,
/// or `None` when it rounds to infinity.
pub(crate) fn decimal_to_bits(text: DecimalText<'_>, format: &FloatFormat) -> Option<u64> {
    let leading_zeros = text.digits().take_while(|&digit| digit == 0).count();
    let mut kept: Vec<u8> = text.digits().skip(leading_zeros).take(MAX_DIGITS).collect();
    let sticky = text
        .digits()
        .skip(leading_zeros + MAX_DIGITS)
        .any(|digit| digit != 0);
    if sticky {
        kept.push(1);
    } else {
        while kept.last() == Some(&0) {
            kept.pop();
        }
    }
    if kept.is_empty() {
        return Some(0);
    }
    let point = text.point(leading_zeros);
    if point >= format.overflow_point {
        return None;
    }
    if point <= format.underflow_point {
        return Some(0);
    }
    let exponent = point - kept.len() as i64;
    let mut numerator = Big::from_digits(&kept);
    let mut denominator = Big::from_u64(1);
    if exponent >= 0 {
        numerator.mul_pow10(exponent as u32);
    } else {
        denominator.mul_pow10((-exponent) as u32);
    }
    round_quotient(numerator, denominator, format)
}

/// The nearest value of `format` to `numerator / denominator`.
fn round_quotient(numerator: Big, denominator: Big, format: &FloatFormat) -> Option<u64> {
    let precision = i64::from(format.precision);
    // The exponent of the leading bit: the bit lengths give it to within one.
    let mut leading = numerator.bit_len() as i64 - denominator.bit_len() as i64;
    if compare_scaled(&numerator, &denominator, leading) == std::cmp::Ordering::Less {
        leading -= 1;
    }
    // The weight of the last significand bit (fixed below the normal range).
    let mut unit = leading.max(format.min_exponent) - (precision - 1);
    // quotient = floor(numerator / (denominator * 2^unit)) < 2^precision,
    // bit by bit: `remainder` starts below `divisor` = the scaled
    // denominator times 2^precision, and doubles each step.
    let mut remainder = numerator;
    let mut divisor = denominator;
    if unit >= 0 {
        divisor.shift_left((unit + precision) as usize);
    } else {
        remainder.shift_left((-unit) as usize);
        divisor.shift_left(precision as usize);
    }
    let mut quotient = 0u64;
    for _ in 0..precision {
        remainder.shift_left(1);
        quotient <<= 1;
        if remainder >= divisor {
            remainder.sub_assign(&divisor);
            quotient |= 1;
        }
    }
    remainder.shift_left(1);
    let round_up = match remainder.cmp(&divisor) {
        std::cmp::Ordering::Greater => true,
        std::cmp::Ordering::Equal => quotient & 1 == 1,
        std::cmp::Ordering::Less => false,
    };
    if round_up {
        quotient += 1;
        if quotient == 1 << precision {
            quotient >>= 1;
            unit += 1;
        }
    }
    let hidden_bit = 1u64 << (precision - 1);
    if quotient < hidden_bit {
        // Subnormal (or zero): the biased exponent is zero.
        return Some(quotient);
    }
    let leading = unit + precision - 1;
    if leading > format.max_exponent {
        return None;
    }
    let biased = (leading + format.max_exponent) as u64;
    Some((biased << (precision - 1)) | (quotient - hidden_bit))
}

/// Compares `numerator` with `denominator * 2^shift`.
fn compare_scaled(numerator: &Big, denominator: &Big, shift: i64) -> std::cmp::Ordering {
    if shift >= 0 {
        let mut scaled = denominator.clone();
        scaled.shift_left(shift as usize);
        numerator.cmp(&scaled)
    } else {
        let mut scaled = numerator.clone();
        scaled.shift_left((-shift) as usize);
        scaled.cmp(denominator)
    }
}

/// A nonnegative big integer: little-endian 64-bit limbs, no high zero limb.
#[derive(Clone, PartialEq, Eq)]
struct Big {
    limbs: Vec<u64>,
}

/// The largest power of ten that fits a limb.
const LIMB_POWER_OF_TEN: u64 = 10_000_000_000_000_000_000;
const LIMB_DIGITS: u32 = 19;

impl Big {
    fn from_u64(value: u64) -> Big {
        let mut big = Big { limbs: vec![value] };
        big.trim();
        big
    }

    fn from_digits(digits: &[u8]) -> Big {
        let mut big = Big { limbs: Vec::new() };
        for chunk in digits.chunks(LIMB_DIGITS as usize) {
            let value = chunk
                .iter()
                .fold(0u64, |value, &digit| value * 10 + u64::from(digit));
            big.mul_add_small(10u64.pow(chunk.len() as u32), value);
        }
        big
    }

    fn trim(&mut self) {
        while self.limbs.last() == Some(&0) {
            self.limbs.pop();
        }
    }

    /// `self = self * factor + addend`.
    fn mul_add_small(&mut self, factor: u64, addend: u64) {
        let mut carry = addend;
        for limb in &mut self.limbs {
            let product = u128::from(*limb) * u128::from(factor) + u128::from(carry);
            *limb = product as u64;
            carry = (product >> 64) as u64;
        }
        if carry != 0 {
            self.limbs.push(carry);
        }
    }

    fn mul_pow10(&mut self, mut exponent: u32) {
        while exponent >= LIMB_DIGITS {
            self.mul_add_small(LIMB_POWER_OF_TEN, 0);
            exponent -= LIMB_DIGITS;
        }
        if exponent > 0 {
            self.mul_add_small(10u64.pow(exponent), 0);
        }
    }

    fn bit_len(&self) -> usize {
        match self.limbs.last() {
            Some(top) => self.limbs.len() * 64 - top.leading_zeros() as usize,
            None => 0,
        }
    }

    fn shift_left(&mut self, bits: usize) {
        if self.limbs.is_empty() {
            return;
        }
        let (whole, part) = (bits / 64, bits % 64);
        if part != 0 {
            let mut carry = 0;
            for limb in &mut self.limbs {
                let next = *limb >> (64 - part);
                *limb = (*limb << part) | carry;
                carry = next;
            }
            if carry != 0 {
                self.limbs.push(carry);
            }
        }
        if whole != 0 {
            self.limbs.splice(0..0, std::iter::repeat(0).take(whole));
        }
    }

    /// `self -= other`, for `other <= self`.
    fn sub_assign(&mut self, other: &Big) {
        let mut borrow = false;
        for (index, limb) in self.limbs.iter_mut().enumerate() {
            let subtrahend = other.limbs.get(index).copied().unwrap_or(0);
            if index >= other.limbs.len() && !borrow {
                break;
            }
            let (value, first) = limb.overflowing_sub(subtrahend);
            let (value, second) = value.overflowing_sub(u64::from(borrow));
            *limb = value;
            borrow = first || second;
        }
        debug_assert!(!borrow);
        self.trim();
    }
}

impl PartialOrd for Big {
    fn partial_cmp(&self, other: &Big) -> Option<std::cmp::Ordering> {
        Some(self.cmp(other))
    }
}

impl Ord for Big {
    fn cmp(&self, other: &Big) -> std::cmp::Ordering {
        self.limbs
            .len()
            .cmp(&other.limbs.len())
            .then_with(|| self.limbs.iter().rev().cmp(other.limbs.iter().rev()))
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn convert(integer: &str, fraction: &str, exponent: i64, format: &FloatFormat) -> Option<u64> {
        decimal_to_bits(
            DecimalText {
                integer: integer.as_bytes(),
                fraction: fraction.as_bytes(),
                exponent,
            },
            format,
        )
    }

    #[test]
    fn short_numbers_match_the_exact_values() {
        let cases: [(&str, &str, i64, f64); 8] = [
            ("1", "", 0, 1.0),
            ("0", "1", 0, 0.1),
            ("17976931348623157", "", 292, f64::MAX),
            ("22250738585072014", "", -324, f64::MIN_POSITIVE),
            ("5", "", -324, 5e-324),
            ("2", "", -324, 0.0),
            ("3", "", -324, 5e-324),
            ("9007199254740993", "", 0, 9007199254740992.0),
        ];
        for (integer, fraction, exponent, expected) in cases {
            assert_eq!(
                convert(integer, fraction, exponent, &F64),
                Some(expected.to_bits()),
                "{integer}.{fraction}e{exponent}"
            );
        }
        assert_eq!(convert("18", "", 307, &F64), None);
        assert_eq!(convert("34028236", "", 31, &F32), None);
        assert_eq!(
            convert("34028235", "", 31, &F32),
            Some(f32::MAX.to_bits().into())
        );
    }
}
