//! Package metadata as a build tool prints it: kebab-case manifests,
//! dependency kinds that may be `null`, feature maps, paths, target
//! kinds with an open set of values, NDJSON build messages read one
//! after the other, and documents read from files.

use std::collections::{BTreeMap, HashMap};
use std::io::Write as _;
use std::path::PathBuf;

use quarm::{Deserialize, Serialize};
use quarm_json::{Deserializer, Value};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "kebab-case")]
struct Package {
    name: String,
    version: String,
    #[quarm(default)]
    authors: Vec<String>,
    #[quarm(alias = "licence")]
    license: Option<String>,
    manifest_path: PathBuf,
    #[quarm(default)]
    features: BTreeMap<String, Vec<String>>,
    dependencies: Vec<Dependency>,
    targets: Vec<Target>,
    #[quarm(default)]
    rust_version: Option<String>,
    #[quarm(default, skip_serializing_if = "Value::is_null")]
    metadata: Value,
    #[quarm(skip)]
    cached_id: Option<u64>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "kebab-case")]
struct Dependency {
    name: String,
    req: String,
    kind: Option<DependencyKind>,
    #[quarm(default = "default_true")]
    uses_default_features: bool,
    #[quarm(skip_deserializing, default)]
    resolved: bool,
}

fn default_true() -> bool {
    true
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
#[quarm(rename_all = "lowercase")]
enum DependencyKind {
    Dev,
    Build,
    #[quarm(other)]
    Unknown,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "kebab-case")]
struct Target {
    kind: Vec<TargetKind>,
    name: String,
    src_path: PathBuf,
    #[quarm(default = "default_true")]
    doctest: bool,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Eq, Hash, PartialOrd, Ord, Clone)]
#[quarm(rename_all = "kebab-case")]
enum TargetKind {
    Lib,
    Bin,
    ProcMacro,
    CustomBuild,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(tag = "reason", rename_all = "kebab-case")]
enum Message {
    CompilerArtifact {
        package_id: String,
        #[quarm(default)]
        fresh: bool,
    },
    BuildScriptExecuted {
        package_id: String,
        env: Vec<(String, String)>,
    },
    BuildFinished {
        success: bool,
    },
}

const MANIFEST: &str = r#"{
  "name": "demo",
  "version": "0.1.0",
  "licence": "MIT",
  "manifest-path": "/src/demo/Cargo.toml",
  "features": {"default": ["std"], "std": []},
  "dependencies": [
    {"name": "quarm", "req": "^0.1", "kind": null},
    {"name": "cc", "req": "1", "kind": "build", "uses-default-features": false, "resolved": true},
    {"name": "fuzz", "req": "*", "kind": "fuzzing"}
  ],
  "targets": [
    {"kind": ["lib", "proc-macro"], "name": "demo", "src-path": "/src/demo/src/lib.rs"},
    {"kind": ["custom-build"], "name": "build-script-build", "src-path": "/src/demo/build.rs", "doctest": false}
  ],
  "metadata": {"docs": {"all-features": true}},
  "cached-id": 99
}"#;

fn expected_package() -> Package {
    Package {
        name: "demo".to_owned(),
        version: "0.1.0".to_owned(),
        authors: vec![],
        license: Some("MIT".to_owned()),
        manifest_path: PathBuf::from("/src/demo/Cargo.toml"),
        features: BTreeMap::from([
            ("default".to_owned(), vec!["std".to_owned()]),
            ("std".to_owned(), vec![]),
        ]),
        dependencies: vec![
            Dependency {
                name: "quarm".to_owned(),
                req: "^0.1".to_owned(),
                kind: None,
                uses_default_features: true,
                resolved: false,
            },
            Dependency {
                name: "cc".to_owned(),
                req: "1".to_owned(),
                kind: Some(DependencyKind::Build),
                uses_default_features: false,
                resolved: false,
            },
            Dependency {
                name: "fuzz".to_owned(),
                req: "*".to_owned(),
                kind: Some(DependencyKind::Unknown),
                uses_default_features: true,
                resolved: false,
            },
        ],
        targets: vec![
            Target {
                kind: vec![TargetKind::Lib, TargetKind::ProcMacro],
                name: "demo".to_owned(),
                src_path: PathBuf::from("/src/demo/src/lib.rs"),
                doctest: true,
            },
            Target {
                kind: vec![TargetKind::CustomBuild],
                name: "build-script-build".to_owned(),
                src_path: PathBuf::from("/src/demo/build.rs"),
                doctest: false,
            },
        ],
        rust_version: None,
        metadata: quarm_json::json!({"docs": {"all-features": true}}),
        cached_id: None,
    }
}

#[test]
fn manifest_reads_with_aliases_defaults_and_other() {
    let package: Package = quarm_json::from_str(MANIFEST).unwrap();
    assert_eq!(package, expected_package());
}

#[test]
fn manifest_writes_pretty_with_empty_containers() {
    let mut package = expected_package();
    package.dependencies.truncate(1);
    package.targets.truncate(1);
    let expected = r#"{
  "name": "demo",
  "version": "0.1.0",
  "authors": [],
  "license": "MIT",
  "manifest-path": "/src/demo/Cargo.toml",
  "features": {
    "default": [
      "std"
    ],
    "std": []
  },
  "dependencies": [
    {
      "name": "quarm",
      "req": "^0.1",
      "kind": null,
      "uses-default-features": true,
      "resolved": false
    }
  ],
  "targets": [
    {
      "kind": [
        "lib",
        "proc-macro"
      ],
      "name": "demo",
      "src-path": "/src/demo/src/lib.rs",
      "doctest": true
    }
  ],
  "rust-version": null,
  "metadata": {
    "docs": {
      "all-features": true
    }
  }
}"#;
    assert_eq!(quarm_json::to_string_pretty(&package).unwrap(), expected);
    let empty: BTreeMap<String, Vec<u8>> = BTreeMap::new();
    assert_eq!(quarm_json::to_string_pretty(&empty).unwrap(), "{}");
    assert_eq!(
        quarm_json::to_string_pretty(&Vec::<u8>::new()).unwrap(),
        "[]"
    );
    assert_eq!(
        quarm_json::to_string_pretty(&quarm_json::json!({"a": {}, "b": []})).unwrap(),
        "{\n  \"a\": {},\n  \"b\": []\n}"
    );
}

#[test]
fn maps_keyed_by_enums_and_numbers() {
    let by_kind: BTreeMap<TargetKind, u32> =
        BTreeMap::from([(TargetKind::Lib, 1), (TargetKind::ProcMacro, 2)]);
    let text = r#"{"lib":1,"proc-macro":2}"#;
    assert_eq!(quarm_json::to_string(&by_kind).unwrap(), text);
    assert_eq!(
        quarm_json::from_str::<BTreeMap<TargetKind, u32>>(text).unwrap(),
        by_kind
    );

    let by_line: HashMap<u32, String> = quarm_json::from_str(r#"{"10":"a","2":"b"}"#).unwrap();
    assert_eq!(by_line[&10], "a");
    let sorted: BTreeMap<i64, bool> = BTreeMap::from([(-1, true), (7, false)]);
    assert_eq!(
        quarm_json::to_string(&sorted).unwrap(),
        r#"{"-1":true,"7":false}"#
    );
    let flags: BTreeMap<bool, char> = BTreeMap::from([(false, 'n'), (true, 'y')]);
    let text = r#"{"false":"n","true":"y"}"#;
    assert_eq!(quarm_json::to_string(&flags).unwrap(), text);
    assert_eq!(
        quarm_json::from_str::<BTreeMap<bool, char>>(text).unwrap(),
        flags
    );
    let by_char: BTreeMap<char, u8> = quarm_json::from_str(r#"{"é":1,"\"":2}"#).unwrap();
    assert_eq!(by_char, BTreeMap::from([('é', 1), ('"', 2)]));
    assert_eq!(
        quarm_json::to_string(&by_char).unwrap(),
        r#"{"\"":2,"é":1}"#
    );
    let big: BTreeMap<u128, i128> = BTreeMap::from([(u128::MAX, i128::MIN)]);
    let text =
        r#"{"340282366920938463463374607431768211455":-170141183460469231731687303715884105728}"#;
    assert_eq!(quarm_json::to_string(&big).unwrap(), text);
    assert_eq!(
        quarm_json::from_str::<BTreeMap<u128, i128>>(text).unwrap(),
        big
    );

    // Keys that are not numbers of the key type are errors, not zeros.
    for text in [r#"{"x":1}"#, r#"{"300":1}"#, r#"{"-1":1}"#, r#"{"":1}"#] {
        assert!(
            quarm_json::from_str::<BTreeMap<u8, u8>>(text).is_err(),
            "{text}"
        );
    }
}

#[test]
fn build_messages_stream_line_by_line() {
    let log = concat!(
        r#"{"reason":"compiler-artifact","package_id":"a 0.1.0","fresh":true}"#,
        "\n",
        r#"{"reason":"build-script-executed","package_id":"b 1.0.0","env":[["K","V"],["OUT","/o"]]}"#,
        "\n\n",
        r#"{"reason":"build-finished","success":false}"#,
        "\n",
    );
    let messages: Vec<Message> = Deserializer::from_str(log)
        .into_iter::<Message>()
        .collect::<Result<_, _>>()
        .unwrap();
    assert_eq!(
        messages,
        vec![
            Message::CompilerArtifact {
                package_id: "a 0.1.0".to_owned(),
                fresh: true
            },
            Message::BuildScriptExecuted {
                package_id: "b 1.0.0".to_owned(),
                env: vec![
                    ("K".to_owned(), "V".to_owned()),
                    ("OUT".to_owned(), "/o".to_owned())
                ],
            },
            Message::BuildFinished { success: false },
        ]
    );

    // Concatenated values without separators, and the offset after each.
    let mut stream = Deserializer::from_str(r#"{"a":1}[2]"s"3 4"#).into_iter::<Value>();
    let mut seen = vec![];
    while let Some(value) = stream.next() {
        seen.push((value.unwrap(), stream.byte_offset()));
    }
    assert_eq!(
        seen,
        vec![
            (quarm_json::json!({"a": 1}), 7),
            (quarm_json::json!([2]), 10),
            (quarm_json::json!("s"), 13),
            (quarm_json::json!(3), 14),
            (quarm_json::json!(4), 16),
        ]
    );

    // A bad line stops the stream with its position.
    let mut stream =
        Deserializer::from_str("{\"reason\":\"build-finished\",\"success\":true}\n{\"reason\":")
            .into_iter::<Message>();
    assert!(stream.next().unwrap().is_ok());
    let err = stream.next().unwrap().unwrap_err();
    assert_eq!(
        err.to_string(),
        "expected a value, found end of input at line 2 column 10"
    );
    assert!(err.is_eof());
}

#[test]
fn manifest_from_a_file() {
    let dir = std::env::temp_dir().join(format!("quarm-real-world-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    let path = dir.join("manifest.json");
    std::fs::File::create(&path)
        .unwrap()
        .write_all(MANIFEST.as_bytes())
        .unwrap();
    let file = std::fs::File::open(&path).unwrap();
    let package: Package = quarm_json::from_reader(std::io::BufReader::new(file)).unwrap();
    assert_eq!(package, expected_package());

    // A build log on disk, read value by value through an unbuffered file.
    let log = dir.join("build.ndjson");
    std::fs::write(
        &log,
        "{\"reason\":\"compiler-artifact\",\"package_id\":\"a\"}\n{\"reason\":\"build-finished\",\"success\":true}\n",
    )
    .unwrap();
    let messages: Vec<Message> = Deserializer::from_reader(std::fs::File::open(&log).unwrap())
        .into_iter::<Message>()
        .collect::<Result<_, _>>()
        .unwrap();
    assert_eq!(
        messages,
        vec![
            Message::CompilerArtifact {
                package_id: "a".to_owned(),
                fresh: false
            },
            Message::BuildFinished { success: true },
        ]
    );

    std::fs::write(&path, "{\n  \"name\": \"demo\",\n  \"version\": 1\n}").unwrap();
    let err =
        quarm_json::from_reader::<_, Package>(std::fs::File::open(&path).unwrap()).unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid type: integer `1`, expected a string at line 3 column 15, at `version`"
    );
    assert_eq!((err.line(), err.column()), (3, 15));
    std::fs::remove_dir_all(&dir).unwrap();
}
