klq_core_library(windows
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AdviceTips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrintText.cpp
  DEPENDS klq_editor klq_platform)
