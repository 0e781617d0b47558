# Installation (cmake --install build --prefix PREFIX):
#   PREFIX/lib/klq-se/        the program folder: klq-se, klq and the data (SYNTAX, Languages, Library)
#   PREFIX/bin/klq-se, klq    links into it; each program finds its folder through the link
#   PREFIX/share/             the desktop entry, the program and file type icons and the MIME packages
set(KLQ_INSTALL_PROGRAM_DIR lib/klq-se)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${KLQ_INSTALL_PROGRAM_DIR}
        PATTERN ".git*" EXCLUDE)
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

# What a Linux tool ships beside itself (sources in packaging/):
#   PREFIX/share/man/man1/klq.1.gz, klq-se.1.gz                  manual pages
#   PREFIX/share/bash-completion/completions/klq                completion of klq
#   PREFIX/share/metainfo/org.example.klq_se.metainfo.xml        AppStream metadata
#   PREFIX/share/doc/klq-se/copyright, changelog.gz               Debian's package documents
set(KLQ_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KLQ_PACKAGING_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
set(KLQ_METAINFO org.example.klq_se.metainfo.xml)
configure_file(${KLQ_PACKAGING_DIR}/${KLQ_METAINFO} ${KLQ_PACKAGING_BUILD_DIR}/${KLQ_METAINFO} @ONLY)
if(NOT DEFINED KLQ_PACKAGE_MAINTAINER)
  set(KLQ_PACKAGE_MAINTAINER "The KLQ Script Editor developers <klq-se@example.org>")
endif()
configure_file(${KLQ_PACKAGING_DIR}/changelog.in ${KLQ_PACKAGING_BUILD_DIR}/changelog @ONLY)

# Compressed without a name or time stamp, so that the same sources give the same files.
set(KLQ_GZIPPED)
foreach(source IN ITEMS klq.1 klq-se.1 changelog)
  if(source MATCHES "\\.1$")
    configure_file(${KLQ_PACKAGING_DIR}/${source}.in ${KLQ_PACKAGING_BUILD_DIR}/${source} @ONLY)
  endif()
  add_custom_command(OUTPUT ${KLQ_PACKAGING_BUILD_DIR}/${source}.gz
    COMMAND gzip -9n -c ${source} > ${source}.gz
    WORKING_DIRECTORY ${KLQ_PACKAGING_BUILD_DIR}
    DEPENDS ${KLQ_PACKAGING_BUILD_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND KLQ_GZIPPED ${KLQ_PACKAGING_BUILD_DIR}/${source}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${KLQ_GZIPPED})

install(FILES ${KLQ_PACKAGING_BUILD_DIR}/klq.1.gz ${KLQ_PACKAGING_BUILD_DIR}/klq-se.1.gz DESTINATION share/man/man1)
install(FILES ${KLQ_PACKAGING_DIR}/klq.bash-completion DESTINATION share/bash-completion/completions RENAME klq)
install(FILES ${KLQ_PACKAGING_BUILD_DIR}/${KLQ_METAINFO} DESTINATION share/metainfo)
install(FILES ${KLQ_PACKAGING_DIR}/copyright ${KLQ_PACKAGING_BUILD_DIR}/changelog.gz DESTINATION share/doc/klq-se)
