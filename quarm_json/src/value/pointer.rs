//! RFC 6901 JSON Pointers: `value.pointer("/a/0/b")`.

use std::borrow::Cow;

use crate::value::Value;

impl Value {
    /// The value that a JSON Pointer (RFC 6901) refers to, if any.
    ///
    /// `""` is the whole value; every other pointer is a sequence of
    /// `/`-prefixed reference tokens, in which `~1` stands for `/` and `~0`
    /// for `~`. A token selects the entry of an object by key, or the
    /// element of an array by its decimal position (without leading zeros;
    /// `-`, the position past the end, selects nothing). A pointer that does
    /// not start with `/`, or has a `~` not followed by `0` or `1`, is
    /// malformed and gives `None`.
    pub fn pointer(&self, pointer: &str) -> Option<&Value> {
        let mut target = self;
        for token in reference_tokens(pointer)? {
            let token = unescape(token)?;
            target = match target {
                Value::Object(map) => map.get(token.as_ref())?,
                Value::Array(elements) => elements.get(array_position(&token)?)?,
                _ => return None,
            };
        }
        Some(target)
    }

    /// The value that a JSON Pointer refers to, mutably; see `pointer`.
    pub fn pointer_mut(&mut self, pointer: &str) -> Option<&mut Value> {
        let mut target = self;
        for token in reference_tokens(pointer)? {
            let token = unescape(token)?;
            target = match target {
                Value::Object(map) => map.get_mut(token.as_ref())?,
                Value::Array(elements) => elements.get_mut(array_position(&token)?)?,
                _ => return None,
            };
        }
        Some(target)
    }
}

/// The escaped reference tokens of a pointer; `None` if it is malformed.
fn reference_tokens(pointer: &str) -> Option<std::iter::Skip<std::str::Split<'_, char>>> {
    if !pointer.is_empty() && !pointer.starts_with('/') {
        return None;
    }
    // "" splits into one empty piece and "/a" into "" and "a": skipping the
    // first piece leaves the tokens.
    Some(pointer.split('/').skip(1))
}

/// A reference token with `~1` and `~0` replaced, left to right (so `~01`
/// is `~1`); `None` for any other use of `~`.
fn unescape(token: &str) -> Option<Cow<'_, str>> {
    if !token.contains('~') {
        return Some(Cow::Borrowed(token));
    }
    let mut text = String::with_capacity(token.len());
    let mut chars = token.chars();
    while let Some(c) = chars.next() {
        if c == '~' {
            match chars.next() {
                Some('0') => text.push('~'),
                Some('1') => text.push('/'),
                _ => return None,
            }
        } else {
            text.push(c);
        }
    }
    Some(Cow::Owned(text))
}

/// The array position a token names: `0` or digits without a leading zero.
fn array_position(token: &str) -> Option<usize> {
    let well_formed = !token.is_empty()
        && token.bytes().all(|b| b.is_ascii_digit())
        && (token == "0" || !token.starts_with('0'));
    if well_formed {
        token.parse().ok()
    } else {
        None
    }
}
