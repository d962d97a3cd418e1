# One fuzz run as CTest starts it: the fuzzer FUZZER for SECONDS, from the inputs it found
# before (FOUND, where it also keeps the new ones) and its seed corpus (SEEDS, only read).
# Fails when the fuzzer fails, and when it did not read the seeds.
file(MAKE_DIRECTORY "${FOUND}")
execute_process(COMMAND "${FUZZER}" -max_total_time=${SECONDS} -rss_limit_mb=2048 "${FOUND}" "${SEEDS}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzzer ended with ${status}")
endif()
string(FIND "${output}" " files found in ${SEEDS}" seeds_read)
if(seeds_read EQUAL -1 OR output MATCHES "INFO: +0 files found in ${SEEDS}")
  message(FATAL_ERROR "the fuzzer did not start from its seed corpus in ${SEEDS}")
endif()
