/// Outer line doc.
struct LineDoc;

/// First line.
///
///   Indented line with "quotes" and \ backslash.
/// Tabs	and unicode: ü 日本
pub struct MultiLine {
    /// Field doc.
    pub a: u8,
    /** Block field doc. */
    b: u16,
}

/** Block doc. */
struct BlockDoc;

/**
 * Multi-line block doc
 * with stars.
 */
struct MultiLineBlock;

/** nested /* comment */ inside */
struct NestedBlockDoc;

//// Not a doc comment (four slashes).
/*** Not a doc comment either. */
/**/
/***/
struct OrdinaryComments;

/// Doc on enum.
enum Documented {
    /// Variant doc.
    A,
    /** Variant block doc. */
    B(/// Tuple field doc.
      u8),
}

///
struct EmptyDoc;

///Doc without space.
///  
struct TrailingSpaces;

/// Mixed with attributes.
#[derive(Debug)]
/// Second doc after attribute.
struct MixedDoc;

// Ordinary line comment.
/* Ordinary /* nested */ block comment. */
struct CommentsIgnored { /* inside */ a: u8 // after
}
