# Installing a program of the suite: the executable in bin/, and its man page in share/man/man1/,
# made at build time by help2man from the program's --help and --version.
include(GNUInstallDirs)
find_program(HELP2MAN help2man REQUIRED)

# sizepca_install_program(TARGET [NAME "text of the NAME line"])
# Without NAME, the man page's NAME line is the line that follows "Usage:" in the --help text.
function(sizepca_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man_page.cmake)
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPAGE=${page}
            -DHELP2MAN=${HELP2MAN} -DNAME=${arg_NAME} -P ${script}
    DEPENDS ${target} ${script}
    COMMENT "Making the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
