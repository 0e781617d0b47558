klq_core_library(print
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PrintText.cpp
  DEPENDS klq_editor klq_platform)
