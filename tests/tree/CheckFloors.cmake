# SPDX-License-Identifier: GPL-3.0-or-later
# Every include points down: cmake -DSOURCE_DIR=<tree> -P CheckFloors.cmake
# fails, naming each include that reaches a folder its floor may not see.
#   core/      the foundation: itself only
#   pictures/  beside the foundation, on it
#   games/     the foundation and pictures/
#   dialogs/   the foundation and pictures/
#   unihelp/   itself only
#   shell/     everything below it
#   launcher/  stands alone (its own core/ is launcher/core/)
# A room with a public header is seen only through it: pictures/Pictures.h.
cmake_policy(VERSION 3.25)
set(floors core pictures games dialogs unihelp shell)
set(sees_core core)
set(sees_pictures core pictures)
set(sees_games core pictures games)
set(sees_dialogs core pictures dialogs)
set(sees_unihelp unihelp)
set(sees_shell core pictures games dialogs unihelp shell)
set(public_pictures pictures/Pictures.h)
set(sees_launcher "")

set(crossings "")
foreach(folder IN LISTS floors ITEMS launcher)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" top "${included}")
      if(NOT top IN_LIST floors OR included STREQUAL top)
        continue() # a file beside it, or outside the floors
      endif()
      if(folder STREQUAL "launcher" AND EXISTS "${SOURCE_DIR}/launcher/${included}")
        continue()
      endif()
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      if(NOT top IN_LIST sees_${folder})
        list(APPEND crossings "${shown}: ${included}")
      elseif(NOT top STREQUAL folder AND DEFINED public_${top}
             AND NOT included IN_LIST public_${top})
        list(APPEND crossings "${shown}: ${included} (the room's own, seen through ${public_${top}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(crossings)
  list(JOIN crossings "\n  " text)
  message(FATAL_ERROR "Includes that point up or across a floor:\n  ${text}")
endif()
message(STATUS "Every include points down.")
