# Makes the man page PAGE of PROGRAM, or of its command WORDS (cmake -P), with HELP2MAN from the
# same text as --help. The page is named TITLE (the page of "sizepca import" is sizepca-import);
# its NAME line is NAME, or when that is empty the description line of the help: the line after
# "Usage:" (the programs), or the first line (sizepca and its commands), without a final full
# stop.
#
# help2man reads prose and option lists well but fills every other paragraph, so the help's
# "Example:" block goes into the page's EXAMPLES section line for line instead. A command's own
# commands (export's WHATs) add their options to its page under "sizepca export WHAT:", and their
# examples to its examples. The page of a program with commands names their pages under SEE ALSO,
# and each command's page names the program's.
cmake_minimum_required(VERSION 3.25)

# Runs PROGRAM with `words` and --help, into `out`.
function(help_of out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help ended with status ${status}")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

# Splits `text` at its "Example:" heading into what comes before and the example's lines.
function(split_example text before example)
  string(FIND "${text}" "\nExample:\n" at)
  if(at EQUAL -1)
    set(${before} "${text}" PARENT_SCOPE)
    set(${example} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  math(EXPR start "${at} + 10")
  string(SUBSTRING "${text}" ${start} -1 tail)
  set(${before} "${head}\n" PARENT_SCOPE)
  set(${example} "${tail}" PARENT_SCOPE)
endfunction()

# The names listed as commands in `text` outside its Positionals and Options: the lines that
# start with two blanks and a lower-case word, as CLI11 lists a command's own commands.
function(listed_commands text out)
  string(REGEX REPLACE "\n(Positionals|Options):\n(  [^\n]*\n)*" "\n" rest "${text}")
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*  " found "${rest}")
  set(names "")
  foreach(line IN LISTS found)
    string(STRIP "${line}" name)
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# `text` set line for line in the page: no filling, and nothing in it read as a request.
function(verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

if(NOT DEFINED TITLE OR TITLE STREQUAL "")
  get_filename_component(TITLE ${PROGRAM} NAME)
endif()
separate_arguments(WORDS)
help_of(help ${WORDS})
split_example("${help}" body example)
string(REGEX REPLACE "\n+$" "\n" example "${example}")

if(NAME STREQUAL "")
  if(help MATCHES "^Usage:")
    string(REGEX MATCH "Usage:[^\n]*\n([^\n]*)" line "${help}")
  else()
    string(REGEX MATCH "^([^\n]*)" line "${help}")
  endif()
  string(REGEX REPLACE "\\.$" "" NAME "${CMAKE_MATCH_1}")
endif()

set(see_also "")
if(WORDS)
  get_filename_component(program_name ${PROGRAM} NAME)
  string(REPLACE ";" " " heading "${program_name} ${WORDS}")
  listed_commands("${body}" parts)
  foreach(part IN LISTS parts)
    help_of(part_help ${WORDS} ${part})
    split_example("${part_help}" part_body part_example)
    string(REGEX MATCH "\nOptions:\n(  [^\n]*\n)*" options "${part_body}")
    string(REGEX REPLACE "\n  -h,--help[^\n]*\n(                [^\n]*\n)*" "\n" options
                         "${options}")
    string(REGEX REPLACE "^\nOptions:\n" "" options "${options}")
    string(APPEND body "\n${heading} ${part}:\n${options}")
    string(REGEX REPLACE "\n+$" "\n" part_example "${part_example}")
    string(FIND "${example}" "${part_example}" known)
    if(NOT part_example STREQUAL "" AND known EQUAL -1)
      string(APPEND example "\n${part_example}")
    endif()
  endforeach()
  set(see_also ".BR ${program_name} (1)\n")
else()
  string(REGEX MATCH "\nCommands:\n(  [^\n]*\n)*" commands "${body}")
  listed_commands("${commands}" parts)
  foreach(part IN LISTS parts)
    if(see_also)
      string(APPEND see_also ",\n")
    endif()
    string(APPEND see_also ".BR ${TITLE}\\-${part} (1)")
  endforeach()
  if(see_also)
    string(APPEND see_also "\n")
  endif()
endif()

# help2man runs a program by its name: a stand-in of that name gives it the texts made here.
get_filename_component(directory ${PAGE} DIRECTORY)
set(work ${directory}/${TITLE}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/help.txt "${body}")
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version ended with status ${status}")
endif()
# help2man takes the page's name from the first word of the version line.
string(REGEX REPLACE "^[^ ]+" "${TITLE}" version "${version}")
file(WRITE ${work}/version.txt "${version}")
file(WRITE ${work}/${TITLE}
     "#!/bin/sh\ncase \"$1\" in\n--version) exec cat '${work}/version.txt' ;;\n"
     "*) exec cat '${work}/help.txt' ;;\nesac\n")
file(CHMOD ${work}/${TITLE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(include "")
if(NOT example STREQUAL "")
  verbatim("${example}" lines)
  string(APPEND include "[EXAMPLES]\n${lines}")
endif()
if(see_also)
  string(APPEND include "[SEE ALSO]\n${see_also}")
endif()
file(WRITE ${work}/include.txt "${include}")
set(include_option "")
if(NOT include STREQUAL "")
  set(include_option --include=${work}/include.txt)
endif()

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 "--manual=User Commands" "--name=${NAME}"
          ${include_option} --output=${PAGE} ${work}/${TITLE}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not make ${PAGE}")
endif()
file(REMOVE_RECURSE ${work})
