klq_core_library(editor
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CodePage.cpp
  DEPENDS klq_platform)
