# tessily_module(<name> [DEPS targets...] [TEST_DEPS targets...])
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
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  tessily_library(tessily_${name} TESTS ${name}_tests DIRS ${CMAKE_CURRENT_SOURCE_DIR}
                  DEPS ${M_DEPS} TEST_DEPS ${M_TEST_DEPS})
endfunction()

# tessily_library(<lib> TESTS <program> DIRS <folders...> [DEPS targets...]
#                 [TEST_DEPS targets...] [SKIP_TESTS files...] [EXTRA_TESTS files...]
#                 [LINK_CHECK])
#
# The library is built from the sources below DIRS. Its test program links the
# library whole, so a call from it to a library it does not name fails to link;
# with LINK_CHECK the program is built even when the library has no tests.
function(tessily_library lib)
  cmake_parse_arguments(M "LINK_CHECK" "TESTS" "DIRS;DEPS;TEST_DEPS;SKIP_TESTS;EXTRA_TESTS" ${ARGN})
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
  set(tests ${srcs})
  set(fuzzers ${srcs})
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench)\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  list(FILTER fuzzers INCLUDE REGEX "_fuzz\\.cpp$")
  if(M_SKIP_TESTS)
    list(REMOVE_ITEM tests ${M_SKIP_TESTS})
  endif()
  list(APPEND tests ${M_EXTRA_TESTS})

  add_library(${lib} STATIC ${srcs})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/gen)
  target_link_libraries(${lib} PUBLIC ${M_DEPS} Threads::Threads)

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
    add_executable(${name} ${tests})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" ${M_DEPS} ${M_TEST_DEPS}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "TESSILY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    # Besides one process per test, the whole program runs in one process, in
    # order and shuffled with a fixed seed: no test may lean on another's state.
    if(NOT tests STREQUAL "${PROJECT_SOURCE_DIR}/cmake/no_tests.cpp")
      add_test(NAME ${name}.Whole COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      add_test(NAME ${name}.WholeShuffled COMMAND ${name} --gtest_brief=1 --gtest_shuffle --gtest_random_seed=20261226
               WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(${name}.Whole ${name}.WholeShuffled PROPERTIES
                           ENVIRONMENT "TESSILY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endif()
  endif()

  if(TESSILY_FUZZ)
    foreach(f IN LISTS fuzzers)
      get_filename_component(fname ${f} NAME_WE)
      add_executable(${fname} ${f})
      target_compile_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fname} PRIVATE ${lib})
      # A short run: the corpus folder beside the target seeds it when present.
      # libFuzzer writes new inputs into its first folder, so that one lives in
      # the build tree and the checked-in seeds are only read.
      get_filename_component(fdir ${f} DIRECTORY)
      set(corpus ${fdir}/fuzz_corpus/${fname})
      set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz_work/${fname})
      file(MAKE_DIRECTORY ${work})
      set(seed_args ${work})
      if(EXISTS ${corpus})
        list(APPEND seed_args ${corpus})
      endif()
      add_test(NAME ${fname} COMMAND ${fname} -max_total_time=5 -rss_limit_mb=2048 ${seed_args})
    endforeach()
  endif()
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
# Compiles .proto files with protoc at build time into gen/<folder of the proto>/.
function(tessily_protobuf target)
  find_package(Protobuf REQUIRED)
  set(outs)
  foreach(proto IN LISTS ARGN)
    get_filename_component(abs ${proto} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    get_filename_component(reldir ${rel} DIRECTORY)
    get_filename_component(stem ${abs} NAME_WE)
    set(out_h ${PROJECT_BINARY_DIR}/gen/${reldir}/${stem}.pb.h)
    set(out_cc ${PROJECT_BINARY_DIR}/gen/${reldir}/${stem}.pb.cc)
    add_custom_command(
      OUTPUT ${out_h} ${out_cc}
      COMMAND ${Protobuf_PROTOC_EXECUTABLE} --cpp_out=${PROJECT_BINARY_DIR}/gen -I ${PROJECT_SOURCE_DIR} ${abs}
      DEPENDS ${abs}
      COMMENT "protoc ${rel}")
    list(APPEND outs ${out_h} ${out_cc})
  endforeach()
  target_sources(${target} PRIVATE ${outs})
  target_link_libraries(${target} PUBLIC protobuf::libprotobuf)
endfunction()

find_package(Threads REQUIRED)
