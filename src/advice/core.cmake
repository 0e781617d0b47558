klq_core_library(advice
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AdviceTips.cpp
  DEPENDS klq_platform)
