# Installation (cmake --install build --prefix PREFIX):
#   PREFIX/lib/klq-se/        the program folder: klq-se, klq and the data (SYNTAX, Languages, Library)
#   PREFIX/bin/klq-se, klq    links into it; each program finds its folder through the link
#   PREFIX/share/             the desktop entry, the program and file type icons and the MIME packages
set(KLQ_INSTALL_PROGRAM_DIR lib/klq-se)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${KLQ_INSTALL_PROGRAM_DIR})
set(KLQ_INSTALLED_PROGRAMS)
if(TARGET klq)
  install(TARGETS klq RUNTIME DESTINATION ${KLQ_INSTALL_PROGRAM_DIR})
  list(APPEND KLQ_INSTALLED_PROGRAMS klq)
endif()
if(TARGET klq-se)
  install(TARGETS klq-se RUNTIME DESTINATION ${KLQ_INSTALL_PROGRAM_DIR})
  list(APPEND KLQ_INSTALLED_PROGRAMS klq-se)
endif()

# Relative links, so an installed tree can be moved as a whole.
foreach(program IN LISTS KLQ_INSTALLED_PROGRAMS)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"../${KLQ_INSTALL_PROGRAM_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/${program} -> ../${KLQ_INSTALL_PROGRAM_DIR}/${program}\")")
endforeach()

# The desktop files name the installed starter, so they are written at install time,
# when the prefix is known.
if(TARGET klq-se AND TARGET klq-desktop-files)
  install(CODE "
    execute_process(COMMAND \"$<TARGET_FILE:klq-desktop-files>\"
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share\"
                            \"\${CMAKE_INSTALL_PREFIX}/bin/klq-se\"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"writing the desktop files failed\")
    endif()")
endif()
