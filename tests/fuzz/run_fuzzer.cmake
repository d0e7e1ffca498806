# Runs one fuzzer a fixed number of times from its corpus in the repository. New inputs it finds
# go to a scratch folder, never into the corpus; a crash or a failed check fails the test.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -artifact_prefix=${SCRATCH}/
          ${SCRATCH} ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept in ${SCRATCH}")
endif()
