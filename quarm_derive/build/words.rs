//! Splitting a command or flag variable into words as a POSIX shell would
//! (quotes and backslashes, no expansion), so `CXX="ccache g++"` and
//! `CXXFLAGS="-DNAME='a b'"` mean what they mean on a command line; and the
//! plain line and word splitting the plan and the probe's output need.
//!
//! Plain loops over the text: the build script's compile is on the
//! critical path of the derive's build, and the library's pattern and
//! iterator machinery would cost it more than it saves.

pub fn split(text: &str) -> Result<Vec<String>, String> {
    let mut words = Vec::new();
    let mut word = String::new();
    let mut in_word = false;
    let mut chars = text.chars();
    while let Some(c) = chars.next() {
        match c {
            ' ' | '\t' | '\n' => {
                if in_word {
                    words.push(std::mem::take(&mut word));
                    in_word = false;
                }
            }
            '\'' => {
                in_word = true;
                loop {
                    match chars.next() {
                        Some('\'') => break,
                        Some(c) => word.push(c),
                        None => return Err(format!("unterminated ' in `{text}`")),
                    }
                }
            }
            '"' => {
                in_word = true;
                loop {
                    match chars.next() {
                        Some('"') => break,
                        // Inside double quotes a backslash escapes only these.
                        Some('\\') => match chars.next() {
                            Some(c @ ('"' | '\\' | '$' | '`')) => word.push(c),
                            Some('\n') => {}
                            Some(c) => {
                                word.push('\\');
                                word.push(c);
                            }
                            None => return Err(format!("unterminated \" in `{text}`")),
                        },
                        Some(c) => word.push(c),
                        None => return Err(format!("unterminated \" in `{text}`")),
                    }
                }
            }
            '\\' => match chars.next() {
                Some('\n') => {}
                Some(c) => {
                    in_word = true;
                    word.push(c);
                }
                None => return Err(format!("trailing \\ in `{text}`")),
            },
            c => {
                in_word = true;
                word.push(c);
            }
        }
    }
    if in_word {
        words.push(word);
    }
    Ok(words)
}

/// The index of the first `byte` at or after `from`, else the length.
pub fn find(bytes: &[u8], from: usize, byte: u8) -> usize {
    let mut i = from;
    while i < bytes.len() && bytes[i] != byte {
        i += 1;
    }
    i
}

/// The line of `text` that starts at `*at`, without its `\n`, and `*at`
/// moved to the next; `None` past the last (the text after the last `\n`,
/// empty if it ends with one).
pub fn next_line<'a>(text: &'a str, at: &mut usize) -> Option<&'a str> {
    if *at > text.len() {
        return None;
    }
    let end = find(text.as_bytes(), *at, b'\n');
    let line = &text[*at..end];
    *at = end + 1;
    Some(line)
}

/// `text` without the ASCII white space at its ends.
pub fn trim(text: &str) -> &str {
    let bytes = text.as_bytes();
    let (mut start, mut end) = (0, bytes.len());
    while start < end && bytes[start].is_ascii_whitespace() {
        start += 1;
    }
    while end > start && bytes[end - 1].is_ascii_whitespace() {
        end -= 1;
    }
    &text[start..end]
}

/// `list` as one string, with `separator` between its items.
pub fn join(list: &[String], separator: &str) -> String {
    let mut text = String::new();
    let mut first = true;
    for item in list {
        if !first {
            text.push_str(separator);
        }
        text.push_str(item);
        first = false;
    }
    text
}

/// Whether `list` holds `item`.
pub fn contains(list: &[String], item: &str) -> bool {
    for entry in list {
        if entry == item {
            return true;
        }
    }
    false
}
