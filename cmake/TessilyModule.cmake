# tessily_module(<name> [THREADED] [DEPS targets...] [TEST_DEPS targets...] [SKIP_FUZZ files...])
#
# Builds every .cpp below the calling folder into the static library
# tessily_<name>, except *_test.cpp (into the test program <name>_tests,
# registered with CTest), *_fuzz.cpp (libFuzzer targets, TESSILY_FUZZ only)
# and *_bench.cpp (left to bench/). Every .fbs and .proto below the folder is
# compiled at build time (see tessily_flatbuffers / tessily_protobuf). Includes are rooted at the project top:
# #include "runtime/core/singleton.h".
#
# A layered folder builds one library per layer with tessily_library.
function(tessily_module name)
  cmake_parse_arguments(M "THREADED" "" "DEPS;TEST_DEPS;SKIP_FUZZ;EXCLUDE_DIRS" ${ARGN})
  set(threaded)
  if(M_THREADED)
    set(threaded THREADED)
  endif()
  set(excluded)
  foreach(d IN LISTS M_EXCLUDE_DIRS)
    list(APPEND excluded ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  tessily_library(tessily_${name} TESTS ${name}_tests DIRS ${CMAKE_CURRENT_SOURCE_DIR} ${threaded}
                  DEPS ${M_DEPS} TEST_DEPS ${M_TEST_DEPS} SKIP_FUZZ ${M_SKIP_FUZZ} EXCLUDE_DIRS ${excluded})
endfunction()

# tessily_library(<lib> TESTS <program> DIRS <folders...> [DEPS targets...]
#                 [TEST_DEPS targets...] [SKIP_TESTS files...] [EXTRA_TESTS files...]
#                 [SKIP_FUZZ files...]
#                 [EXCLUDE_DIRS folders...] [LINK_CHECK] [THREADED])
#
# The library is built from the sources below DIRS. Its test program links the
# library whole, so a call from it to a library it does not name fails to link;
# with LINK_CHECK the program is built even when the library has no tests.
# THREADED: the program's tests start threads (the thread pool, file reads and
# jobs, downloads, the socket clients, loopback servers, a logic worker ...).
# Its tests carry the label "threaded" and also run under ThreadSanitizer,
# whose tree builds only such programs (target threaded_tests).
function(tessily_library lib)
  cmake_parse_arguments(M "LINK_CHECK;THREADED" "TESTS" "DIRS;DEPS;TEST_DEPS;SKIP_TESTS;EXTRA_TESTS;SKIP_FUZZ;EXCLUDE_DIRS" ${ARGN})
  set(srcs)
  set(fbs)
  set(protos)
  foreach(d IN LISTS M_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp)
    file(GLOB_RECURSE f CONFIGURE_DEPENDS ${d}/*.fbs)
    file(GLOB_RECURSE p CONFIGURE_DEPENDS ${d}/*.proto)
    list(APPEND srcs ${s})
    list(APPEND fbs ${f})
    list(APPEND protos ${p})
  endforeach()
  # A folder below that is a library of its own (one that stands on a higher layer).
  foreach(x IN LISTS M_EXCLUDE_DIRS)
    foreach(v srcs fbs protos)
      list(FILTER ${v} EXCLUDE REGEX "^${x}/")
    endforeach()
  endforeach()
  set(tests ${srcs})
  set(fuzzers ${srcs})
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench)\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  list(FILTER fuzzers INCLUDE REGEX "_fuzz\\.cpp$")
  if(M_SKIP_TESTS)
    list(REMOVE_ITEM tests ${M_SKIP_TESTS})
  endif()
  list(APPEND tests ${M_EXTRA_TESTS})
  if(M_SKIP_FUZZ)
    list(REMOVE_ITEM fuzzers ${M_SKIP_FUZZ})
  endif()

  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/gen)
  target_link_libraries(${lib} PUBLIC ${M_DEPS} Threads::Threads)
  # The fuzzer steers by the coverage of the code it drives, so every library
  # of a tree with fuzz targets is instrumented (files the ignore list names excepted).
  if(TESSILY_FUZZ)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link
                           -fsanitize-coverage-ignorelist=${TESSILY_FUZZ_IGNORELIST})
    # Target fuzz_tests builds only what the fuzz runs need.
    set_property(GLOBAL APPEND PROPERTY TESSILY_FUZZ_PROGRAMS ${lib})
    add_test(NAME ${lib}_instrumented
             COMMAND ${CMAKE_COMMAND} -DARCHIVE=$<TARGET_FILE:${lib}> -DNM=${CMAKE_NM}
                     -DIGNORELIST=${TESSILY_FUZZ_IGNORELIST} -P ${TESSILY_CMAKE_DIR}/check_fuzz_instrumented.cmake)
  endif()

  # Every schema below the folders is compiled at build time.
  if(fbs)
    tessily_flatbuffers(${lib} ${fbs})
  endif()
  if(protos)
    tessily_protobuf(${lib} ${protos})
  endif()

  # A layer without tests of its own still gets its program: linking it is the
  # check that the layer calls nothing above it.
  if(TESSILY_TESTS AND NOT tests AND M_LINK_CHECK)
    set(tests ${PROJECT_SOURCE_DIR}/cmake/no_tests.cpp)
  endif()
  if(TESSILY_TESTS AND tests)
    set(name ${M_TESTS})
    # Test programs load templates strictly (cmake/strict_template_names.cpp).
    add_executable(${name} ${tests} ${PROJECT_SOURCE_DIR}/cmake/strict_template_names.cpp)
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" ${M_DEPS} ${M_TEST_DEPS}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    set(labels)
    if(M_THREADED)
      set_property(GLOBAL APPEND PROPERTY TESSILY_THREADED_PROGRAMS ${name})
      set(labels LABELS threaded)
    endif()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "TESSILY_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${labels})
    # Besides one process per test, the whole program runs in one process, in
    # order and shuffled with a fixed seed: no test may lean on another's state.
    if(NOT tests STREQUAL "${PROJECT_SOURCE_DIR}/cmake/no_tests.cpp")
      add_test(NAME ${name}.Whole COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      add_test(NAME ${name}.WholeShuffled COMMAND ${name} --gtest_brief=1 --gtest_shuffle --gtest_random_seed=20261226
               WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      # The longest runs of a tree: a high cost starts them first, so they
      # do not trail the rest of a parallel run.
      set_tests_properties(${name}.Whole ${name}.WholeShuffled PROPERTIES
                           ENVIRONMENT "TESSILY_SOURCE_DIR=${PROJECT_SOURCE_DIR}" COST 1000)
    endif()
  endif()

  if(TESSILY_FUZZ)
    foreach(f IN LISTS fuzzers)
      get_filename_component(fname ${f} NAME_WE)
      add_executable(${fname} ${f})
      target_compile_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fname} PRIVATE ${lib} GTest::gtest)
      set_property(GLOBAL APPEND PROPERTY TESSILY_FUZZ_PROGRAMS ${fname})
      # A short run: the corpus folders beside the target and at the top of the
      # module seed it when present. libFuzzer writes new inputs into its first
      # folder, so that one lives in the build tree and the checked-in seeds are
      # only read.
      get_filename_component(fdir ${f} DIRECTORY)
      set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz_work/${fname})
      file(MAKE_DIRECTORY ${work})
      set(seeds)
      foreach(corpus IN ITEMS ${fdir}/fuzz_corpus/${fname} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_corpus/${fname})
        if(EXISTS ${corpus} AND NOT corpus IN_LIST seeds)
          list(APPEND seeds ${corpus})
        endif()
      endforeach()
      add_test(NAME ${fname} COMMAND ${fname} -max_total_time=5 -rss_limit_mb=2048 ${work} ${seeds})
      tessily_fuzz_checks(${fname} ${f} ${lib} "${seeds}")
    endforeach()
  endif()
endfunction()

set(TESSILY_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TESSILY_FUZZ_IGNORELIST ${CMAKE_CURRENT_LIST_DIR}/fuzz_coverage_ignorelist.txt)

# tessily_fuzz_checks(<target> <source> <library> <seed folders>)
# A fuzz target names, on a line "// Seeds reach: A::f g" of its source,
# functions that only accepted input gets into (markers of its own); the test
# <target>_reaches runs the target once over its seeds and fails unless its
# coverage includes each, and code of the library it tests.
function(tessily_fuzz_checks fname src lib seeds)
  # Fuzz targets declared outside a module's own list (tools/) join the
  # fuzz tree's run too.
  set_property(GLOBAL APPEND PROPERTY TESSILY_FUZZ_PROGRAMS ${fname} ${lib})
  file(STRINGS ${src} reach REGEX "^// Seeds reach:")
  if(NOT reach)
    message(FATAL_ERROR "${src}: no \"// Seeds reach:\" line naming the functions its seeds must reach")
  endif()
  string(REGEX REPLACE "^// Seeds reach:[ ]*" "" reach "${reach}")
  separate_arguments(reach)
  if(NOT seeds)
    message(FATAL_ERROR "${src}: no seed folder (fuzz_corpus/${fname} beside it or at the top of its module)")
  endif()
  # Lists travel to the script joined with "|".
  string(REPLACE ";" "|" seed_arg "${seeds}")
  string(REPLACE ";" "|" reach_arg "${reach}")
  add_test(NAME ${fname}_reaches
           COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${fname}> "-DSEEDS=${seed_arg}" "-DFUNCTIONS=${reach_arg}"
                   -DLIBDIR=${CMAKE_CURRENT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/fuzz_reach/${fname}
                   -P ${TESSILY_CMAKE_DIR}/check_fuzz_reach.cmake)
endfunction()

# tessily_flatbuffers(<target> <fbs files...>)
# Compiles schemas with flatc at build time into gen/<folder of the schema>/,
# so a schema at data/blob/home_data_blob.fbs is included as
# "data/blob/home_data_blob_generated.h".
function(tessily_flatbuffers target)
  find_program(FLATC flatc REQUIRED)
  set(outs)
  foreach(fbs IN LISTS ARGN)
    get_filename_component(abs ${fbs} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    get_filename_component(reldir ${rel} DIRECTORY)
    get_filename_component(stem ${abs} NAME_WE)
    set(outdir ${PROJECT_BINARY_DIR}/gen/${reldir})
    set(out ${outdir}/${stem}_generated.h)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${FLATC} --cpp --scoped-enums --no-warnings -I ${PROJECT_SOURCE_DIR} -o ${outdir} ${abs}
      DEPENDS ${abs}
      COMMENT "flatc ${rel}")
    list(APPEND outs ${out})
  endforeach()
  add_custom_target(${target}_fbs DEPENDS ${outs})
  add_dependencies(${target} ${target}_fbs)
  target_sources(${target} PRIVATE ${outs})
  find_package(flatbuffers CONFIG QUIET)
  if(TARGET flatbuffers::flatbuffers)
    target_link_libraries(${target} PUBLIC flatbuffers::flatbuffers)
  elseif(TARGET flatbuffers::flatbuffers_shared)
    target_link_libraries(${target} PUBLIC flatbuffers::flatbuffers_shared)
  else()
    target_link_libraries(${target} PUBLIC flatbuffers)
  endif()
endfunction()

# tessily_protobuf(<target> <proto files...>)
# Compiles .proto files with protoc (CMake's protobuf_generate) at build time
# into gen/<folder of the proto>/. Each file is compiled from its own folder,
# so its descriptor carries its bare name ("core.proto"), as peers know it.
function(tessily_protobuf target)
  find_package(Protobuf REQUIRED)
  set(outs)
  foreach(proto IN LISTS ARGN)
    get_filename_component(abs ${proto} ABSOLUTE)
    get_filename_component(dir ${abs} DIRECTORY)
    file(RELATIVE_PATH reldir ${PROJECT_SOURCE_DIR} ${dir})
    set(outdir ${PROJECT_BINARY_DIR}/gen/${reldir})
    file(MAKE_DIRECTORY ${outdir})
    protobuf_generate(LANGUAGE cpp APPEND_PATH PROTOS ${abs} PROTOC_OUT_DIR ${outdir} OUT_VAR generated)
    # Generated sources keep file-local tables of the same names.
    set_source_files_properties(${generated} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    list(APPEND outs ${generated})
  endforeach()
  # protoc runs in a target of its own, as flatc does: a command of the library
  # itself would wait for every library below it to be archived, and every
  # library above for that, which cut a cold build's parallelism in two.
  add_custom_target(${target}_proto DEPENDS ${outs})
  add_dependencies(${target} ${target}_proto)
  target_sources(${target} PRIVATE ${outs})
  target_link_libraries(${target} PUBLIC protobuf::libprotobuf)
  # The packaged library lays its map fields out as a build without the race
  # detector does; everything that can include its headers reads them so.
  if(TESSILY_SANITIZE MATCHES "thread")
    target_compile_options(${target} PUBLIC
                           $<$<COMPILE_LANGUAGE:CXX>:-include${TESSILY_CMAKE_DIR}/protobuf_library_layout.h>)
  endif()
endfunction()

find_package(Threads REQUIRED)

# tessily_batch_all_targets()
# With TESSILY_UNITY, compiles each target's sources in batches of
# TESSILY_BATCH_SIZE. CMake's own unity files include their sources by
# absolute path, so a clone in another folder (every CI run) misses the
# compiler cache for every batch; these include them by a path relative to
# the batch file, the same in every clone of the same layout. A source with
# options of its own, marked SKIP_UNITY_BUILD_INCLUSION, or generated, is
# compiled alone.
# tessily_all_targets(<out>): every target of the project's folders.
function(tessily_all_targets out)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(t DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(sub DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${t})
    list(APPEND dirs ${sub})
  endwhile()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tessily_test_programs_compile_options(<options...>): compiles the test
# programs' own sources (every executable named *_tests) with the options
# after the tree's own, e.g. a lower optimisation than the libraries'.
function(tessily_test_programs_compile_options)
  tessily_all_targets(targets)
  foreach(tgt IN LISTS targets)
    get_target_property(type ${tgt} TYPE)
    if(type STREQUAL "EXECUTABLE" AND tgt MATCHES "_tests$")
      target_compile_options(${tgt} PRIVATE ${ARGN})
    endif()
  endforeach()
endfunction()

# tessily_test_programs_scratch_data_home(): every test program (every
# executable named *_tests) keeps its data root in a scratch folder of its
# own (cmake/scratch_data_home.cpp), never the user's.
function(tessily_test_programs_scratch_data_home)
  tessily_all_targets(targets)
  foreach(tgt IN LISTS targets)
    get_target_property(type ${tgt} TYPE)
    if(type STREQUAL "EXECUTABLE" AND tgt MATCHES "_tests$")
      target_sources(${tgt} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/scratch_data_home.cpp)
      # Compiled alone: the program's batches stay as they were.
      set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/scratch_data_home.cpp TARGET_DIRECTORY ${tgt}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(tessily_batch_all_targets)
  tessily_all_targets(targets)
  foreach(tgt IN LISTS targets)
    get_target_property(type ${tgt} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    get_target_property(srcdir ${tgt} SOURCE_DIR)
    get_target_property(bindir ${tgt} BINARY_DIR)
    get_target_property(srcs ${tgt} SOURCES)
    set(batchdir ${bindir}/batches)
    set(kept)
    set(batched)
    foreach(s IN LISTS srcs)
      if(s MATCHES "\\$<")
        list(APPEND kept ${s})
        continue()
      endif()
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${srcdir})
      set(alone OFF)
      if(NOT abs MATCHES "\\.(cpp|cc|cxx)$" OR NOT abs MATCHES "^${PROJECT_SOURCE_DIR}/" OR abs MATCHES "^${PROJECT_BINARY_DIR}/")
        set(alone ON)
      else()
        foreach(p SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
          get_source_file_property(v ${abs} TARGET_DIRECTORY ${tgt} ${p})
          if(v AND NOT v STREQUAL "NOTFOUND")
            set(alone ON)
          endif()
        endforeach()
      endif()
      if(alone)
        list(APPEND kept ${s})
      else()
        list(APPEND batched ${abs})
      endif()
    endforeach()
    list(LENGTH batched n)
    if(n LESS 2)
      continue()
    endif()
    set(files)
    set(i 0)
    set(index 0)
    set(content "")
    foreach(abs IN LISTS batched)
      file(RELATIVE_PATH rel ${batchdir} ${abs})
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR i "${i} + 1")
      if(i EQUAL TESSILY_BATCH_SIZE)
        tessily_write_batch(${batchdir}/${tgt}_${index}.cpp "${content}")
        list(APPEND files ${batchdir}/${tgt}_${index}.cpp)
        math(EXPR index "${index} + 1")
        set(i 0)
        set(content "")
      endif()
    endforeach()
    if(i GREATER 0)
      tessily_write_batch(${batchdir}/${tgt}_${index}.cpp "${content}")
      list(APPEND files ${batchdir}/${tgt}_${index}.cpp)
    endif()
    set_property(TARGET ${tgt} PROPERTY SOURCES ${kept} ${files})
  endforeach()
endfunction()

# A batch file is rewritten only when its list changes, so a new configure
# does not recompile every batch.
function(tessily_write_batch path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()
