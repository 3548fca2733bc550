# Lays out the sources the data compiler reads (cmake -P): the demo's own
# folders, linked, and the sound effects and music made at build time.
#   DEMO   the demo's sources
#   GEN    what demo_media made: sounds/ and files/
#   STAGE  the folder to lay out
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(GLOB entries RELATIVE ${DEMO} ${DEMO}/*)
foreach(e IN LISTS entries)
  # The programs and the sources of what is made at build time stay out.
  if(e MATCHES "^(art|media|music|clips|disc|sounds|files|CMakeLists\\.txt|README\\.md|.*\\.cmake)$")
    continue()
  endif()
  file(CREATE_LINK ${DEMO}/${e} ${STAGE}/${e} SYMBOLIC)
endforeach()
file(CREATE_LINK ${GEN}/sounds ${STAGE}/sounds SYMBOLIC)
file(CREATE_LINK ${GEN}/files ${STAGE}/files SYMBOLIC)
