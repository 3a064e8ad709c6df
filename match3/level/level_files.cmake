# Level files: the schema text for the JSON converter, and the sample levels
# of the packaged content (assets/levels/*.json), converted at build time to
# level files under <build>/assets/levels/ with the schema compiler.
find_package(tsl-ordered-map CONFIG REQUIRED)
target_link_libraries(tessily_match3_core PUBLIC tsl::ordered_map)

set(level_schema ${CMAKE_CURRENT_LIST_DIR}/level_data.fbs)
set(level_schema_inc ${PROJECT_BINARY_DIR}/gen/match3/level/level_data_schema.inc)
add_custom_command(
  OUTPUT ${level_schema_inc}
  COMMAND ${CMAKE_COMMAND} -DIN=${level_schema} -DOUT=${level_schema_inc} -P ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  DEPENDS ${level_schema} ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  COMMENT "embed level_data.fbs")
target_sources(tessily_match3_level PRIVATE ${level_schema_inc})

find_program(FLATC flatc REQUIRED)
# Only the level files: the level configuration beside them is not a level.
file(GLOB level_jsons CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/levels/level_*.json)
set(level_out ${PROJECT_BINARY_DIR}/assets/levels)
set(level_bins)
foreach(json IN LISTS level_jsons)
  get_filename_component(stem ${json} NAME_WE)
  set(bin ${level_out}/${stem}.bin)
  # The editor's conversion: -b with --raw-binary --force-defaults; flatc
  # fails the build on any error in the level. The text converted is kept
  # beside the file (moved there once the conversion is done), so a reader can
  # tell the file is of the very text it holds.
  set(pending ${level_out}/pending/${stem}.json)
  add_custom_command(
    OUTPUT ${bin} ${level_out}/${stem}.json
    COMMAND ${CMAKE_COMMAND} -E make_directory ${level_out}/pending
    COMMAND ${CMAKE_COMMAND} -E copy ${json} ${pending}
    COMMAND ${FLATC} -o ${level_out} -b ${level_schema} --raw-binary --force-defaults --no-warnings ${pending}
    COMMAND ${CMAKE_COMMAND} -E rename ${pending} ${level_out}/${stem}.json
    DEPENDS ${json} ${level_schema}
    COMMENT "level assets/levels/${stem}.bin")
  list(APPEND level_bins ${bin})
endforeach()
if(level_bins)
  add_custom_target(level_samples ALL DEPENDS ${level_bins})
endif()

# The tests read the built level files too.
foreach(t IN ITEMS match3_level_tests match3_game_tests)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE TESSILY_LEVEL_ASSETS_DIR="${level_out}")
    if(TARGET level_samples)
      add_dependencies(${t} level_samples)
    endif()
  endif()
endforeach()
