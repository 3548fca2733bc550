# Lays out the demo disc (cmake -P): a folder shaped like the game CD.
#   GAME   the compiled demo game folder
#   DISC   the disc folder to fill
#   FILES  a file of SOURCE=NAME lines: more files for the disc
#   REST   the MIDI file that stands for music numbers the demo has no tune for
file(MAKE_DIRECTORY ${DISC} ${DISC}/Musics)

# The game's own files, as the data compiler made them.
file(GLOB game_files LIST_DIRECTORIES false ${GAME}/*)
foreach(f IN LISTS game_files)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${DISC}/)
endforeach()

# The music: the demo's tunes, and for every other number the installer
# copies, a few bars of rest, so that the disc installs without a gap.
file(GLOB music_dirs LIST_DIRECTORIES true ${GAME}/[Mm][Uu][Ss][Ii][Cc][Ss])
set(tunes "")
foreach(d IN LISTS music_dirs)
  file(GLOB tunes_here LIST_DIRECTORIES false ${d}/*)
  foreach(t IN LISTS tunes_here)
    get_filename_component(name ${t} NAME)
    string(TOUPPER ${name} upper)
    list(APPEND tunes ${upper})
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${t} ${DISC}/Musics/${upper})
  endforeach()
endforeach()
foreach(n RANGE 1 87)
  if(n EQUAL 29)
    continue()
  endif()
  string(LENGTH "${n}" digits)
  if(digits EQUAL 1)
    set(name "00${n}.MID")
  elseif(digits EQUAL 2)
    set(name "0${n}.MID")
  else()
    set(name "${n}.MID")
  endif()
  list(FIND tunes ${name} found)
  if(found EQUAL -1)
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${REST} ${DISC}/Musics/${name})
  endif()
endforeach()

# The programs, the icon and whatever else was listed.
file(STRINGS ${FILES} pairs)
foreach(p IN LISTS pairs)
  string(FIND "${p}" "=" eq REVERSE)
  string(SUBSTRING "${p}" 0 ${eq} source)
  math(EXPR after "${eq} + 1")
  string(SUBSTRING "${p}" ${after} -1 name)
  get_filename_component(folder ${DISC}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${DISC}/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "demo disc: cannot copy ${source} to ${name}")
  endif()
endforeach()
