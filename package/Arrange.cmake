# SPDX-License-Identifier: GPL-3.0-or-later
# cpack runs this after staging the component Tirolla below /usr/lib/tirolla
# and before it packs: the desktop files go to /usr/share, the command and the
# package's documents to their Debian places.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(app "${root}/usr/lib/tirolla")
if(NOT EXISTS "${app}/Tirolla")
  message(FATAL_ERROR "Arrange.cmake: no launcher staged in ${app}")
endif()

file(MAKE_DIRECTORY "${root}/usr/share")
file(GLOB shared RELATIVE "${app}/share" "${app}/share/*")
foreach(item IN LISTS shared)
  file(RENAME "${app}/share/${item}" "${root}/usr/share/${item}")
endforeach()
file(REMOVE_RECURSE "${app}/share")

# The menu starts the command, which picks the user's own folder.
set(TIROLLA_DESKTOP_EXEC tirolla)
set(TIROLLA_DESKTOP_SETS_EXEC "tirolla --sets")
configure_file("${CPACK_TIROLLA_DESKTOP_TEMPLATE}"
  "${root}/usr/share/applications/${CPACK_TIROLLA_APP_ID}.desktop" @ONLY)

set(mode_program OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
set(mode_file OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# file(COPY), since cpack sets DESTDIR, which file(INSTALL) would add.
file(COPY "${CPACK_TIROLLA_SOURCE_DIR}/tirolla" "${CPACK_TIROLLA_SOURCE_DIR}/tirolla-child-session"
  DESTINATION "${root}/usr/bin" FILE_PERMISSIONS ${mode_program})
# The child's own session at the login screen.
file(COPY "${CPACK_TIROLLA_SOURCE_DIR}/tirolla-child.desktop"
  DESTINATION "${root}/usr/share/wayland-sessions" FILE_PERMISSIONS ${mode_file})

set(doc "${root}/usr/share/doc/tirolla")
file(COPY "${CPACK_TIROLLA_SOURCE_DIR}/copyright" DESTINATION "${doc}"
  FILE_PERMISSIONS ${mode_file})
set(man "${root}/usr/share/man/man6")
file(MAKE_DIRECTORY "${man}")
# gzip -n: no name or time stamp in the header, as Debian wants.
foreach(pair IN ITEMS "${CPACK_TIROLLA_CHANGELOG}|${doc}/changelog.gz"
                      "${CPACK_TIROLLA_SOURCE_DIR}/tirolla.6|${man}/tirolla.6.gz"
                      "${CPACK_TIROLLA_SOURCE_DIR}/tirolla-child-session.6|${man}/tirolla-child-session.6.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  execute_process(COMMAND gzip -9nc "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Arrange.cmake: gzip ${from} failed")
  endif()
  file(CHMOD "${to}" PERMISSIONS ${mode_file})
endforeach()
