# Reports one fixture case from the result file that run_cases.py wrote:
#   cmake -DRESULT=<file> -P case_result.cmake
if(NOT EXISTS "${RESULT}")
  message(FATAL_ERROR "no result: the fixture run did not reach this case")
endif()
file(READ "${RESULT}" outcome)
message("${outcome}")
if(NOT outcome MATCHES "^(ok|skipped)")
  message(FATAL_ERROR "case failed")
endif()
