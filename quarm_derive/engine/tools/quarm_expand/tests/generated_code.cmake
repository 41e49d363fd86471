# The runtime's tests of generated code (quarm/tests/generated_*.rs) hold
# the expander's output for small definitions, so that they test the
# runtime against exactly what the derives emit. Each such block reads
#
#   // ---- quarm-expand of:
#   // #[derive(Serialize)]
#   // struct P { a: i32 }
#   // ---- output:
#   <quarm-expand's output for that input, formatted by rustfmt>
#   // ---- end of output
#
# This script expands each input again and fails when a block differs;
# with QUARM_UPDATE_GENERATED=1 it rewrites the blocks instead.
# Run as: cmake -DQUARM_EXPAND=<binary> -DFILES=<dir> -DWORK=<dir> -P generated_code.cmake

cmake_minimum_required(VERSION 3.25)

find_program(RUSTFMT rustfmt)
if(NOT RUSTFMT)
  message(FATAL_ERROR "rustfmt is not on PATH: the blocks are stored as rustfmt formats them")
endif()

set(input_marker "// ---- quarm-expand of:\n")
set(output_marker "// ---- output:\n")
set(end_marker "// ---- end of output\n")
set(update "$ENV{QUARM_UPDATE_GENERATED}")
set(failures 0)
set(blocks 0)

file(GLOB files ${FILES}/generated_*.rs)
file(MAKE_DIRECTORY ${WORK})
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  file(READ ${file} rest)
  set(rewritten "")
  while(TRUE)
    string(FIND "${rest}" "${input_marker}" start)
    if(start EQUAL -1)
      break()
    endif()
    string(FIND "${rest}" "${output_marker}" middle)
    string(FIND "${rest}" "${end_marker}" end)
    if(middle LESS start OR end LESS middle)
      message(SEND_ERROR "${name}: a block without its output or end marker")
      math(EXPR failures "${failures} + 1")
      break()
    endif()
    string(LENGTH "${input_marker}" input_marker_length)
    string(LENGTH "${output_marker}" output_marker_length)
    string(LENGTH "${end_marker}" end_marker_length)
    math(EXPR input_start "${start} + ${input_marker_length}")
    math(EXPR input_length "${middle} - ${input_start}")
    math(EXPR output_start "${middle} + ${output_marker_length}")
    math(EXPR output_length "${end} - ${output_start}")
    string(SUBSTRING "${rest}" 0 ${output_start} before)
    string(SUBSTRING "${rest}" ${input_start} ${input_length} input)
    string(SUBSTRING "${rest}" ${output_start} ${output_length} stored)
    math(EXPR after "${end} + ${end_marker_length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)

    string(REGEX REPLACE "(^|\n)// ?" "\\1" source "${input}")
    math(EXPR blocks "${blocks} + 1")
    set(input_file ${WORK}/${name}.${blocks}.rs)
    file(WRITE ${input_file} "${source}")
    execute_process(COMMAND ${QUARM_EXPAND} ${input_file} RESULT_VARIABLE status
                    OUTPUT_VARIABLE expanded ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${name}: quarm-expand failed on\n${source}\n${errors}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT expanded STREQUAL stored)
      if(update)
        message(STATUS "${name}: block ${blocks} rewritten")
      else()
        file(WRITE ${input_file}.expected "${expanded}")
        file(WRITE ${input_file}.stored "${stored}")
        message(SEND_ERROR "${name}: the stored output of\n${source}no longer matches the "
                           "expander's (diff ${input_file}.stored ${input_file}.expected); "
                           "QUARM_UPDATE_GENERATED=1 rewrites it")
        math(EXPR failures "${failures} + 1")
      endif()
    endif()
    string(APPEND rewritten "${before}${expanded}${end_marker}")
  endwhile()
  if(update)
    file(WRITE ${file} "${rewritten}${rest}")
  endif()
endforeach()

if(blocks EQUAL 0)
  message(FATAL_ERROR "no quarm-expand blocks found in ${FILES}/generated_*.rs")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${blocks} blocks differ from the expander's output")
endif()
message(STATUS "${blocks} blocks match the expander's output")
