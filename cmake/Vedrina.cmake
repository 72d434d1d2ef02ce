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

# vedrina_test(NAME SOURCES ... LINKS ... [BOTH_ENGINES] [WIDGETS])
# One test executable of an area. BOTH_ENGINES registers it twice with CTest:
# once on a fresh SQLite file, once on the PostgreSQL server that VEDRINA_TEST_PG names.
function(vedrina_test name)
  cmake_parse_arguments(ARG "BOTH_ENGINES;WIDGETS" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_support Qt6::Test)
  if(ARG_WIDGETS)
    target_precompile_headers(${name} PRIVATE ${VEDRINA_PCH_QT_WIDGETS} <QtTest>)
  else()
    target_precompile_headers(${name} PRIVATE ${VEDRINA_PCH_QT} <QtTest>)
  endif()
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
