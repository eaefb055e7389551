# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P CheckFormat.cmake
# fails, naming each C and C++ file whose layout differs from .clang-format;
# `clang-format -i <file>` mends it.
cmake_policy(VERSION 3.25)

# The tree is laid out by this major version; others lay some lines out
# differently, so on them the check says it skipped rather than fail.
set(formatted_with 14)
execute_process(COMMAND "${CLANG_FORMAT}" --version OUTPUT_VARIABLE version)
string(REGEX MATCH "version ([0-9]+)\\." found "${version}")
if(NOT CMAKE_MATCH_1 STREQUAL formatted_with)
  message(NOTICE "skipped: the tree is laid out with clang-format ${formatted_with}; "
                 "this is clang-format ${CMAKE_MATCH_1}, which lays some lines out differently")
  return()
endif()

set(files "")
foreach(folder core shell games dialogs unihelp launcher sets resources tests bench fuzz package)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h"
       "${SOURCE_DIR}/${folder}/*.c")
  list(APPEND files ${found})
endforeach()
list(SORT files)
# One run for all; it names each drifting file in its complaints.
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE complaints)
set(drifting "")
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: (error|warning):" located "${complaints}")
  foreach(line IN LISTS located)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning):$" "" file "${line}")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    list(APPEND drifting "${name}")
  endforeach()
  list(REMOVE_DUPLICATES drifting)
  if(NOT drifting)
    message(FATAL_ERROR "clang-format failed:\n${complaints}")
  endif()
endif()
list(LENGTH files checked)
if(drifting)
  list(JOIN drifting "\n  " shown)
  message(FATAL_ERROR "layout differs from .clang-format (clang-format -i mends it):\n  ${shown}")
endif()
message(STATUS "${checked} files keep the layout of .clang-format")
