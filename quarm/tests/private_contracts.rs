//! The contracts of the support items that derived code relies on.

use std::borrow::Cow;
use std::collections::{BTreeMap, HashMap};
use std::marker::PhantomData;
use std::time::Duration;

use quarm::__private::de::{
    borrow_cow_bytes, borrow_cow_str, missing_field, Borrowed, Content, ContentDeserializer,
    ContentRefDeserializer, FlatBuffer, FlatEntries, FlatMapDeserializer, IdentifierDeserializer,
    InternallyTaggedUnitVisitor, TaggedContentVisitor, UntaggedUnitVisitor,
};
use quarm::__private::ser::{serialize_tagged_newtype, CannotSerializeVariant, FlatMapSerializer};
use quarm::de::{value, Deserialize, Deserializer as _, Error as _};
use quarm::ser::{SerializeMap, Serializer as _};
use quarm::Serialize;
use quarm_test::{Deserializer, Error, Serializer, Token};

fn s(text: &'static str) -> Content<'static> {
    Content::Str(text)
}

fn message<T: std::fmt::Debug>(result: Result<T, value::Error>) -> String {
    result.unwrap_err().message().to_owned()
}

#[test]
fn error_messages() {
    type E = value::Error;
    let cases: Vec<(E, &str)> = vec![
        (E::missing_field("a"), "missing field `a`"),
        (E::duplicate_field("a"), "duplicate field `a`"),
        (
            E::unknown_field("x", &["a", "b"]),
            "unknown field `x`, expected `a` or `b`",
        ),
        (
            E::unknown_field("x", &["a"]),
            "unknown field `x`, expected `a`",
        ),
        (
            E::unknown_field("x", &["a", "b", "c"]),
            "unknown field `x`, expected one of `a`, `b`, `c`",
        ),
        (
            E::unknown_field("x", &[]),
            "unknown field `x`, there are no fields",
        ),
        (
            E::unknown_variant("x", &["A", "B"]),
            "unknown variant `x`, expected one of `A`, `B`",
        ),
        (
            E::unknown_variant("x", &["A"]),
            "unknown variant `x`, expected `A`",
        ),
        (
            E::unknown_variant("x", &[]),
            "unknown variant `x`, there are no variants",
        ),
        (
            E::invalid_length(1, &"tuple struct P with 2 elements"),
            "invalid length 1, expected tuple struct P with 2 elements",
        ),
        (
            E::invalid_type(quarm::de::Unexpected::Str("x"), &"u32"),
            "invalid type: string \"x\", expected u32",
        ),
    ];
    for (error, text) in cases {
        assert_eq!(error.message(), text);
    }
    let unknown = CannotSerializeVariant(&());
    assert!(unknown
        .to_string()
        .starts_with("enum variant cannot be serialized"));
}

fn entries(pairs: Vec<(Content<'static>, Content<'static>)>) -> FlatEntries<'static> {
    let mut entries = FlatBuffer::new();
    for pair in pairs {
        entries.push(Some(pair));
    }
    entries
}

#[test]
fn flat_map_struct_takes_its_fields_and_map_reads_the_rest() {
    let mut collect = entries(vec![
        (s("secs"), Content::U64(1)),
        (s("other"), Content::U8(9)),
        (s("nanos"), Content::U32(2)),
    ]);
    let duration = Duration::deserialize(FlatMapDeserializer::<value::Error>(
        &mut collect,
        PhantomData,
    ))
    .unwrap();
    assert_eq!(duration, Duration::new(1, 2));

    let rest = BTreeMap::<String, u8>::deserialize(FlatMapDeserializer::<value::Error>(
        &mut collect,
        PhantomData,
    ))
    .unwrap();
    assert_eq!(rest, BTreeMap::from([("other".to_owned(), 9)]));
    assert!(collect.into_iter().all(|entry| entry.is_none()));
}

#[test]
fn flat_map_option_scalar_and_integer_keys() {
    let mut collect = entries(vec![(s("7"), Content::U8(1))]);
    let absent = Option::<Duration>::deserialize(FlatMapDeserializer::<value::Error>(
        &mut collect,
        PhantomData,
    ))
    .unwrap();
    assert_eq!(absent, None);
    let keyed = HashMap::<u32, u8>::deserialize(FlatMapDeserializer::<value::Error>(
        &mut collect,
        PhantomData,
    ))
    .unwrap();
    assert_eq!(keyed, HashMap::from([(7, 1)]));
    assert_eq!(
        message(u8::deserialize(FlatMapDeserializer::<value::Error>(
            &mut collect,
            PhantomData
        ))),
        "can only flatten structs and maps (got an integer)"
    );
}

#[test]
fn tagged_content_visitor_finds_the_tag_in_a_map_or_first_in_a_sequence() {
    let map = Content::Map(vec![
        (s("a"), Content::U8(1)),
        (s("t"), s("X")),
        (s("b"), Content::U8(2)),
    ]);
    let (tag, rest) = ContentDeserializer::<value::Error>::new(map)
        .deserialize_any(TaggedContentVisitor::<String>::new("t", "tagged"))
        .unwrap();
    assert_eq!(tag, "X");
    assert_eq!(
        rest,
        Content::Map(vec![(s("a"), Content::U8(1)), (s("b"), Content::U8(2))])
    );

    let seq = Content::Seq(vec![s("X"), Content::U8(1)]);
    let (tag, rest) = ContentDeserializer::<value::Error>::new(seq)
        .deserialize_any(TaggedContentVisitor::<String>::new("t", "tagged"))
        .unwrap();
    assert_eq!(
        (tag.as_str(), rest),
        ("X", Content::Seq(vec![Content::U8(1)]))
    );

    let no_tag = ContentDeserializer::<value::Error>::new(Content::Map(vec![]))
        .deserialize_any(TaggedContentVisitor::<String>::new("t", "tagged"));
    assert_eq!(message(no_tag), "missing field `t`");
    let scalar = ContentDeserializer::<value::Error>::new(Content::U8(1))
        .deserialize_any(TaggedContentVisitor::<String>::new("t", "tagged enum E"));
    assert_eq!(
        message(scalar),
        "invalid type: integer `1`, expected tagged enum E"
    );
}

#[test]
fn content_ref_reads_one_buffer_many_times_with_text_keys_as_scalars() {
    let content = Content::Map(vec![
        (s("1"), Content::U8(2)),
        (Content::String("-3".into()), Content::U8(4)),
    ]);
    let reader = ContentRefDeserializer::<value::Error>::new(&content);
    let as_ints = HashMap::<i32, u8>::deserialize(reader).unwrap();
    assert_eq!(as_ints, HashMap::from([(1, 2), (-3, 4)]));
    let as_text = BTreeMap::<String, u8>::deserialize(reader).unwrap();
    assert_eq!(as_text.len(), 2);
    assert_eq!(
        message(BTreeMap::<u8, u8>::deserialize(reader)),
        "invalid value: integer `-3`, expected u8"
    );

    let keys = Content::Map(vec![
        (s("true"), Content::U8(1)),
        (s("1.5"), Content::U8(2)),
    ]);
    let bools =
        ContentDeserializer::<value::Error>::new(Content::Map(vec![(s("true"), Content::U8(1))]));
    assert_eq!(
        BTreeMap::<bool, u8>::deserialize(bools).unwrap(),
        BTreeMap::from([(true, 1)])
    );
    let floats: Vec<(String, u8)> =
        BTreeMap::<String, u8>::deserialize(ContentRefDeserializer::<value::Error>::new(&keys))
            .unwrap()
            .into_iter()
            .collect();
    assert_eq!(floats.len(), 2);
    let not_a_number = Content::Map(vec![(s("x"), Content::U8(1))]);
    assert_eq!(
        message(HashMap::<u32, u8>::deserialize(ContentRefDeserializer::<
            value::Error,
        >::new(
            &not_a_number
        ))),
        "invalid type: string \"x\", expected u32"
    );
    // Values (not keys) that are text stay text.
    assert_eq!(
        message(u32::deserialize(
            ContentRefDeserializer::<value::Error>::new(&s("1"))
        )),
        "invalid type: string \"1\", expected u32"
    );
}

#[test]
fn content_deserializers_read_enums_options_and_borrowed_strings() {
    #[derive(Debug, PartialEq)]
    struct Word<'a>(&'a str);
    let borrowed = s("word");
    let word: &str =
        <&str>::deserialize(ContentRefDeserializer::<value::Error>::new(&borrowed)).unwrap();
    assert_eq!(Word(word), Word("word"));

    let unit = Result::<u8, u8>::deserialize(ContentDeserializer::<value::Error>::new(
        Content::Map(vec![(s("Ok"), Content::U8(1))]),
    ));
    assert_eq!(unit, Ok(Ok(1)));
    let bare = ContentDeserializer::<value::Error>::new(s("Ok"));
    assert_eq!(
        message(Result::<u8, u8>::deserialize(bare)),
        "invalid type: unit variant, expected newtype variant"
    );
    let two = Content::Map(vec![(s("Ok"), Content::U8(1)), (s("Err"), Content::U8(1))]);
    assert_eq!(
        message(Result::<u8, u8>::deserialize(ContentRefDeserializer::<
            value::Error,
        >::new(&two))),
        "invalid value: map, expected map with a single key"
    );
    assert_eq!(
        Option::<u8>::deserialize(ContentDeserializer::<value::Error>::new(Content::Unit)).unwrap(),
        None
    );
    assert_eq!(
        Option::<u8>::deserialize(ContentDeserializer::<value::Error>::new(Content::U8(3)))
            .unwrap(),
        Some(3)
    );

    let unit = Content::Unit;
    ContentRefDeserializer::<value::Error>::new(&unit)
        .deserialize_any(UntaggedUnitVisitor::new("E", "A"))
        .unwrap();
    let leftover = Content::Map(vec![(s("extra"), Content::U8(1))]);
    ContentRefDeserializer::<value::Error>::new(&leftover)
        .deserialize_any(InternallyTaggedUnitVisitor::new("E", "A"))
        .unwrap();
    let err = ContentRefDeserializer::<value::Error>::new(&leftover)
        .deserialize_any(UntaggedUnitVisitor::new("E", "A"));
    assert_eq!(
        message(err),
        "invalid type: map, expected unit variant E::A"
    );
}

#[test]
fn buffering_is_depth_limited() {
    fn nested(depth: usize) -> Vec<Token> {
        let mut tokens = vec![Token::Seq { len: None }; depth];
        tokens.extend(vec![Token::SeqEnd; depth]);
        tokens
    }
    let shallow = nested(100);
    assert!(Content::deserialize(&mut Deserializer::new(&shallow)).is_ok());
    let deep = nested(200);
    let error: Error = Content::deserialize(&mut Deserializer::new(&deep)).unwrap_err();
    assert_eq!(
        error.message(),
        "recursion limit exceeded: data nested deeper than 128 levels"
    );
}

#[test]
fn missing_fields_borrowed_cows_and_identifiers() {
    assert_eq!(
        missing_field::<Option<u8>, value::Error>("a").unwrap(),
        None
    );
    assert_eq!(
        message(missing_field::<u8, value::Error>("a")),
        "missing field `a`"
    );

    let tokens = [Token::BorrowedStr("b")];
    let cow: Cow<str> = borrow_cow_str(&mut Deserializer::new(&tokens)).unwrap();
    assert!(matches!(cow, Cow::Borrowed("b")));
    let tokens = [Token::Str("o")];
    let cow: Cow<str> = borrow_cow_str(&mut Deserializer::new(&tokens)).unwrap();
    assert!(matches!(cow, Cow::Owned(ref o) if o == "o"));
    let tokens = [Token::Seq { len: Some(1) }, Token::U8(7), Token::SeqEnd];
    let bytes: Cow<[u8]> = borrow_cow_bytes(&mut Deserializer::new(&tokens)).unwrap();
    assert_eq!(&*bytes, &[7]);

    let owned: Result<String, value::Error> =
        String::deserialize(IdentifierDeserializer::from("id"));
    assert_eq!(owned.unwrap(), "id");
    let borrowed: Result<&str, value::Error> =
        <&str>::deserialize(IdentifierDeserializer::from(Borrowed("id")));
    assert_eq!(borrowed.unwrap(), "id");
}

#[test]
fn flat_map_serializer_writes_entries_into_the_enclosing_map() {
    let tokens = [
        Token::Map { len: None },
        Token::Str("secs"),
        Token::U64(1),
        Token::Str("nanos"),
        Token::U32(2),
        Token::Str("k"),
        Token::U8(3),
        Token::MapEnd,
    ];
    let mut serializer = Serializer::new(&tokens);
    let mut map = (&mut serializer).serialize_map(None).unwrap();
    Duration::new(1, 2)
        .serialize(FlatMapSerializer(&mut map))
        .unwrap();
    BTreeMap::from([("k", 3u8)])
        .serialize(FlatMapSerializer(&mut map))
        .unwrap();
    None::<u8>.serialize(FlatMapSerializer(&mut map)).unwrap();
    let scalar = 5u8.serialize(FlatMapSerializer(&mut map)).unwrap_err();
    assert_eq!(
        scalar.message(),
        "can only flatten structs and maps (got an integer)"
    );
    map.end().unwrap();
    assert!(serializer.remaining().is_empty());
}

#[test]
fn tagged_newtype_puts_the_tag_first() {
    let tokens = [
        Token::Struct {
            name: "Duration",
            len: 3,
        },
        Token::Str("t"),
        Token::Str("V"),
        Token::Str("secs"),
        Token::U64(1),
        Token::Str("nanos"),
        Token::U32(0),
        Token::StructEnd,
    ];
    let mut serializer = Serializer::new(&tokens);
    serialize_tagged_newtype(&mut serializer, "E", "V", "t", "V", &Duration::new(1, 0)).unwrap();
    assert!(serializer.remaining().is_empty());

    let tokens = [
        Token::Map { len: Some(1) },
        Token::Str("t"),
        Token::Str("V"),
        Token::MapEnd,
    ];
    let mut serializer = Serializer::new(&tokens);
    serialize_tagged_newtype(&mut serializer, "E", "V", "t", "V", &()).unwrap();
    assert!(serializer.remaining().is_empty());

    let mut serializer = Serializer::new(&[]);
    let error = serialize_tagged_newtype(&mut serializer, "E", "V", "t", "V", &5u8).unwrap_err();
    assert_eq!(
        error.message(),
        "cannot serialize tagged newtype variant E::V containing u8"
    );
}

#[test]
fn buffered_content_serializes_as_what_it_holds() {
    let content = Content::Map(vec![(
        s("a"),
        Content::Seq(vec![Content::Bool(true), Content::None]),
    )]);
    let tokens = [
        Token::Map { len: Some(1) },
        Token::Str("a"),
        Token::Seq { len: Some(2) },
        Token::Bool(true),
        Token::None,
        Token::SeqEnd,
        Token::MapEnd,
    ];
    quarm_test::assert_ser_tokens(&content, &tokens);
    let back = Content::deserialize(&mut Deserializer::new(&tokens)).unwrap();
    // `Str` is a string that lives only during the visit, so it is copied.
    let key = Content::String("a".into());
    assert_eq!(
        back,
        Content::Map(vec![(
            key,
            Content::Seq(vec![Content::Bool(true), Content::None])
        )])
    );
}
