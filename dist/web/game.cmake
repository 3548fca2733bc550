# The game of the browser build (included by game/CMakeLists.txt): the same
# sources, with direct calls of the engine (game/web/engine_direct.cpp) in
# place of the routines bound in libzel.so at run time.
file(GLOB ZEL_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/script/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/battle/*.cpp)
list(REMOVE_ITEM ZEL_GAME_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shell/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/core/engine_bind.cpp)
file(GLOB ZEL_WEB_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
list(APPEND ZEL_GAME_SOURCES ${ZEL_WEB_GAME_SOURCES})
add_library(zelgame STATIC ${ZEL_GAME_SOURCES})
target_include_directories(zelgame PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(zelgame PUBLIC ZEL_BIND_ONLY ZEL_VERSION="${PROJECT_VERSION}")
target_link_libraries(zelgame PUBLIC zelcommon zelengine nlohmann_json::nlohmann_json)
