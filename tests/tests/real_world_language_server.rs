//! Language-server messages as an LSP types crate writes them: camelCase
//! fields, optional fields that vanish when unset, `Option<Option<T>>`
//! patches, numbers-or-strings ids, tagged edit operations, and JSON-RPC
//! envelopes holding untyped `Value` parameters.

use std::collections::HashMap;

use quarm::{Deserialize, Serialize};
use quarm_json::{json, Value};

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
struct Position {
    line: u32,
    character: u32,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
struct Range {
    start: Position,
    end: Position,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum NumberOrString {
    Number(i32),
    String(String),
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
#[quarm(rename_all = "lowercase")]
enum MarkupKind {
    PlainText,
    Markdown,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct Diagnostic {
    range: Range,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    severity: Option<u8>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    code: Option<NumberOrString>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    code_description: Option<CodeDescription>,
    message: String,
    #[quarm(default, skip_serializing_if = "Vec::is_empty")]
    related_information: Vec<String>,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    data: Option<Value>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct CodeDescription {
    href: String,
}

/// A settings patch: a missing key leaves the setting alone; `null` is
/// read like a missing key by the plain derive (the conventional
/// behaviour users work around with `with`).
#[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
#[quarm(rename_all = "camelCase", default)]
struct SettingsPatch {
    #[quarm(skip_serializing_if = "Option::is_none")]
    tab_size: Option<Option<u32>>,
    #[quarm(skip_serializing_if = "Option::is_none")]
    insert_spaces: Option<bool>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "kind", rename_all = "lowercase")]
enum ResourceOp {
    Create {
        uri: String,
        #[quarm(default, skip_serializing_if = "Option::is_none")]
        options: Option<FileOptions>,
    },
    Rename {
        #[quarm(rename = "oldUri")]
        old_uri: String,
        #[quarm(rename = "newUri")]
        new_uri: String,
    },
    Delete(DeleteFile),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct FileOptions {
    overwrite: bool,
    ignore_if_exists: bool,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct DeleteFile {
    uri: String,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(untagged)]
enum DocumentChanges {
    Ops(Vec<ResourceOp>),
    Edits(HashMap<String, Vec<TextEdit>>),
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct TextEdit {
    range: Range,
    new_text: String,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Request {
    jsonrpc: String,
    id: NumberOrString,
    method: String,
    #[quarm(default, skip_serializing_if = "Value::is_null")]
    params: Value,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(tag = "kind", content = "value")]
enum Hover {
    #[quarm(rename = "markup")]
    Markup(MarkupKind, String),
    #[quarm(rename = "plain")]
    Plain(String),
    #[quarm(rename = "none")]
    Nothing,
}

fn pos(line: u32, character: u32) -> Position {
    Position { line, character }
}

fn range() -> Range {
    Range {
        start: pos(1, 2),
        end: pos(1, 8),
    }
}

#[test]
fn diagnostics_leave_out_unset_fields_and_read_them_back() {
    let bare = Diagnostic {
        range: range(),
        severity: None,
        code: None,
        code_description: None,
        message: "unused `x`".to_owned(),
        related_information: vec![],
        data: None,
    };
    let text = r#"{"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":8}},"message":"unused `x`"}"#;
    assert_eq!(quarm_json::to_string(&bare).unwrap(), text);
    assert_eq!(quarm_json::from_str::<Diagnostic>(text).unwrap(), bare);

    let full = Diagnostic {
        severity: Some(2),
        code: Some(NumberOrString::String("E0425".to_owned())),
        code_description: Some(CodeDescription {
            href: "https://example.org/E0425".to_owned(),
        }),
        related_information: vec!["see also".to_owned()],
        data: Some(json!({"fix": [1, 2.5, null]})),
        ..bare
    };
    let text = r#"{"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":8}},"severity":2,"code":"E0425","codeDescription":{"href":"https://example.org/E0425"},"message":"unused `x`","relatedInformation":["see also"],"data":{"fix":[1,2.5,null]}}"#;
    assert_eq!(quarm_json::to_string(&full).unwrap(), text);
    assert_eq!(quarm_json::from_str::<Diagnostic>(text).unwrap(), full);
}

#[test]
fn number_or_string_ids_keep_their_kind() {
    let cases: &[(&str, NumberOrString)] = &[
        ("7", NumberOrString::Number(7)),
        ("-7", NumberOrString::Number(-7)),
        (r#""7""#, NumberOrString::String("7".to_owned())),
        (r#""""#, NumberOrString::String(String::new())),
    ];
    for (text, expected) in cases {
        assert_eq!(
            &quarm_json::from_str::<NumberOrString>(text).unwrap(),
            expected,
            "{text}"
        );
        assert_eq!(&quarm_json::to_string(expected).unwrap(), text);
    }
    // Beyond i32 and fractional numbers match no variant.
    for text in ["4294967296", "1.5", "null", "[]"] {
        let err = quarm_json::from_str::<NumberOrString>(text).unwrap_err();
        assert_eq!(
            err.to_string(),
            format!(
                "data did not match any variant of untagged enum NumberOrString at line 1 column {}",
                text.len() + 1
            ),
            "{text}"
        );
    }
}

#[test]
fn option_of_option_patches_read_null_as_absent() {
    let cases: &[(&str, SettingsPatch)] = &[
        ("{}", SettingsPatch::default()),
        (
            r#"{"tabSize":4}"#,
            SettingsPatch {
                tab_size: Some(Some(4)),
                ..SettingsPatch::default()
            },
        ),
        (r#"{"tabSize":null}"#, SettingsPatch::default()),
        (
            r#"{"insertSpaces":false}"#,
            SettingsPatch {
                insert_spaces: Some(false),
                ..SettingsPatch::default()
            },
        ),
    ];
    for (text, expected) in cases {
        assert_eq!(
            &quarm_json::from_str::<SettingsPatch>(text).unwrap(),
            expected,
            "{text}"
        );
    }
    // `Some(None)` is written as `null`, which reads back as `None`.
    let cleared = SettingsPatch {
        tab_size: Some(None),
        insert_spaces: None,
    };
    assert_eq!(
        quarm_json::to_string(&cleared).unwrap(),
        r#"{"tabSize":null}"#
    );
}

#[test]
fn resource_operations_are_tagged_by_kind() {
    let ops = vec![
        ResourceOp::Create {
            uri: "file:///a".to_owned(),
            options: Some(FileOptions {
                overwrite: true,
                ignore_if_exists: false,
            }),
        },
        ResourceOp::Rename {
            old_uri: "file:///a".to_owned(),
            new_uri: "file:///b".to_owned(),
        },
        ResourceOp::Delete(DeleteFile {
            uri: "file:///b".to_owned(),
        }),
    ];
    let text = r#"[{"kind":"create","uri":"file:///a","options":{"overwrite":true,"ignoreIfExists":false}},{"kind":"rename","oldUri":"file:///a","newUri":"file:///b"},{"kind":"delete","uri":"file:///b"}]"#;
    assert_eq!(quarm_json::to_string(&ops).unwrap(), text);
    let changes: DocumentChanges = quarm_json::from_str(text).unwrap();
    assert_eq!(changes, DocumentChanges::Ops(ops));

    // The tag may come last, and unknown keys are ignored.
    let late: ResourceOp =
        quarm_json::from_str(r#"{"uri":"file:///c","extra":[1,{}],"kind":"delete"}"#).unwrap();
    assert_eq!(
        late,
        ResourceOp::Delete(DeleteFile {
            uri: "file:///c".to_owned()
        })
    );

    let edits: DocumentChanges = quarm_json::from_str(
        r#"{"file:///a":[{"range":{"start":{"line":1,"character":2},"end":{"line":1,"character":8}},"newText":"y"}]}"#,
    )
    .unwrap();
    let DocumentChanges::Edits(edits) = edits else {
        panic!("read as operations");
    };
    assert_eq!(edits["file:///a"][0].new_text, "y");

    let cases: &[(&str, &str)] = &[
        (
            r#"{"kind":"move","uri":"x"}"#,
            "unknown variant `move`, expected one of `create`, `rename`, `delete` at line 1 column 15, at `kind`",
        ),
        (r#"{"uri":"x"}"#, "missing field `kind` at line 1 column 11"),
        (
            r#"{"kind":"rename","oldUri":"x"}"#,
            "missing field `newUri` at line 1 column 31",
        ),
    ];
    for (text, message) in cases {
        let err = quarm_json::from_str::<ResourceOp>(text).unwrap_err();
        assert_eq!(&err.to_string(), message, "{text}");
    }
}

#[test]
fn adjacently_tagged_hover_contents() {
    let cases: &[(Hover, &str)] = &[
        (
            Hover::Markup(MarkupKind::Markdown, "_T_".to_owned()),
            r#"{"kind":"markup","value":["markdown","_T_"]}"#,
        ),
        (
            Hover::Plain("t".to_owned()),
            r#"{"kind":"plain","value":"t"}"#,
        ),
        (Hover::Nothing, r#"{"kind":"none"}"#),
    ];
    for (hover, text) in cases {
        assert_eq!(&quarm_json::to_string(hover).unwrap(), text);
        assert_eq!(&quarm_json::from_str::<Hover>(text).unwrap(), hover);
    }
    // Content before tag, and the unit variant with a `null` content.
    let swapped: Hover = quarm_json::from_str(r#"{"value":"t","kind":"plain"}"#).unwrap();
    assert_eq!(swapped, Hover::Plain("t".to_owned()));
    let null_content: Hover = quarm_json::from_str(r#"{"kind":"none","value":null}"#).unwrap();
    assert_eq!(null_content, Hover::Nothing);
    assert_eq!(
        quarm_json::to_string(&MarkupKind::PlainText).unwrap(),
        r#""plaintext""#
    );
}

#[test]
fn requests_carry_untyped_params() {
    let text = r#"{"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///a.rs"},"position":{"line":3,"character":14}}}"#;
    let request: Request = quarm_json::from_str(text).unwrap();
    assert_eq!(request.id, NumberOrString::Number(1));
    assert_eq!(request.params["position"]["line"].as_u64(), Some(3));
    assert_eq!(request.params["missing"]["deeper"], Value::Null);
    assert_eq!(request.params["position"][0], Value::Null);
    assert_eq!(
        request.params.pointer("/textDocument/uri"),
        Some(&json!("file:///a.rs"))
    );
    let position: Position = quarm_json::from_value(request.params["position"].clone()).unwrap();
    assert_eq!(position, pos(3, 14));
    // `/` in the method stays unescaped; object keys come out sorted.
    assert_eq!(
        quarm_json::to_string(&request).unwrap(),
        r#"{"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{"position":{"character":14,"line":3},"textDocument":{"uri":"file:///a.rs"}}}"#
    );

    let note = Request {
        jsonrpc: "2.0".to_owned(),
        id: NumberOrString::String("a".to_owned()),
        method: "exit".to_owned(),
        params: Value::Null,
    };
    assert_eq!(
        quarm_json::to_string(&note).unwrap(),
        r#"{"jsonrpc":"2.0","id":"a","method":"exit"}"#
    );
    assert_eq!(
        quarm_json::from_str::<Request>(r#"{"jsonrpc":"2.0","id":"a","method":"exit"}"#).unwrap(),
        note
    );

    // A typed value into `Value` and back, through the tagged enum.
    let op = ResourceOp::Rename {
        old_uri: "a".to_owned(),
        new_uri: "b".to_owned(),
    };
    let value = quarm_json::to_value(&op).unwrap();
    assert_eq!(
        value,
        json!({"kind": "rename", "oldUri": "a", "newUri": "b"})
    );
    assert_eq!(quarm_json::from_value::<ResourceOp>(value).unwrap(), op);
}
