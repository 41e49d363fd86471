//! The failed attempts of an untagged enum that explains its errors
//! (`#[quarm(explain_untagged)]`): every variant's error is kept while the
//! next one is tried, and when none matched they are all named in one error.
//!
//! Nothing is allocated while attempts are kept: the first few errors are
//! held in a fixed array, later ones only counted. The explanation is
//! bounded: at most [`MAX_LISTED`] attempts, each message cut after
//! [`MAX_MESSAGE`] bytes.

use core::fmt::{self, Display, Write};

use crate::de::Error;

/// The number of failed attempts named in the error; the rest are counted
/// as "and N more".
pub const MAX_LISTED: usize = 8;

/// The bytes of one attempt's message kept in the error; a longer message is
/// cut at a character boundary and ends in "...".
pub const MAX_MESSAGE: usize = 200;

/// What was tried.
#[derive(Clone, Copy)]
enum Attempt {
    /// The tagged variants of an enum whose trailing variants are untagged.
    Tagged,
    /// One untagged variant, by its identifier.
    Variant(&'static str),
}

/// The errors of the attempts made so far, in the order they were made.
pub struct UntaggedAttempts<E> {
    listed: [Option<(Attempt, E)>; MAX_LISTED],
    len: usize,
    more: usize,
}

impl<E> Default for UntaggedAttempts<E> {
    fn default() -> Self {
        UntaggedAttempts {
            listed: [const { None }; MAX_LISTED],
            len: 0,
            more: 0,
        }
    }
}

impl<E: Error> UntaggedAttempts<E> {
    /// No attempt yet.
    pub fn new() -> Self {
        Self::default()
    }

    /// The tagged variants failed with `error`.
    pub fn tagged(&mut self, error: E) {
        self.push(Attempt::Tagged, error);
    }

    /// The variant `name` failed with `error`.
    pub fn variant(&mut self, name: &'static str, error: E) {
        self.push(Attempt::Variant(name), error);
    }

    fn push(&mut self, attempt: Attempt, error: E) {
        if self.len < MAX_LISTED {
            self.listed[self.len] = Some((attempt, error));
            self.len += 1;
        } else {
            self.more += 1;
        }
    }

    /// The error of the whole enum: `message`, then each attempt with its
    /// error, as in "data did not match any variant of untagged enum E
    /// (variant `A`: invalid type: string "x", expected u8; variant `B`:
    /// missing field `b`)".
    pub fn into_error(self, message: &str) -> E {
        E::custom(Explanation {
            message,
            attempts: &self,
        })
    }
}

struct Explanation<'a, E> {
    message: &'a str,
    attempts: &'a UntaggedAttempts<E>,
}

impl<E: Display> Display for Explanation<'_, E> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str(self.message)?;
        let mut separator = " (";
        for (attempt, error) in self.attempts.listed.iter().flatten() {
            f.write_str(separator)?;
            separator = "; ";
            match attempt {
                Attempt::Tagged => f.write_str("tagged variants: ")?,
                Attempt::Variant(name) => write!(f, "variant `{}`: ", name)?,
            }
            write_cut(f, error)?;
        }
        if self.attempts.more > 0 {
            write!(f, "; and {} more", self.attempts.more)?;
        }
        if self.attempts.len > 0 {
            f.write_str(")")?;
        }
        Ok(())
    }
}

/// Writes `value` to `f`, at most [`MAX_MESSAGE`] bytes of it. Formatting
/// stops at the cut, so a huge message costs no more than a short one.
fn write_cut(f: &mut fmt::Formatter, value: &dyn Display) -> fmt::Result {
    let mut out = Cut {
        out: f,
        left: MAX_MESSAGE,
        cut: false,
    };
    match write!(out, "{}", value) {
        Ok(()) => Ok(()),
        Err(_) if out.cut => out.out.write_str("..."),
        Err(error) => Err(error),
    }
}

/// A writer that passes on the first `left` bytes and then fails, marking
/// that it cut.
struct Cut<'a, 'b> {
    out: &'a mut fmt::Formatter<'b>,
    left: usize,
    cut: bool,
}

impl Write for Cut<'_, '_> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        if s.len() <= self.left {
            self.left -= s.len();
            return self.out.write_str(s);
        }
        let mut end = self.left;
        while !s.is_char_boundary(end) {
            end -= 1;
        }
        self.out.write_str(&s[..end])?;
        self.left = 0;
        self.cut = true;
        Err(fmt::Error)
    }
}
