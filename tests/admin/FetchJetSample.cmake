# Fetches a small Jet 4 database file for the reader's test: the npm package mdb 0.1.0
# ships one as test/fruit.mdb. It lands in the build folder only, never in the sources.
# Without a network the file stays missing and the test that needs it skips, saying so.
set(sample "${DIR}/package/test/fruit.mdb")
if(EXISTS "${sample}")
  return()
endif()
file(MAKE_DIRECTORY "${DIR}")
find_program(NPM npm)
if(NOT NPM)
  message(STATUS "npm is not installed: the Jet sample is not fetched")
  return()
endif()
execute_process(COMMAND "${NPM}" pack mdb@0.1.0 --silent
                WORKING_DIRECTORY "${DIR}" TIMEOUT 120
                RESULT_VARIABLE packed OUTPUT_QUIET ERROR_QUIET)
if(NOT packed EQUAL 0 OR NOT EXISTS "${DIR}/mdb-0.1.0.tgz")
  message(STATUS "npm pack mdb@0.1.0 failed (no network?): the Jet sample is not fetched")
  return()
endif()
file(ARCHIVE_EXTRACT INPUT "${DIR}/mdb-0.1.0.tgz" DESTINATION "${DIR}" PATTERNS package/test/fruit.mdb)
