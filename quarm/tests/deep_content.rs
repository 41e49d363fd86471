//! Buffered content built by hand far deeper than any buffered input drops
//! and clones without exhausting a small stack; `Debug` prints `..` and
//! serializing refuses with an error past the buffering limit.

use quarm::__private::de::{Content, MAX_DEPTH};
use quarm::Serialize;
use quarm_test::Serializer;

const DEPTH: usize = 100_000;

fn on_small_stack(task: impl FnOnce() + Send + 'static) {
    std::thread::Builder::new()
        .stack_size(256 * 1024)
        .spawn(task)
        .unwrap()
        .join()
        .expect("the task overflowed or panicked");
}

/// Sequences, maps (nesting in keys and values), options and newtypes in
/// turn, `levels` deep.
fn deep_content(levels: usize) -> Content<'static> {
    let mut content = Content::U8(7);
    for level in 0..levels {
        content = match level % 5 {
            0 => Content::Seq(vec![Content::Unit, content, Content::Str("s")]),
            1 => Content::Map(vec![(Content::Str("k"), content)]),
            2 => Content::Some(Box::new(content)),
            3 => Content::Newtype(Box::new(content)),
            _ => Content::Map(vec![(content, Content::String("v".into()))]),
        };
    }
    content
}

fn serialize(content: &Content<'_>) -> Result<(), String> {
    let mut recorder = Serializer::recording();
    content
        .serialize(&mut recorder)
        .map(drop)
        .map_err(|error| error.to_string())
}

#[test]
fn deep_content_drops_clones_and_refuses_to_serialize() {
    on_small_stack(|| {
        let content = deep_content(DEPTH);
        let copy = content.clone();
        drop(content);
        let error = serialize(&copy).unwrap_err();
        assert!(error.contains("recursion limit exceeded"), "{error}");
        let text = format!("{copy:?}");
        assert!(text.contains(".."), "no marker");
        assert!(text.len() < 50_000, "{} bytes", text.len());
        drop(copy);
    });
}

#[test]
fn content_within_the_limit_is_unchanged() {
    let content = deep_content(MAX_DEPTH);
    assert_eq!(content.clone(), content);
    serialize(&content).unwrap();
    assert!(!format!("{content:?}").contains(".."));
    assert!(serialize(&Content::Seq(vec![content])).is_err());

    let small = Content::Map(vec![(
        Content::Str("a"),
        Content::Seq(vec![
            Content::Some(Box::new(Content::I32(-1))),
            Content::None,
            Content::Newtype(Box::new(Content::ByteBuf(vec![1]))),
        ]),
    )]);
    assert_eq!(
        format!("{small:?}"),
        r#"Map([(Str("a"), Seq([Some(I32(-1)), None, Newtype(ByteBuf([1]))]))])"#
    );
    assert_eq!(small.clone(), small);
}
