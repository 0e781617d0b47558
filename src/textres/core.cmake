klq_core_library(textres SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextResources.cpp DEPENDS klq_platform)
