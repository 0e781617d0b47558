# Library files and the library list: no windows, no Qt.
klq_core_library(library
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LibraryFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LibraryList.cpp
  DEPENDS klq_platform klq_editor)
