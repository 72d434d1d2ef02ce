# Helpers shared by every library, the executable, the tests and the benchmarks.

set(VEDRINA_PCH_QT <QtCore> <QtSql>)
set(VEDRINA_PCH_QT_WIDGETS <QtCore> <QtWidgets>)

# vedrina_library(NAME SOURCES ... LINKS ... [WIDGETS | CORE_ONLY])
# A library of one layer. Only ui libraries and the shell may link Qt Widgets.
function(vedrina_library name)
  cmake_parse_arguments(ARG "WIDGETS;CORE_ONLY" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(ARG_CORE_ONLY)
    target_precompile_headers(${name} PRIVATE <QtCore>)
  elseif(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${VEDRINA_PCH_QT_WIDGETS})
  else()
    target_precompile_headers(${name} PRIVATE ${VEDRINA_PCH_QT})
  endif()
endfunction()

# The tests of one folder share one precompiled header of the Qt modules they use: one
# header per folder rather than per test keeps the build small and quick. It is made by
# a small library of its own in that folder, so that its definitions (Qt's test-case
# folders among them) are the tests' own.
macro(_vedrina_tests_pch_of_folder)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "pch_${_folder}" _vedrina_tests_pch)
  if(NOT TARGET ${_vedrina_tests_pch})
    add_library(${_vedrina_tests_pch} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    # The shell's tests bring Qt Network, whose name the test header looks for: every
    # test sees it, so that one header serves them all.
    target_link_libraries(${_vedrina_tests_pch} PRIVATE test_support Qt6::Test Qt6::Widgets Qt6::Sql Qt6::Network)
    target_precompile_headers(${_vedrina_tests_pch} PRIVATE ${VEDRINA_PCH_QT} <QtWidgets> <QtTest>)
  endif()
endmacro()

# vedrina_test(NAME SOURCES ... LINKS ... [BOTH_ENGINES] [WIDGETS])
# One test executable of an area. BOTH_ENGINES registers it twice with CTest:
# once on a fresh SQLite file, once on the PostgreSQL server that VEDRINA_TEST_PG names.
function(vedrina_test name)
  cmake_parse_arguments(ARG "BOTH_ENGINES;WIDGETS" "" "SOURCES;LINKS" ${ARGN}) # WIDGETS: every test header has them
  add_executable(${name} ${ARG_SOURCES})
  _vedrina_tests_pch_of_folder()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_support Qt6::Test Qt6::Network)
  target_precompile_headers(${name} REUSE_FROM ${_vedrina_tests_pch})
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
  if(ARG_BOTH_ENGINES)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${env};VEDRINA_TEST_ENGINE=sqlite")
    add_test(NAME ${name}_postgresql COMMAND ${name})
    set_tests_properties(${name}_postgresql PROPERTIES
      ENVIRONMENT "${env};VEDRINA_TEST_ENGINE=postgresql"
      SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};VEDRINA_TEST_ENGINE=sqlite")
  endif()
endfunction()
