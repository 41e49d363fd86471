//! Tests of the build script's pure parts, compiled into this crate's test
//! harness (cargo runs no tests of a build script).

#[path = "../build/unity.rs"]
#[allow(dead_code)]
mod unity;
#[path = "../build/words.rs"]
mod words;

use unity::{partition, plan, Group, Level, Source};

#[test]
fn words_split_like_a_shell() {
    let cases: [(&str, &[&str]); 9] = [
        ("g++", &["g++"]),
        ("  ccache   g++ ", &["ccache", "g++"]),
        (
            "env CCACHE_DIR=/tmp/c g++-12",
            &["env", "CCACHE_DIR=/tmp/c", "g++-12"],
        ),
        (
            "'/opt/my compilers/g++' -m64",
            &["/opt/my compilers/g++", "-m64"],
        ),
        (r#"-DNAME="a b" -DQ='"x"'"#, &["-DNAME=a b", r#"-DQ="x""#]),
        (r#"a\ b "c\"d" "e\f""#, &["a b", "c\"d", r"e\f"]),
        ("''", &[""]),
        ("", &[]),
        ("-O2\t-g\n-Wall", &["-O2", "-g", "-Wall"]),
    ];
    for (text, words) in cases {
        assert_eq!(words::split(text).unwrap(), words, "{text:?}");
    }
    for bad in ["'open", "\"open", "trailing\\"] {
        assert!(words::split(bad).is_err(), "{bad:?}");
    }
}

fn sources(sizes: &[(&str, u64)]) -> Vec<Source> {
    sizes
        .iter()
        .map(|&(relative, cost)| Source {
            relative: relative.to_string(),
            cost,
        })
        .collect()
}

#[test]
fn partition_balances_sizes_and_keeps_every_source_once() {
    let all = sources(&[
        ("a.cpp", 50),
        ("b.cpp", 40),
        ("c.cpp", 30),
        ("d.cpp", 20),
        ("e.cpp", 10),
    ]);
    let groups = partition(all.iter().collect(), 2);
    assert_eq!(
        groups,
        [vec!["a.cpp", "d.cpp", "e.cpp"], vec!["b.cpp", "c.cpp"]]
    );
    for count in 1..=7 {
        let groups = partition(all.iter().collect(), count);
        assert_eq!(groups.len(), count.min(all.len()));
        let mut names: Vec<&String> = groups.iter().flatten().collect();
        names.sort();
        assert_eq!(names, ["a.cpp", "b.cpp", "c.cpp", "d.cpp", "e.cpp"]);
        assert!(
            groups.iter().all(|g| g.windows(2).all(|w| w[0] < w[1])),
            "name order"
        );
    }
}

#[test]
fn plan_gives_each_level_its_own_units_in_proportion_to_cost() {
    let all = sources(&[
        ("syntax/lexer.cpp", 40),
        ("syntax/parse.cpp", 35),
        ("bridge/wire.cpp", 10),
        ("base/vec.cpp", 5),
        ("de/map.cpp", 60),
        ("internals/attr.cpp", 40),
        ("lib.cpp", 20),
    ]);
    // Hot: 90 at full cost; cold: 120 at three quarters, 90.
    let group = |level, names: &[&str]| Group {
        level,
        sources: names.iter().map(|n| n.to_string()).collect(),
    };
    let two = [
        group(
            Level::Hot,
            &[
                "base/vec.cpp",
                "bridge/wire.cpp",
                "syntax/lexer.cpp",
                "syntax/parse.cpp",
            ],
        ),
        group(
            Level::Cold,
            &["de/map.cpp", "internals/attr.cpp", "lib.cpp"],
        ),
    ];
    assert_eq!(plan(&all, 2), two);
    // One job still gets one unit per level (compiled one after the other).
    assert_eq!(plan(&all, 1), two);
    for count in 1..=6 {
        let groups = plan(&all, count);
        assert_eq!(groups.len(), count.max(2), "{count} units");
        let mut names: Vec<&String> = groups.iter().flat_map(|g| &g.sources).collect();
        names.sort();
        assert_eq!(names.len(), all.len(), "every source once");
        names.dedup();
        assert_eq!(names.len(), all.len(), "every source once");
        for g in &groups {
            assert!(g.sources.iter().all(|s| Level::of(s) == g.level), "{g:?}");
        }
        let hot_units = groups.iter().filter(|g| g.level == Level::Hot).count();
        assert_eq!(
            hot_units,
            count.max(2).div_ceil(2),
            "{count} units: an even split"
        );
    }
    // A level without sources gets no unit.
    let cold_only = sources(&[("de/a.cpp", 3), ("de/b.cpp", 3)]);
    assert_eq!(plan(&cold_only, 1).len(), 1);
    assert!(plan(&cold_only, 2).iter().all(|g| g.level == Level::Cold));
}

#[test]
fn levels_follow_the_path() {
    for (path, level) in [
        ("syntax/lexer.cpp", Level::Hot),
        ("bridge/wire.cpp", Level::Hot),
        ("base/vec.cpp", Level::Hot),
        ("de/map.cpp", Level::Cold),
        ("internals/check.cpp", Level::Cold),
        ("lib.cpp", Level::Cold),
        ("base_extra.cpp", Level::Cold),
    ] {
        assert_eq!(Level::of(path), level, "{path}");
        assert_eq!(
            level.flag(),
            if level == Level::Hot { "-O1" } else { "-Og" }
        );
    }
}

#[test]
fn cost_counts_parentheses_of_code_only() {
    let cases: [(&str, u64); 12] = [
        ("", 1),
        ("f(); if (a) g(b(c));", 5),
        // Data tables: braces and commas, no code.
        ("{1, 2, 3, 4, 5, 6, 7, 8, 9};", 1),
        ("// f(x)\nf(x); /* g(y)\n h(z) */ k();", 3),
        (r#"s("(("); t('(');"#, 3),
        (r#"u("\"(", ')'); v('\'');"#, 3),
        // A template's Rust code is a string to the compiler.
        (r#"T k{R"(fn f(a: (u8, u8)) -> ())"}; w();"#, 2),
        (r#"T k{R"d(x)" (y) )d"}; w();"#, 2),
        ("a(\"b(\", c(", 3),
        // Unterminated constructs end the count without reading past the text.
        ("f( // g(", 2),
        ("f( /* g(", 2),
        (r#"f( R"x( g( )y" h("#, 2),
    ];
    for (text, cost) in cases {
        assert_eq!(unity::cost_of(text.as_bytes()), cost, "{text:?}");
    }
}

#[test]
fn partition_is_independent_of_listing_order() {
    let forward = sources(&[("x/a.cpp", 7), ("x/b.cpp", 7), ("y.cpp", 3), ("z.cpp", 4)]);
    let mut backward = sources(&[("x/a.cpp", 7), ("x/b.cpp", 7), ("y.cpp", 3), ("z.cpp", 4)]);
    backward.reverse();
    for count in 1..=4 {
        assert_eq!(
            partition(forward.iter().collect(), count),
            partition(backward.iter().collect(), count)
        );
    }
}

#[test]
fn collect_finds_shipped_sources_with_include_paths() {
    let engine = std::env::temp_dir().join(format!("quarm-collect-{}", std::process::id()));
    let files = [
        "lib.cpp",
        "lib.h",
        "lib_test.cpp",
        "syntax/lexer.cpp",
        "syntax/deep/one.cpp",
        "syntax/tools/kept.cpp",
        "tools/gen.cpp",
        "testing/golden.cpp",
    ];
    for file in files {
        let path = engine.join(file);
        std::fs::create_dir_all(path.parent().unwrap()).unwrap();
        std::fs::write(&path, "int f(); int g();").unwrap();
    }
    let found = unity::collect(&engine, &["tools", "testing"]);
    std::fs::remove_dir_all(&engine).unwrap();
    let mut found: Vec<(String, u64)> = found
        .unwrap()
        .into_iter()
        .map(|s| (s.relative, s.cost))
        .collect();
    found.sort();
    let expected = [
        "lib.cpp",
        "syntax/deep/one.cpp",
        "syntax/lexer.cpp",
        "syntax/tools/kept.cpp",
    ];
    assert_eq!(found, expected.map(|name| (name.to_string(), 3)));
}
