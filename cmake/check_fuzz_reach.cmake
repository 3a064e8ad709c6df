# Runs a fuzz target once over its seeds and fails unless the coverage it
# reports includes every function of FUNCTIONS (qualified names, matched up to
# the argument or template list; the targets name functions of their own that
# only accepted input reaches) and code of the library it tests (some covered
# function in a file below LIBDIR): the seeds get past the verification, and
# the library's coverage reaches the fuzzer.
# Usage: cmake -DFUZZER=bin -DSEEDS="dir|dir" -DFUNCTIONS="A::f|g" -DLIBDIR=dir -DWORK=dir
#              -P check_fuzz_reach.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" SEEDS "${SEEDS}")
string(REPLACE "|" ";" FUNCTIONS "${FUNCTIONS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -runs=0 -print_coverage=1 -rss_limit_mb=2048 ${WORK} ${SEEDS}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed over its seeds:\n${err}")
endif()
# Semicolons and square brackets would break the lines up as a CMake list.
string(REPLACE ";" "," text "${out}${err}")
string(REPLACE "[" "(" text "${text}")
string(REPLACE "]" ")" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(covered)
set(library_code 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^COVERED_FUNC: hits: [0-9]+ edges: [0-9]+/[0-9]+ (.*) ([^ ]+):[0-9]+$")
    list(APPEND covered "${CMAKE_MATCH_1}")
    # Sources built through ccache with a base folder are named relative to
    # the build tree ("build/fuzz/../../lib/x.cpp"): compare normalised paths.
    cmake_path(SET file NORMALIZE "${CMAKE_MATCH_2}")
    string(FIND "${file}" "${LIBDIR}/" at)
    if(at EQUAL 0 AND NOT file MATCHES "_fuzz\\.cpp$")
      math(EXPR library_code "${library_code} + 1")
    endif()
  endif()
endforeach()
list(LENGTH covered n)
if(n EQUAL 0)
  message(FATAL_ERROR "${FUZZER} reported no covered function (no -print_coverage output?)")
endif()
set(missing)
foreach(f IN LISTS FUNCTIONS)
  set(found FALSE)
  foreach(name IN LISTS covered)
    string(FIND "${name}" "${f}(" a)
    string(FIND "${name}" "${f}<" b)
    if(a GREATER -1 OR b GREATER -1)
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the seeds of ${FUZZER} never reach: ${missing} (${n} functions covered)")
endif()
if(library_code EQUAL 0)
  message(FATAL_ERROR "${FUZZER} covers no function of its library below ${LIBDIR}: is it instrumented?")
endif()
message(STATUS "${FUZZER}: seeds reach ${FUNCTIONS}; ${library_code} functions of ${LIBDIR} covered")
