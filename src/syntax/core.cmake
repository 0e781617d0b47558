# Reference database engine: no windows, no Qt.
klq_core_library(syntax
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LineList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NameValueList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceDatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SyntaxLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SyntaxSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InsertRules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlagConditions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceHtml.cpp
  DEPENDS klq_platform klq_settings klq_editor)
