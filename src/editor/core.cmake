klq_core_library(editor
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CodePage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KlqTokenizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineScanMarks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KlqFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bookmarks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReopenList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InsertListFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorLook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FastInsertList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptInformation.cpp
  DEPENDS klq_platform klq_settings)
