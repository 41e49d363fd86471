//! The harness reports mismatches with both token sequences.

use std::panic::catch_unwind;

use quarm_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_ser_tokens_error, Token,
};

fn panic_message(f: impl FnOnce() + std::panic::UnwindSafe) -> String {
    let payload = catch_unwind(f).expect_err("the assertion should fail");
    match payload.downcast::<String>() {
        Ok(text) => *text,
        Err(payload) => payload
            .downcast::<&str>()
            .map(|t| t.to_string())
            .unwrap_or_default(),
    }
}

#[test]
fn serialization_mismatch_shows_expected_and_matched_tokens() {
    let text = panic_message(|| {
        assert_ser_tokens(
            &vec![1u8, 2],
            &[
                Token::Seq { len: Some(2) },
                Token::U8(1),
                Token::U8(3),
                Token::SeqEnd,
            ],
        )
    });
    assert!(
        text.contains("expected token U8(3) but serialized U8(2)"),
        "{text}"
    );
    assert!(
        text.contains("expected tokens: [Seq { len: Some(2) }, U8(1), U8(3), SeqEnd]"),
        "{text}"
    );
    assert!(
        text.contains("matched tokens:  [Seq { len: Some(2) }, U8(1)]"),
        "{text}"
    );

    let text = panic_message(|| assert_ser_tokens(&1u8, &[Token::U8(1), Token::U8(2)]));
    assert!(text.contains("fewer tokens than expected"), "{text}");
    let text = panic_message(|| assert_ser_tokens(&"a", &[]));
    assert!(
        text.contains("serialized Str(\"a\") after the last expected token"),
        "{text}"
    );
}

#[test]
fn deserialization_mismatches_and_leftovers_are_reported() {
    let text = panic_message(|| assert_de_tokens(&1u8, &[Token::U8(2)]));
    assert!(
        text.contains("expected value: 1") && text.contains("actual value:   2"),
        "{text}"
    );
    let text = panic_message(|| assert_de_tokens(&1u8, &[Token::U8(1), Token::Bool(true)]));
    assert!(
        text.contains("1 tokens were left unread: [Bool(true)]"),
        "{text}"
    );
    let text =
        panic_message(|| assert_de_tokens(&vec![1u8], &[Token::Seq { len: None }, Token::U8(1)]));
    assert!(
        text.contains("ran out of tokens, expected SeqEnd"),
        "{text}"
    );
    let text = panic_message(|| assert_de_tokens(&1u8, &[Token::SeqEnd]));
    assert!(text.contains("unexpected token SeqEnd"), "{text}");
}

#[test]
fn expected_errors_are_compared_exactly() {
    assert_de_tokens_error::<u8>(
        &[Token::Bool(true)],
        "invalid type: boolean `true`, expected u8",
    );
    let text = panic_message(|| assert_de_tokens_error::<u8>(&[Token::U8(1)], "some error"));
    assert!(text.contains("deserialized successfully to 1"), "{text}");
    let text = panic_message(|| assert_de_tokens_error::<u8>(&[Token::Str("x")], "other"));
    assert!(
        text.contains("actual error:   \"invalid type: string \\\"x\\\", expected u8\""),
        "{text}"
    );
    let cell = std::cell::RefCell::new(1u8);
    let _borrow = cell.borrow_mut();
    assert_ser_tokens_error(&cell, &[], "already mutably borrowed");
}

#[test]
fn struct_names_are_checked_on_both_sides() {
    let text = panic_message(|| {
        assert_ser_tokens(
            &std::time::Duration::new(0, 0),
            &[Token::Struct {
                name: "Other",
                len: 2,
            }],
        )
    });
    assert!(text.contains("expected token Struct { name: \"Other\", len: 2 } but serialized Struct { name: \"Duration\", len: 2 }"), "{text}");
    assert_de_tokens_error::<std::time::Duration>(
        &[
            Token::Struct {
                name: "Other",
                len: 0,
            },
            Token::StructEnd,
        ],
        "expected struct Duration but the tokens name Other",
    );
}
