// SPDX-License-Identifier: GPL-3.0-or-later
// X11 window managers take a window's title-bar buttons and whether it may be
// resized from its Motif hints. Qt writes them from the window flags, but
// always allows resizing and leaves a title bar without buttons to the window
// manager's defaults; these hints say exactly what the dialog's design has.
#pragma once

class QWidget;

// Each time the dialog is shown, before the window manager sees it: a
// movable title bar with the buttons of the dialog's window flags, and no
// resizing or maximizing when the dialog has a fixed size.
void keepTitleBarHints(QWidget *dialog);
