# The three kinds of target. Each takes the .cpp files that match its SOURCES patterns (default: all
# below the current folder, main.cpp apart) and links only what its folder may include.

function(kavalon_sources result)
  set(patterns ${ARGN})
  if(NOT patterns)
    set(patterns *.cpp)
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  list(FILTER files EXCLUDE REGEX "main\\.cpp$")
  set(${result} ${files} PARENT_SCOPE)
endfunction()

# kavalon_library(name [SOURCES pattern...] [LINKS target...])
function(kavalon_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  kavalon_sources(files ${ARG_SOURCES})
  add_library(${name} STATIC ${files})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# kavalon_program(name MAIN file LINKS target... [PACKAGE folder FILE name])
# With PACKAGE the program is written to <build>/<folder>/KAVALON/<name>.
function(kavalon_program name)
  cmake_parse_arguments(ARG "" "MAIN;PACKAGE;FILE" "LINKS" ${ARGN})
  add_executable(${name} ${ARG_MAIN})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  if(ARG_PACKAGE)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_FILE}
                          RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${ARG_PACKAGE}/KAVALON)
  endif()
endfunction()

# kavalon_tests(name [SOURCES pattern...] LINKS target... [NEEDS target...])
# NEEDS names the programs and data files that the tests run or read. Tests are listed as <name>.<Suite>.<Case>.
function(kavalon_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;NEEDS" ${ARGN})
  kavalon_sources(files ${ARG_SOURCES})
  add_executable(${name} ${files})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest_main)
  # The tests' own code gains nothing from the optimiser and compiles several times faster without it.
  target_compile_options(${name} PRIVATE -O0)
  if(ARG_NEEDS)
    add_dependencies(${name} ${ARG_NEEDS})
  endif()
  gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES PROPERTIES TIMEOUT 180)
endfunction()
