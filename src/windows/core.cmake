klq_core_library(windows
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AdviceTips.cpp
  DEPENDS klq_platform)
