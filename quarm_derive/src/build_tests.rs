//! Tests of the build script's pure parts, compiled into this crate's test
//! harness (cargo runs no tests of a build script).

#[path = "../build/flags.rs"]
#[allow(dead_code)]
mod flags;
#[path = "../build/plan.rs"]
#[allow(dead_code)]
mod plan;
#[path = "../build/unity.rs"]
#[allow(dead_code)]
mod unity;
#[path = "../build/words.rs"]
#[allow(dead_code)]
mod words;

use flags::Family;
use plan::{Level, Plan};
use unity::{partition, Group, Source};

/// The plan the build uses.
fn shipped_plan() -> Plan {
    Plan::parse(include_str!("../build/plan.txt")).expect("the build plan reads")
}

fn strings(words: &[&str]) -> Vec<String> {
    words.iter().map(|w| w.to_string()).collect()
}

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
        ("syntax/lex/lexer.cpp", 40),
        ("syntax/parse/parse.cpp", 35),
        ("bridge/wire.cpp", 10),
        ("base/vec.cpp", 5),
        ("de/map.cpp", 60),
        ("internals/attr.cpp", 40),
        ("lib.cpp", 20),
    ]);
    // Hot: 90 at full cost; cold: 120 at 70 percent, 84.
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
                "syntax/lex/lexer.cpp",
                "syntax/parse/parse.cpp",
            ],
        ),
        group(
            Level::Cold,
            &["de/map.cpp", "internals/attr.cpp", "lib.cpp"],
        ),
    ];
    let plan = shipped_plan();
    assert_eq!(unity::units(&plan, &all, 2), two);
    // One job still gets one unit per level (compiled one after the other).
    assert_eq!(unity::units(&plan, &all, 1), two);
    for count in 1..=6 {
        let groups = unity::units(&plan, &all, count);
        assert_eq!(groups.len(), count.max(2), "{count} units");
        let mut names: Vec<&String> = groups.iter().flat_map(|g| &g.sources).collect();
        names.sort();
        assert_eq!(names.len(), all.len(), "every source once");
        names.dedup();
        assert_eq!(names.len(), all.len(), "every source once");
        for g in &groups {
            assert!(
                g.sources.iter().all(|s| plan.level_of(s) == g.level),
                "{g:?}"
            );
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
    assert_eq!(unity::units(&plan, &cold_only, 1).len(), 1);
    assert!(unity::units(&plan, &cold_only, 2)
        .iter()
        .all(|g| g.level == Level::Cold));
}

#[test]
fn the_plan_says_what_ships_and_at_which_level() {
    let plan = shipped_plan();
    for (path, ships, level) in [
        ("syntax/lex/lexer.cpp", true, Level::Hot),
        ("syntax/lex/lexer.h", true, Level::Hot),
        ("syntax/parse/parse_type.cpp", true, Level::Hot),
        ("syntax/quote/quote.cpp", true, Level::Hot),
        ("syntax/ast.cpp", true, Level::Hot),
        // Printing syntax runs a few times per derive.
        ("syntax/print/print.cpp", true, Level::Cold),
        ("syntax/diagnostic.cpp", true, Level::Cold),
        ("bridge/wire.cpp", true, Level::Hot),
        ("bridge/quarm_engine.h", true, Level::Hot),
        ("base/vec.cpp", true, Level::Hot),
        ("vec.cpp", true, Level::Cold),
        ("de/map.cpp", true, Level::Cold),
        ("internals/check.cpp", true, Level::Cold),
        ("lib.cpp", true, Level::Cold),
        ("vec_extra.cpp", true, Level::Cold),
        // A folder is skipped at the top level only.
        ("syntax/lex/tools/kept.cpp", true, Level::Hot),
        ("tools.cpp", true, Level::Cold),
        ("lib_test.cpp", false, Level::Cold),
        ("syntax/lex/lexer_test.cpp", false, Level::Hot),
        ("tools/quarm_expand/main.cpp", false, Level::Cold),
        ("testing/golden.cpp", false, Level::Cold),
        ("fuzz/syntax_fuzz.cpp", false, Level::Cold),
        ("testdata/golden/x.h", false, Level::Cold),
        ("bridge/WIRE.md", false, Level::Hot),
        ("README.md", false, Level::Cold),
    ] {
        assert_eq!(plan.ships(path), ships, "{path}");
        assert_eq!(plan.level_of(path), level, "{path}");
    }
    assert_eq!(plan.hot.flag, "-O1");
    assert_eq!(plan.cold.flag, "-O0");
    assert_eq!(plan.required, ["-std=c++20", "-fPIC", "-fno-lto"]);
    assert!(plan.gcc_tuning.iter().all(|f| f.starts_with('-')));
}

#[test]
fn a_plan_line_that_does_not_fit_is_an_error_naming_it() {
    let good = "level hot -O1 100\nlevel cold -Og 75\nmax-units 4 # comment\n";
    assert_eq!(Plan::parse(good).unwrap().max_units, 4);
    for (bad, line) in [
        ("skip-dir a b", "line 4"),
        ("hot", "line 4"),
        ("level warm -O2 10", "line 4"),
        ("level hot -O1 lots", "line 4"),
        ("max-units many", "line 4"),
        ("frobnicate x", "line 4"),
    ] {
        let error = Plan::parse(&format!("{good}{bad}\n")).unwrap_err();
        assert!(error.contains(line) && error.contains(bad), "{error}");
    }
    assert!(Plan::parse("max-units 2\n").is_err(), "levels missing");
}

#[test]
fn a_level_in_the_user_flags_replaces_the_plan_level_and_its_tuning() {
    let tuning = strings(&["-fno-tree-ch", "--param=max-inline-insns-single=10"]);
    let required = strings(&["-std=c++20", "-fPIC"]);
    let cases: [(&[&str], Family, &[&str]); 7] = [
        (
            &[],
            Family::Gcc,
            &[
                "-O1",
                "-fno-tree-ch",
                "--param=max-inline-insns-single=10",
                "-std=c++20",
                "-fPIC",
            ],
        ),
        (
            &["-g"],
            Family::Gcc,
            &[
                "-O1",
                "-fno-tree-ch",
                "--param=max-inline-insns-single=10",
                "-g",
                "-std=c++20",
                "-fPIC",
            ],
        ),
        (&["-O2"], Family::Gcc, &["-O2", "-std=c++20", "-fPIC"]),
        (
            &["-g", "-O0"],
            Family::Gcc,
            &["-g", "-O0", "-std=c++20", "-fPIC"],
        ),
        (&["-Os"], Family::Gcc, &["-Os", "-std=c++20", "-fPIC"]),
        // Flags measured on GCC are never given to another compiler.
        (&[], Family::Clang, &["-O1", "-std=c++20", "-fPIC"]),
        (&["-O3"], Family::Other, &["-O3", "-std=c++20", "-fPIC"]),
    ];
    for (user, family, expected) in cases {
        let user = strings(user);
        let candidates = flags::tuning_candidates(family, &user, &tuning);
        let got = flags::unit_flags("-O1", &candidates, &user, &required);
        assert_eq!(got, expected, "{user:?} {family:?}");
    }
    for (flag, level) in [
        ("-O", true),
        ("-O0", true),
        ("-O3", true),
        ("-Og", true),
        ("-Oz", true),
        ("-Ofast", true),
        ("-Ox", false),
        ("-Wall", false),
        ("-fopenmp", false),
        ("-O2x", false),
    ] {
        assert_eq!(flags::is_opt_level(flag), level, "{flag}");
    }
}

#[test]
fn refused_flags_are_found_in_the_compiler_diagnostics() {
    let tried = strings(&[
        "-fno-tree-ch",
        "-fno-ipa-modref",
        "--param=max-inline-insns-single=10",
    ]);
    let cases: [(&str, &[&str]); 5] = [
        (
            "g++: error: unrecognized command-line option '-fno-ipa-modref'; did you mean '-fno-ipa-cp'?",
            &["-fno-ipa-modref"],
        ),
        (
            "g++: error: unrecognized command-line option \u{2018}-fno-tree-ch\u{2019}",
            &["-fno-tree-ch"],
        ),
        (
            "g++: error: unrecognized command-line option '--param=max-inline-insns-single=10'",
            &["--param=max-inline-insns-single=10"],
        ),
        (
            "cc1plus: error: invalid --param name 'max-inline-insns-single'",
            &["--param=max-inline-insns-single=10"],
        ),
        // A prefix of a flag is not the flag; nothing named means nothing found.
        ("error: unrecognized command-line option '-fno-tree'", &[]),
    ];
    for (diagnostics, named) in cases {
        assert_eq!(flags::named_in(diagnostics, &tried), named, "{diagnostics}");
    }
}

#[test]
fn the_probe_reads_the_compiler_family() {
    for (text, family, version) in [
        ("\nquarm-compiler gcc 12\n", Family::Gcc, "12"),
        ("quarm-compiler clang 14", Family::Clang, "14"),
        ("quarm-compiler other 0", Family::Other, "0"),
        ("garbage", Family::Other, "?"),
    ] {
        assert_eq!(
            flags::read_identity(text),
            (family, version.to_string()),
            "{text:?}"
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
fn collect_finds_shipped_sources_and_the_files_to_watch() {
    let engine = std::env::temp_dir().join(format!("quarm-collect-{}", std::process::id()));
    let files = [
        "lib.cpp",
        "lib.h",
        "lib_test.cpp",
        "README.md",
        "syntax/lexer.cpp",
        "syntax/deep/one.cpp",
        "syntax/tools/kept.cpp",
        "tools/gen.cpp",
        "testing/golden.cpp",
        "testing/golden.h",
        "testdata/golden/case.h",
        "fuzz/target.cpp",
    ];
    for file in files {
        let path = engine.join(file);
        std::fs::create_dir_all(path.parent().unwrap()).unwrap();
        std::fs::write(&path, "int f(); int g();").unwrap();
    }
    let found = unity::collect(&engine, &shipped_plan());
    std::fs::remove_dir_all(&engine).unwrap();
    let found = found.unwrap();
    let mut sources: Vec<(String, u64)> = found
        .sources
        .into_iter()
        .map(|s| (s.relative, s.cost))
        .collect();
    sources.sort();
    let expected = [
        "lib.cpp",
        "syntax/deep/one.cpp",
        "syntax/lexer.cpp",
        "syntax/tools/kept.cpp",
    ];
    assert_eq!(sources, expected.map(|name| (name.to_string(), 3)));
    // Watched: the shipped sources and headers, in name order; no test,
    // tool, fuzzer, test data or document.
    assert_eq!(
        found.files,
        [
            "lib.cpp",
            "lib.h",
            "syntax/deep/one.cpp",
            "syntax/lexer.cpp",
            "syntax/tools/kept.cpp"
        ]
    );
}
