# The syntax checker over the reference database: no windows, no Qt.
klq_core_library(check
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyntaxChecker.cpp
  DEPENDS klq_syntax klq_settings klq_platform)
