# cmake -DBUILD=DIR -P every-test-labelled.cmake: fails when a test of the build in DIR
# carries none of the labels unit, pty and realtime, so that `ctest -L unit` would pass it by.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N -LE "^(unit|pty|realtime)$" WORKING_DIRECTORY ${BUILD}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest -N failed in ${BUILD}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" unlabelled "${listing}")
if(unlabelled)
    list(JOIN unlabelled "\n  " names)
    message(FATAL_ERROR "Tests without the label unit, pty or realtime:\n  ${names}")
endif()
