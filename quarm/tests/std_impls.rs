//! The implementations for standard types, checked against their tokens.

use std::borrow::Cow;
use std::cell::{Cell, RefCell};
use std::cmp::Reverse;
use std::collections::{BTreeMap, BTreeSet, HashMap, HashSet, LinkedList, VecDeque};
use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr, SocketAddrV4};
use std::num::{NonZeroU8, Wrapping};
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::{Arc, Mutex};
use std::time::{Duration, SystemTime, UNIX_EPOCH};

use quarm::{Deserialize, Serialize};
use quarm_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_ser_tokens_error,
    assert_tokens, Deserializer, Serializer, Token,
};

#[test]
fn primitives() {
    assert_tokens(&true, &[Token::Bool(true)]);
    assert_tokens(&-5i8, &[Token::I8(-5)]);
    assert_tokens(&-5i16, &[Token::I16(-5)]);
    assert_tokens(&-5i32, &[Token::I32(-5)]);
    assert_tokens(&-5i64, &[Token::I64(-5)]);
    assert_tokens(&i128::MIN, &[Token::I128(i128::MIN)]);
    assert_tokens(&5u8, &[Token::U8(5)]);
    assert_tokens(&5u16, &[Token::U16(5)]);
    assert_tokens(&5u32, &[Token::U32(5)]);
    assert_tokens(&5u64, &[Token::U64(5)]);
    assert_tokens(&u128::MAX, &[Token::U128(u128::MAX)]);
    assert_tokens(&1.5f32, &[Token::F32(1.5)]);
    assert_tokens(&1.5f64, &[Token::F64(1.5)]);
    assert_tokens(&'x', &[Token::Char('x')]);
    assert_tokens(&(), &[Token::Unit]);
    assert_ser_tokens(&7usize, &[Token::U64(7)]);
    assert_ser_tokens(&-7isize, &[Token::I64(-7)]);
}

#[test]
fn integers_accept_any_integer_that_fits() {
    assert_de_tokens(&300u16, &[Token::U64(300)]);
    assert_de_tokens(&-3i8, &[Token::I64(-3)]);
    assert_de_tokens(&3u8, &[Token::I128(3)]);
    assert_de_tokens(
        &(u64::MAX as u128 + 1),
        &[Token::U128(u64::MAX as u128 + 1)],
    );
    assert_de_tokens(&2.0f64, &[Token::U8(2)]);
    assert_de_tokens(&'y', &[Token::Str("y")]);
    let errors: &[(&[Token], &str)] = &[
        (
            &[Token::U64(300)],
            "invalid value: integer `300`, expected u8",
        ),
        (
            &[Token::I8(-1)],
            "invalid value: integer `-1`, expected u32",
        ),
        (
            &[Token::Str("x")],
            "invalid type: string \"x\", expected u32",
        ),
        (
            &[Token::F64(1.0)],
            "invalid type: floating point `1.0`, expected u32",
        ),
        (
            &[Token::U128(u128::MAX)],
            "invalid value: integer `340282366920938463463374607431768211455`, expected u32",
        ),
        (
            &[Token::Bool(true)],
            "invalid type: boolean `true`, expected u32",
        ),
    ];
    for (tokens, message) in errors {
        let expected_type_is_u8 = message.ends_with("u8");
        if expected_type_is_u8 {
            assert_de_tokens_error::<u8>(tokens, message);
        } else {
            assert_de_tokens_error::<u32>(tokens, message);
        }
    }
    assert_de_tokens_error::<char>(
        &[Token::Str("ab")],
        "invalid value: string \"ab\", expected a character",
    );
    assert_de_tokens_error::<NonZeroU8>(
        &[Token::U8(0)],
        "invalid value: integer `0`, expected a nonzero u8",
    );
}

#[test]
fn strings_and_borrowing() {
    assert_tokens(&"s".to_owned(), &[Token::Str("s")]);
    assert_de_tokens(&"s".to_owned(), &[Token::String("s")]);
    assert_de_tokens(&"s".to_owned(), &[Token::Bytes(b"s")]);
    assert_tokens(&"s", &[Token::BorrowedStr("s")]);
    assert_de_tokens_error::<&str>(
        &[Token::Str("s")],
        "invalid type: string \"s\", expected a borrowed string",
    );
    // A byte slice deserializes from borrowed bytes; it serializes as a
    // sequence of `u8` like every slice.
    assert_de_tokens(&&b"ab"[..], &[Token::BorrowedBytes(b"ab")]);
    assert_de_tokens(&&b"ab"[..], &[Token::BorrowedStr("ab")]);
    assert_de_tokens_error::<String>(
        &[Token::Bytes(b"\xff")],
        "invalid value: byte array, expected a string",
    );
    assert_tokens(&Cow::<str>::Owned("c".into()), &[Token::Str("c")]);
    assert_de_tokens(&Box::<str>::from("b"), &[Token::Str("b")]);
    assert_tokens(&PathBuf::from("/a/b"), &[Token::Str("/a/b")]);
    assert_de_tokens(&Path::new("/a"), &[Token::BorrowedStr("/a")]);
}

#[test]
fn options_results_and_wrappers() {
    assert_tokens(&Some(1u8), &[Token::Some, Token::U8(1)]);
    assert_tokens(&None::<u8>, &[Token::None]);
    assert_de_tokens(&None::<u8>, &[Token::Unit]);
    assert_tokens(
        &Ok::<u8, String>(1),
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Ok",
            },
            Token::U8(1),
        ],
    );
    assert_tokens(
        &Err::<u8, String>("e".into()),
        &[
            Token::NewtypeVariant {
                name: "Result",
                variant: "Err",
            },
            Token::Str("e"),
        ],
    );
    assert_de_tokens(
        &Ok::<u8, u8>(2),
        &[Token::Enum { name: "Result" }, Token::U32(0), Token::U8(2)],
    );
    assert_tokens(&Box::new(3u8), &[Token::U8(3)]);
    assert_tokens(&Rc::new(3u8), &[Token::U8(3)]);
    assert_tokens(&Arc::<str>::from("a"), &[Token::Str("a")]);
    assert_tokens(&Wrapping(3u8), &[Token::U8(3)]);
    assert_tokens(&Reverse(3u8), &[Token::U8(3)]);
    assert_tokens(&Cell::new(3u8), &[Token::U8(3)]);
    assert_tokens(&RefCell::new(3u8), &[Token::U8(3)]);
    assert_ser_tokens(&Mutex::new(3u8), &[Token::U8(3)]);
    let cell = RefCell::new(3u8);
    let _guard = cell.borrow_mut();
    assert_ser_tokens_error(&cell, &[], "already mutably borrowed");
}

#[test]
fn sequences_sets_maps_arrays_tuples() {
    let seq = |n| vec![Token::Seq { len: Some(n) }];
    assert_tokens(
        &vec![1u8, 2],
        &[seq(2), vec![Token::U8(1), Token::U8(2), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &VecDeque::from([1u8]),
        &[seq(1), vec![Token::U8(1), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &LinkedList::from([1u8]),
        &[seq(1), vec![Token::U8(1), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &BTreeSet::from([1u8]),
        &[seq(1), vec![Token::U8(1), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &HashSet::<u8>::from([1u8]),
        &[seq(1), vec![Token::U8(1), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &BTreeMap::from([(1u8, 'a')]),
        &[
            Token::Map { len: Some(1) },
            Token::U8(1),
            Token::Char('a'),
            Token::MapEnd,
        ],
    );
    assert_tokens(
        &HashMap::<u8, char>::from([(1u8, 'a')]),
        &[
            Token::Map { len: Some(1) },
            Token::U8(1),
            Token::Char('a'),
            Token::MapEnd,
        ],
    );
    assert_tokens(
        &[1u8, 2, 3],
        &[
            Token::Tuple { len: 3 },
            Token::U8(1),
            Token::U8(2),
            Token::U8(3),
            Token::TupleEnd,
        ],
    );
    assert_tokens(&[0u8; 0], &[Token::Tuple { len: 0 }, Token::TupleEnd]);
    assert_ser_tokens(
        &[1u8][..],
        &[seq(1), vec![Token::U8(1), Token::SeqEnd]].concat(),
    );
    assert_tokens(
        &(1u8, 'a'),
        &[
            Token::Tuple { len: 2 },
            Token::U8(1),
            Token::Char('a'),
            Token::TupleEnd,
        ],
    );
    let sixteen = (
        0u8, 1u8, 2u8, 3u8, 4u8, 5u8, 6u8, 7u8, 8u8, 9u8, 10u8, 11u8, 12u8, 13u8, 14u8, 15u8,
    );
    let mut tokens = vec![Token::Tuple { len: 16 }];
    tokens.extend((0..16).map(Token::U8));
    tokens.push(Token::TupleEnd);
    assert_ser_tokens(&sixteen, &tokens);
    type Sixteen = (
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
        u8,
    );
    let back = Sixteen::deserialize(&mut Deserializer::new(&tokens)).unwrap();
    assert_eq!((back.0, back.7, back.15), (0, 7, 15));
    assert_de_tokens_error::<[u8; 3]>(
        &[Token::Seq { len: Some(1) }, Token::U8(1), Token::SeqEnd],
        "invalid length 1, expected an array of length 3",
    );
    assert_de_tokens_error::<(u8, u8)>(
        &[Token::Tuple { len: 1 }, Token::U8(1), Token::TupleEnd],
        "invalid length 1, expected a tuple of size 2",
    );
}

#[test]
fn time_and_ranges() {
    let tokens = [
        Token::Struct {
            name: "Duration",
            len: 2,
        },
        Token::Str("secs"),
        Token::U64(1),
        Token::Str("nanos"),
        Token::U32(5),
        Token::StructEnd,
    ];
    assert_tokens(&Duration::new(1, 5), &tokens);
    assert_de_tokens(
        &Duration::new(2, 1),
        &[
            Token::Seq { len: Some(2) },
            Token::U64(1),
            Token::U32(1_000_000_001),
            Token::SeqEnd,
        ],
    );
    assert_de_tokens_error::<Duration>(
        &[
            Token::Seq { len: Some(2) },
            Token::U64(u64::MAX),
            Token::U32(2_000_000_000),
            Token::SeqEnd,
        ],
        "overflow deserializing Duration",
    );
    assert_de_tokens_error::<Duration>(
        &[
            Token::Map { len: None },
            Token::Str("secs"),
            Token::U64(1),
            Token::MapEnd,
        ],
        "missing field `nanos`",
    );
    let time = UNIX_EPOCH + Duration::new(10, 0);
    assert_tokens(
        &time,
        &[
            Token::Struct {
                name: "SystemTime",
                len: 2,
            },
            Token::Str("secs_since_epoch"),
            Token::U64(10),
            Token::Str("nanos_since_epoch"),
            Token::U32(0),
            Token::StructEnd,
        ],
    );
    assert_de_tokens_error::<SystemTime>(
        &[
            Token::Seq { len: Some(2) },
            Token::U64(u64::MAX),
            Token::U32(0),
            Token::SeqEnd,
        ],
        "overflow deserializing SystemTime",
    );
    assert_tokens(
        &(1u8..3),
        &[
            Token::Struct {
                name: "Range",
                len: 2,
            },
            Token::Str("start"),
            Token::U8(1),
            Token::Str("end"),
            Token::U8(3),
            Token::StructEnd,
        ],
    );
}

fn assert_compact<T>(value: &T, tokens: &[Token])
where
    T: Serialize + for<'de> Deserialize<'de> + PartialEq + std::fmt::Debug,
{
    let mut serializer = Serializer::new(tokens).compact();
    value.serialize(&mut serializer).unwrap();
    assert!(serializer.remaining().is_empty());
    let mut deserializer = Deserializer::new(tokens).compact();
    assert_eq!(T::deserialize(&mut deserializer).unwrap(), *value);
    assert!(deserializer.remaining().is_empty());
}

#[test]
fn network_addresses_are_text_or_compact() {
    let v4 = Ipv4Addr::new(127, 0, 0, 1);
    assert_tokens(&v4, &[Token::Str("127.0.0.1")]);
    assert_tokens(&IpAddr::V6(Ipv6Addr::LOCALHOST), &[Token::Str("::1")]);
    assert_tokens(
        &SocketAddr::V4(SocketAddrV4::new(v4, 80)),
        &[Token::Str("127.0.0.1:80")],
    );
    assert_de_tokens_error::<Ipv4Addr>(&[Token::Str("nope")], "invalid IPv4 address syntax");
    assert_compact(
        &v4,
        &[
            Token::Tuple { len: 4 },
            Token::U8(127),
            Token::U8(0),
            Token::U8(0),
            Token::U8(1),
            Token::TupleEnd,
        ],
    );
    assert_compact(
        &IpAddr::V4(v4),
        &[
            Token::NewtypeVariant {
                name: "IpAddr",
                variant: "V4",
            },
            Token::Tuple { len: 4 },
            Token::U8(127),
            Token::U8(0),
            Token::U8(0),
            Token::U8(1),
            Token::TupleEnd,
        ],
    );
    assert_compact(
        &SocketAddrV4::new(v4, 80),
        &[
            Token::Tuple { len: 2 },
            Token::Tuple { len: 4 },
            Token::U8(127),
            Token::U8(0),
            Token::U8(0),
            Token::U8(1),
            Token::TupleEnd,
            Token::U16(80),
            Token::TupleEnd,
        ],
    );
}
