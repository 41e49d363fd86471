//! Web API models as a hosting-service models crate, a container engine's
//! API types and serverless event types write them: SCREAMING_SNAKE_CASE
//! states, open enums, newtype ids, timestamps through `with` modules,
//! conversions through `from`/`try_from`/`into`, borrowed event bodies,
//! standard library values and the error texts clients match on.

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::marker::PhantomData;
use std::net::{IpAddr, Ipv4Addr, Ipv6Addr, SocketAddr};
use std::rc::Rc;
use std::sync::Arc;
use std::time::{Duration, SystemTime, UNIX_EPOCH};

use quarm::{Deserialize, Serialize};
use quarm_json::json;

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
#[quarm(rename_all = "SCREAMING_SNAKE_CASE")]
enum MergeState {
    Clean,
    Dirty,
    HasHooks,
    #[quarm(other)]
    Unknown,
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
#[quarm(transparent)]
struct UserId(u64);

#[derive(Serialize, Deserialize, Debug, PartialEq, Default)]
#[quarm(transparent)]
struct Labels {
    inner: BTreeMap<String, String>,
}

/// Seconds since the epoch on the wire, `SystemTime` in memory.
mod epoch_seconds {
    use std::time::{Duration, SystemTime, UNIX_EPOCH};

    use quarm::{Deserialize, Deserializer, Serializer};

    pub fn serialize<S: Serializer>(time: &SystemTime, s: S) -> Result<S::Ok, S::Error> {
        let secs = time
            .duration_since(UNIX_EPOCH)
            .map_err(quarm::ser::Error::custom)?;
        s.serialize_u64(secs.as_secs())
    }

    pub fn deserialize<'de, D: Deserializer<'de>>(d: D) -> Result<SystemTime, D::Error> {
        Ok(UNIX_EPOCH + Duration::from_secs(u64::deserialize(d)?))
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct PullRequest {
    id: UserId,
    number: u32,
    title: String,
    #[quarm(rename = "mergeable_state")]
    state: MergeState,
    #[quarm(with = "epoch_seconds")]
    created_at: SystemTime,
    #[quarm(default)]
    labels: Labels,
    #[quarm(default, skip_serializing_if = "Option::is_none")]
    body: Option<String>,
}

/// A port given as a number or as `"8080/tcp"`, kept as a number.
#[derive(Serialize, Deserialize, Debug, PartialEq, Clone, Copy)]
#[quarm(try_from = "PortSpec", into = "u16")]
struct Port(u16);

#[derive(Deserialize)]
#[quarm(untagged)]
enum PortSpec {
    Number(u16),
    Text(String),
}

impl TryFrom<PortSpec> for Port {
    type Error = String;
    fn try_from(spec: PortSpec) -> Result<Self, String> {
        match spec {
            PortSpec::Number(n) => Ok(Port(n)),
            PortSpec::Text(text) => text
                .trim_end_matches("/tcp")
                .parse()
                .map(Port)
                .map_err(|_| format!("bad port {text:?}")),
        }
    }
}

impl From<Port> for u16 {
    fn from(port: Port) -> u16 {
        port.0
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
#[quarm(from = "String", into = "String")]
struct ImageRef {
    name: String,
    tag: String,
}

impl From<String> for ImageRef {
    fn from(text: String) -> Self {
        match text.split_once(':') {
            Some((name, tag)) => ImageRef {
                name: name.to_owned(),
                tag: tag.to_owned(),
            },
            None => ImageRef {
                name: text,
                tag: "latest".to_owned(),
            },
        }
    }
}

impl From<ImageRef> for String {
    fn from(image: ImageRef) -> String {
        format!("{}:{}", image.name, image.tag)
    }
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "PascalCase", deny_unknown_fields)]
struct ContainerConfig {
    image: ImageRef,
    exposed_ports: Vec<Port>,
    #[quarm(default)]
    env: Vec<String>,
    stop_timeout: Option<Duration>,
}

#[derive(Deserialize, Debug, PartialEq)]
#[quarm(rename_all = "camelCase")]
struct HttpEvent<'a> {
    #[quarm(borrow)]
    path: Cow<'a, str>,
    http_method: &'a str,
    #[quarm(borrow)]
    body: Option<Cow<'a, str>>,
    is_base64_encoded: bool,
    #[quarm(default)]
    headers: BTreeMap<&'a str, Cow<'a, str>>,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Endpoints {
    ip: IpAddr,
    listen: SocketAddr,
    timeout: Duration,
    marker: PhantomData<u8>,
    shared: Rc<str>,
    config: Arc<Vec<u8>>,
    boxed: Box<(u8, char)>,
    digest: [u8; 4],
    unit: (),
}

#[test]
fn pull_requests_with_open_states_and_epoch_times() {
    let text = r#"{"id":583231,"number":7,"title":"Fix \"quotes\" and \\ in C:\\path","mergeable_state":"HAS_HOOKS","created_at":1700000000,"labels":{"area":"json"}}"#;
    let pr: PullRequest = quarm_json::from_str(text).unwrap();
    assert_eq!(pr.id, UserId(583231));
    assert_eq!(pr.title, r#"Fix "quotes" and \ in C:\path"#);
    assert_eq!(pr.state, MergeState::HasHooks);
    assert_eq!(
        pr.created_at,
        UNIX_EPOCH + Duration::from_secs(1_700_000_000)
    );
    assert_eq!(pr.labels.inner["area"], "json");
    assert_eq!(quarm_json::to_string(&pr).unwrap(), text);

    let states: Vec<MergeState> =
        quarm_json::from_str(r#"["CLEAN","DIRTY","BLOCKED","clean"]"#).unwrap();
    assert_eq!(
        states,
        [
            MergeState::Clean,
            MergeState::Dirty,
            MergeState::Unknown,
            MergeState::Unknown
        ]
    );
    assert_eq!(
        quarm_json::to_string(&MergeState::HasHooks).unwrap(),
        r#""HAS_HOOKS""#
    );
    assert_eq!(quarm_json::to_value(UserId(3)).unwrap(), json!(3));
}

#[test]
fn container_configs_convert_through_from_and_try_from() {
    let text = r#"{"Image":"redis","ExposedPorts":[6379,"8080/tcp"],"StopTimeout":{"secs":10,"nanos":500}}"#;
    let config: ContainerConfig = quarm_json::from_str(text).unwrap();
    assert_eq!(
        config,
        ContainerConfig {
            image: ImageRef {
                name: "redis".to_owned(),
                tag: "latest".to_owned()
            },
            exposed_ports: vec![Port(6379), Port(8080)],
            env: vec![],
            stop_timeout: Some(Duration::new(10, 500)),
        }
    );
    assert_eq!(
        quarm_json::to_string(&config).unwrap(),
        r#"{"Image":"redis:latest","ExposedPorts":[6379,8080],"Env":[],"StopTimeout":{"secs":10,"nanos":500}}"#
    );

    // The texts and places a client matching on errors sees: data errors
    // name the path to the value.
    let cases: &[(&str, &str)] = &[
        (
            r#"{"Image":"a","ExposedPorts":["http"]}"#,
            "bad port \"http\" at line 1 column 36, at `ExposedPorts[0]`",
        ),
        (
            r#"{"Image":"a","ExposedPorts":[],"Cmd":["sh"]}"#,
            "unknown field `Cmd`, expected one of `Image`, `ExposedPorts`, `Env`, `StopTimeout` at line 1 column 37, at `Cmd`",
        ),
        (
            r#"{"Image":"a"}"#,
            "missing field `ExposedPorts` at line 1 column 13",
        ),
        (
            r#"{"Image":7,"ExposedPorts":[]}"#,
            "invalid type: integer `7`, expected a string at line 1 column 11, at `Image`",
        ),
        (
            r#"{"Image":"a","ExposedPorts":[],"StopTimeout":{"secs":1}}"#,
            "missing field `nanos` at line 1 column 55, at `StopTimeout`",
        ),
        (
            r#"{"Image":"a","ExposedPorts":[],"Env":["x",]}"#,
            "expected a value after `,`, found `]` (trailing comma) at line 1 column 43",
        ),
        (
            r#"{"Image":"a","ExposedPorts":[]} x"#,
            "expected end of input after the value, found `x` at line 1 column 33",
        ),
        (
            r#"{"Image":"a","ExposedPorts":[1"#,
            "expected `,` or `]` in an array, found end of input at line 1 column 30",
        ),
        (
            r#"{"Image":"a"#,
            "expected `\"` to end the string, found end of input at line 1 column 11",
        ),
        (
            "{\n  \"Image\": \"a\",\n  \"ExposedPorts\": []\n",
            "expected `,` or `}` in an object, found end of input at line 4 column 0",
        ),
        ("", "expected a value, found end of input at line 1 column 0"),
    ];
    for (text, message) in cases {
        let err = quarm_json::from_str::<ContainerConfig>(text).unwrap_err();
        assert_eq!(&err.to_string(), message, "{text}");
    }
}

#[test]
fn events_borrow_unescaped_text_and_own_escaped_text() {
    let text = r#"{"path":"/items/1","httpMethod":"GET","body":"{\"a\":1}","isBase64Encoded":false,"headers":{"accept":"*/*","x-note":"caf\u00e9"}}"#;
    let event: HttpEvent = quarm_json::from_str(text).unwrap();
    assert!(matches!(event.path, Cow::Borrowed("/items/1")));
    assert_eq!(event.http_method, "GET");
    assert!(matches!(event.body, Some(Cow::Owned(ref body)) if body == r#"{"a":1}"#));
    // A `Cow` inside a container is read owned, as it is conventionally.
    assert_eq!(event.headers["accept"], "*/*");
    assert_eq!(event.headers["x-note"], "café");

    let err = quarm_json::from_str::<HttpEvent>(
        r#"{"path":"/","httpMethod":"G\u0045T","isBase64Encoded":false}"#,
    )
    .unwrap_err();
    assert_eq!(
        err.to_string(),
        "invalid type: string \"GET\", expected a borrowed string at line 1 column 36, at `httpMethod`"
    );
    let null_body: HttpEvent = quarm_json::from_str(
        r#"{"path":"/","httpMethod":"GET","body":null,"isBase64Encoded":true}"#,
    )
    .unwrap();
    assert_eq!(null_body.body, None);
}

#[test]
fn standard_library_values_have_their_usual_forms() {
    let endpoints = Endpoints {
        ip: IpAddr::V6(Ipv6Addr::LOCALHOST),
        listen: SocketAddr::new(IpAddr::V4(Ipv4Addr::new(10, 0, 0, 1)), 8080),
        timeout: Duration::from_millis(1500),
        marker: PhantomData,
        shared: Rc::from("s"),
        config: Arc::new(vec![1, 2]),
        boxed: Box::new((7, 'x')),
        digest: [0xde, 0xad, 0xbe, 0xef],
        unit: (),
    };
    let text = r#"{"ip":"::1","listen":"10.0.0.1:8080","timeout":{"secs":1,"nanos":500000000},"marker":null,"shared":"s","config":[1,2],"boxed":[7,"x"],"digest":[222,173,190,239],"unit":null}"#;
    assert_eq!(quarm_json::to_string(&endpoints).unwrap(), text);
    assert_eq!(quarm_json::from_str::<Endpoints>(text).unwrap(), endpoints);

    let time = UNIX_EPOCH + Duration::new(1_700_000_000, 5);
    let text = r#"{"secs_since_epoch":1700000000,"nanos_since_epoch":5}"#;
    assert_eq!(quarm_json::to_string(&time).unwrap(), text);
    assert_eq!(quarm_json::from_str::<SystemTime>(text).unwrap(), time);

    let cases: &[&str] = &[r#""10.0.0.256""#, r#""::1:""#, r#""10.0.0.1""#];
    for text in cases {
        assert!(quarm_json::from_str::<SocketAddr>(text).is_err(), "{text}");
    }
    assert_eq!(
        quarm_json::from_str::<IpAddr>(r#""10.0.0.1""#).unwrap(),
        IpAddr::V4(Ipv4Addr::new(10, 0, 0, 1))
    );
    assert_eq!(
        quarm_json::from_str::<Duration>(r#"{"nanos":1000000001,"secs":1}"#).unwrap(),
        Duration::new(2, 1)
    );
    let err = quarm_json::from_str::<Duration>(r#"{"secs":1,"nanos":0,"x":0}"#).unwrap_err();
    assert_eq!(
        err.to_string(),
        "unknown field `x`, expected `secs` or `nanos` at line 1 column 24, at `x`"
    );
}
