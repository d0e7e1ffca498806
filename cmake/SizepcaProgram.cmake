# Installing a program of the suite: the executable in bin/, and its man page in share/man/man1/,
# made at build time by help2man from the program's --help and --version (cmake/man_page.cmake).
include(GNUInstallDirs)
find_program(HELP2MAN help2man REQUIRED)

# Makes and installs the page TITLE.1 of `target` run with `words` before --help; NAME, when not
# empty, is the text of its NAME line.
function(sizepca_man_page target title name)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man_page.cmake)
  set(page ${PROJECT_BINARY_DIR}/man/${title}.1)
  string(REPLACE ";" " " words "${ARGN}")
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> "-DWORDS=${words}"
            -DTITLE=${title} -DPAGE=${page} -DHELP2MAN=${HELP2MAN} -DNAME=${name} -P ${script}
    DEPENDS ${target} ${script}
    COMMENT "Making the man page ${title}.1"
    VERBATIM)
  add_custom_target(${title}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# sizepca_install_program(TARGET [NAME "text of the NAME line"])
# Without NAME, the man page's NAME line is the description line of the --help text.
function(sizepca_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "")
  sizepca_man_page(${target} ${target} "${arg_NAME}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# sizepca_command_page(COMMAND): the page sizepca-COMMAND.1 of `sizepca COMMAND`, made from its
# --help (with the options of the command's own commands, such as export's WHATs) and installed
# with the program's.
function(sizepca_command_page command)
  sizepca_man_page(sizepca sizepca-${command} "" ${command})
endfunction()
