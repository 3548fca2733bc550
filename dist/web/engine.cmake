# The engine of the browser build (included by engine/CMakeLists.txt): the
# platform layer without the media libraries and fontconfig, and the clock
# without a thread (engine/platform/web/ in their place); the game links it
# directly (no libzel.so).
add_library(zelmediaheaders INTERFACE)
target_include_directories(zelmediaheaders INTERFACE ${ZEL_HOST_HEADERS})

file(GLOB ZEL_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
foreach(left_out platform/media_write.cpp platform/media_libs.cpp platform/system_fonts.cpp platform/clock.cpp)
  list(REMOVE_ITEM ZEL_ENGINE_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${left_out})
endforeach()
add_library(zelengine STATIC ${ZEL_ENGINE_SOURCES})
target_include_directories(zelengine PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(zelengine PUBLIC ZEL_VERSION="${PROJECT_VERSION}")
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/web/system_fonts_packed.cpp PROPERTIES
  COMPILE_DEFINITIONS "ZEL_PACKED_FONT=\"${ZEL_PACKED_FONT}\"")
target_link_libraries(zelengine PUBLIC zelcore zelcommon PkgConfig::SDL2 PkgConfig::ZEL_FONT PNG::PNG Threads::Threads
  zelmediaheaders)
