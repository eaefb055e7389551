# SPDX-License-Identifier: GPL-3.0-or-later
# Install step: writes the desktop file with the launcher's absolute path,
# which is known only once the prefix is (cmake --install --prefix ...).
# Expects TIROLLA_DESKTOP_TEMPLATE, TIROLLA_APP_ID and TIROLLA_LAUNCHER_NAME.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

# A path quoted for the Exec key: inside the quotes ", `, $ and \ take a
# backslash; then every backslash is doubled once more for the string value,
# and % is doubled for the field codes.
function(quote_for_exec path out)
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(REPLACE "`" "\\`" path "${path}")
  string(REPLACE "$" "\\$" path "${path}")
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  if(path MATCHES "[\r\n]")
    message(FATAL_ERROR "The install prefix holds a line break: no desktop file can name it")
  endif()
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()

quote_for_exec("${prefix}/${TIROLLA_LAUNCHER_NAME}" TIROLLA_DESKTOP_EXEC)
# The sets are the folders "Set 1" to "Set 5" in the application folder.
quote_for_exec("${prefix}" folder)
set(TIROLLA_DESKTOP_SETS_EXEC "xdg-open ${folder}")

set(target "$ENV{DESTDIR}${prefix}/share/applications/${TIROLLA_APP_ID}.desktop")
message(STATUS "Installing: ${target}")
configure_file("${TIROLLA_DESKTOP_TEMPLATE}" "${target}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
