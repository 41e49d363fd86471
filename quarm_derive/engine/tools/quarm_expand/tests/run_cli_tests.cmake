# End-to-end checks of quarm-expand: exit codes, FILE:LINE:COL diagnostics
# with the source line and caret, output of generated items.
# Run as: cmake -DQUARM_EXPAND=<binary> -DCASES=<this directory> -P run_cli_tests.cmake

set(failures 0)

function(run name expected_status)
  execute_process(COMMAND ${QUARM_EXPAND} ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  if(NOT status STREQUAL "${expected_status}")
    message(SEND_ERROR "${name}: exit status ${status}, expected ${expected_status}\n"
                       "stdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

function(expect name stream pattern)
  if(NOT "${${stream}}" MATCHES "${pattern}")
    message(SEND_ERROR "${name}: ${stream} does not match `${pattern}`:\n${${stream}}")
  endif()
endfunction()

function(expect_not name stream pattern)
  if("${${stream}}" MATCHES "${pattern}")
    message(SEND_ERROR "${name}: ${stream} unexpectedly matches `${pattern}`:\n${${stream}}")
  endif()
endfunction()

# --help: the usage line and one line per option, on stdout, status 0.
run(help 0 --help)
expect(help out "^usage: quarm-expand ")
foreach(option --derive --no-fmt --dump-model --check-round-trip --help)
  expect(help out "\n  [-a-z, ]*${option}[ A-Z]+[a-z]")
endforeach()

# A definition that does not parse: the parser's message at the right place,
# the line, and a caret under the offending token.
run(parse_error 1 --no-fmt ${CASES}/parse_error.rs)
expect(parse_error err "parse_error.rs:4:24: error: [^\n]+\n  \\|\n4 \\| struct Broken { a: i32 b: u8 }\n  \\|                        \\^\n")
expect_not(parse_error out "const")

# A union: the diagnostic spans the whole definition, from `union` on.
run(union 1 --no-fmt ${CASES}/union.rs)
expect(union err "union.rs:2:1: error: Quarm does not support derive for unions\n  \\|\n2 \\| union Bits {\n  \\| \\^\\^\\^\\^\\^\\^\\^\\^\\^\\^\\^\\^\n")

# A lexical error anywhere in the file.
run(unterminated 1 --no-fmt ${CASES}/unterminated.rs)
expect(unterminated err "unterminated.rs:5:17: error: ")

# Valid input: each named derive once, items printed, nothing on stderr.
run(valid 0 --no-fmt ${CASES}/valid.rs)
expect(valid out "#\\[derive\\(Serialize\\)\\] on Point")
expect(valid out "#\\[derive\\(Deserialize\\)\\] on Point")
expect(valid out "#\\[derive\\(Serialize\\)\\] on Kind")
expect_not(valid out "on Kind[^\n]*\n[^\n]*Deserialize\\)\\] on Kind")
expect_not(valid out "NotOurs")
expect(valid out "const _ *: *\\(\\) *= *\\{")
if(NOT err STREQUAL "")
  message(SEND_ERROR "valid: unexpected stderr:\n${err}")
endif()

# A definition written on one long line with many errors: each diagnostic
# shows a window of the line around its caret, so the output grows with the
# number of errors, not with errors times the length of the line.
set(long_line "#[derive(Serialize)] struct Long { ")
foreach(i RANGE 1 5000)
  string(APPEND long_line "#[quarm(foo)] f${i}: u8, ")
endforeach()
string(APPEND long_line "}\n")
set(long_line_file ${CMAKE_CURRENT_BINARY_DIR}/quarm_expand_long_line.rs)
file(WRITE ${long_line_file} "${long_line}")
run(long_line 1 --no-fmt ${long_line_file})
string(REGEX MATCHALL "error: unknown quarm field attribute `foo`" long_line_errors "${err}")
list(LENGTH long_line_errors long_line_count)
string(LENGTH "${err}" long_line_bytes)
if(NOT long_line_count EQUAL 5000 OR long_line_bytes GREATER 2000000)
  message(SEND_ERROR "long_line: ${long_line_count} errors in ${long_line_bytes} bytes of stderr, "
                     "expected 5000 errors in at most 2000000 bytes")
endif()
# The error at `foo` of f200: 40 characters before the caret, 100 shown.
string(REPEAT "." 40 forty_any)
string(REPEAT " " 40 forty_blanks)
expect(long_line err "quarm_expand_long_line.rs:1:4712: error: unknown quarm field attribute `foo`\n  \\|\n1 \\| \\.\\.\\.${forty_any}foo\\)\\] f200: u8, [^\n]*\\.\\.\\.\n  \\|    ${forty_blanks}\\^\\^\\^\n")
file(REMOVE ${long_line_file})

# A type deriving both traits: an attribute error that both derives report
# is printed once, as the compiler shows it; an error at the call site is
# printed once per derive, at each derive's name.
run(both_derives 1 --no-fmt ${CASES}/both_derives.rs)
string(REGEX MATCHALL "error: #\\[quarm\\(untagged\\)\\] can only be used on enums" both_untagged "${err}")
list(LENGTH both_untagged both_untagged_count)
if(NOT both_untagged_count EQUAL 1)
  message(SEND_ERROR "both_derives: the untagged error printed ${both_untagged_count} times:\n${err}")
endif()
expect(both_derives err "both_derives.rs:3:9: error: #\\[quarm\\(untagged\\)\\] can only be used on enums\n")
expect(both_derives err "both_derives.rs:9:10: error: #\\[quarm\\(default\\)\\] can only be used on structs that have fields\n")
expect(both_derives err "both_derives.rs:9:21: error: #\\[quarm\\(default\\)\\] can only be used on structs that have fields\n")

# --derive overrides the named derives.
run(derive_both 0 --no-fmt --derive both ${CASES}/valid.rs)
expect(derive_both out "#\\[derive\\(Deserialize\\)\\] on Kind")
run(derive_one 0 --no-fmt --derive deserialize ${CASES}/valid.rs)
expect_not(derive_one out "derive\\(Serialize\\)")

# The built-in sample expands cleanly.
run(sample 0 --no-fmt)
expect(sample out "on Point")

# The syntax layer's round trip through the command line: every definition
# of the corpus prints back to identical tokens.
file(GLOB corpus_files ${CASES}/../../../testdata/corpus/*.rs)
set(corpus_definitions 0)
foreach(corpus_file ${corpus_files})
  get_filename_component(corpus_name ${corpus_file} NAME)
  run(round_trip_${corpus_name} 0 --check-round-trip ${corpus_file})
  expect(round_trip_${corpus_name} out "${corpus_name}: [0-9]+ definitions print back to identical tokens")
  string(REGEX MATCH ": ([0-9]+) definitions" count "${out}")
  math(EXPR corpus_definitions "${corpus_definitions} + ${CMAKE_MATCH_1}")
endforeach()
run(round_trip_parse_error 1 --check-round-trip ${CASES}/parse_error.rs)
expect(round_trip_parse_error err "parse_error.rs: a definition does not parse: expected `,`")
# Inner attributes and inner doc comments before items, definitions inside
# inline modules (nested, with visibility and attributes): all six definitions
# are checked, as expansion finds them.
run(round_trip_inner_attributes 0 --check-round-trip ${CASES}/inner_attributes.rs)
expect(round_trip_inner_attributes out "inner_attributes.rs: 6 definitions print back to identical tokens")
run(expand_inner_attributes 1 --no-fmt ${CASES}/inner_attributes.rs)
foreach(derived "Serialize\\)\\] on Top" "Deserialize\\)\\] on InOuter" "Serialize\\)\\] on InTests")
  expect(expand_inner_attributes out "// #\\[derive\\(${derived}\n")
endforeach()
expect(expand_inner_attributes err "inner_attributes.rs:24:9: error: Quarm does not support derive for unions\n")
if(corpus_definitions LESS 200)
  message(SEND_ERROR "round trip: only ${corpus_definitions} corpus definitions were checked")
endif()

# Unusable arguments and unreadable files: status 2 with a clear message.
run(missing_file 2 ${CASES}/does_not_exist.rs)
expect(missing_file err "cannot read `[^`]*does_not_exist.rs`")
run(directory 2 ${CASES})
expect(directory err "cannot read")
run(bad_option 2 --frobnicate)
expect(bad_option err "unknown option `--frobnicate`")
run(bad_derive 2 --derive sometimes)
expect(bad_derive err "unknown derive `sometimes`")
run(two_files 2 ${CASES}/valid.rs ${CASES}/union.rs)
