# Search engine: no windows, no Qt.
klq_core_library(search
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SearchEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchHistory.cpp
  DEPENDS klq_editor klq_platform)
