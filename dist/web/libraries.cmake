# The libraries of the browser build: SDL2, FreeType and libpng built with
# emcc into ZEL_WEB_DEPS (dist/web/deps.sh); the headers of the media
# libraries the browser build leaves out and of nlohmann's JSON (header
# only) from the build machine, each in a folder of its own so that no
# other header of the machine is seen.
set(ZEL_WEB_DEPS "" CACHE PATH "Libraries built with emcc (dist/web/deps.sh)")
if(NOT ZEL_WEB_DEPS)
  message(FATAL_ERROR "ZEL_WEB needs ZEL_WEB_DEPS, the libraries dist/web/deps.sh built")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${ZEL_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${ZEL_WEB_DEPS})
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ZEL_FONT REQUIRED IMPORTED_TARGET freetype2)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

set(ZEL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
# Links ${ZEL_HOST_HEADERS}/NAME to the build machine's header (folder) NAME.
function(zel_host_header name)
  file(GLOB found LIST_DIRECTORIES true /usr/include/${name} /usr/include/*/${name})
  if(NOT found)
    message(FATAL_ERROR "The browser build needs the build machine's header ${name}")
  endif()
  list(GET found 0 path)
  file(MAKE_DIRECTORY ${ZEL_HOST_HEADERS})
  file(CREATE_LINK ${path} ${ZEL_HOST_HEADERS}/${name} SYMBOLIC)
endfunction()
foreach(name nlohmann libavcodec libavformat libavutil libswresample libswscale cdio espeak-ng fluidsynth
    fluidsynth.h)
  zel_host_header(${name})
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZEL_HOST_HEADERS})

# The font the desktop build finds through fontconfig, packed in at the
# same path.
find_program(ZEL_FC_MATCH fc-match REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${ZEL_FC_MATCH} -f "%{file}" ":lang=zh-cn:pixelsize=16" OUTPUT_VARIABLE ZEL_PACKED_FONT)
if(NOT EXISTS "${ZEL_PACKED_FONT}")
  message(FATAL_ERROR "No Chinese font to pack in (install fonts-wqy-zenhei)")
endif()
