# The archive reader, its picture decoders and the archive pictures of the comment panel.
klq_core_library(lod
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LOD.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Decoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArchivePicture.cpp
  DEPENDS klq_platform z)
