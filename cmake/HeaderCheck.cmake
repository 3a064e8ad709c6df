# tessily_header_check()
# Target header_check (not part of `all`): every header of the project's
# folders compiled alone, twice in one source, so a header that leans on an
# include of the file that includes it first, or has no guard, fails here
# instead of hiding inside a batch. The sources are generated into the build
# tree (one per header) and compiled unoptimised without debug information:
# only the parse is wanted.
function(tessily_header_check)
  set(folders ${TESSILY_MODULES} tools)
  set(headers)
  foreach(f IN LISTS folders)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${f})
      file(GLOB_RECURSE h CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${f}/*.h)
      list(APPEND headers ${h})
    endif()
  endforeach()
  list(FILTER headers EXCLUDE REGEX "/fuzz_corpus/")
  list(SORT headers)

  set(dir ${PROJECT_BINARY_DIR}/header_check)
  set(srcs)
  foreach(h IN LISTS headers)
    string(REGEX REPLACE "\\.h$" ".cpp" src ${dir}/${h})
    tessily_write_batch(${src} "#include \"${h}\"\n#include \"${h}\"\n")
    list(APPEND srcs ${src})
  endforeach()

  tessily_all_targets(targets)
  set(libs)
  set(generators)
  set(definitions)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^tessily_")
      list(APPEND libs ${t})
    elseif(type STREQUAL "EXECUTABLE")
      # Programs' and test programs' headers read their program's definitions
      # (a source folder, another program's path).
      get_target_property(d ${t} COMPILE_DEFINITIONS)
      if(d)
        list(APPEND definitions ${d})
      endif()
    elseif(type STREQUAL "UTILITY" AND t MATCHES "_(fbs|proto)$")
      list(APPEND generators ${t})
    endif()
  endforeach()

  add_library(header_check OBJECT EXCLUDE_FROM_ALL ${srcs})
  # An object library links nothing: the libraries give only their usage
  # requirements (include folders, definitions, the system libraries' folders).
  target_link_libraries(header_check PRIVATE ${libs})
  list(REMOVE_DUPLICATES definitions)
  target_compile_definitions(header_check PRIVATE ${definitions})
  if(TARGET GTest::gtest)
    target_link_libraries(header_check PRIVATE GTest::gtest GTest::gmock)
  endif()
  target_compile_options(header_check PRIVATE -O0 -g0)
  # The schemas' generated headers must exist before a header that includes them is compiled.
  if(generators)
    add_dependencies(header_check ${generators})
  endif()
endfunction()
