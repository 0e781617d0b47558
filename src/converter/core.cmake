klq_core_library(converter
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FileConverter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConverterSettings.cpp
  DEPENDS klq_editor klq_settings klq_platform)
