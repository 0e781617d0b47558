# The language server's core: framing, documents in the code page, the protocol's
# messages. No windows, no Qt; the JSON stays in here and in the command line.
find_package(nlohmann_json 3 REQUIRED)
klq_core_library(lsp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageReader.cpp ${CMAKE_CURRENT_LIST_DIR}/LspDocument.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LspServer.cpp ${CMAKE_CURRENT_LIST_DIR}/LspFeatures.cpp
  DEPENDS klq_check klq_editor klq_syntax klq_platform)
target_link_libraries(klq_lsp PRIVATE nlohmann_json::nlohmann_json)
