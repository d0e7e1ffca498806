# Makes the man page PAGE of PROGRAM with HELP2MAN (cmake -P); its NAME line is NAME, or when
# that is empty the line after "Usage:" in the program's --help, without its final full stop.
if(NAME STREQUAL "")
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help ended with status ${status}")
  endif()
  string(REGEX MATCH "Usage:[^\n]*\n([^\n]*)" usage "${help}")
  string(REGEX REPLACE "\\.$" "" NAME "${CMAKE_MATCH_1}")
endif()
get_filename_component(directory ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 "--manual=User Commands"
          "--name=${NAME}" --output=${PAGE} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not make ${PAGE}")
endif()
