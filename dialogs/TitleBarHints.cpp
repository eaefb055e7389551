// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TitleBarHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef TIROLLA_HAS_XCB
#include <QtGui/qguiapplication_platform.h>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
// Writes the _MOTIF_WM_HINTS property of a dialog from its window flags and size limits. An event
// filter owned by the dialog does so at each Show event, so flags and sizes set up to then are
// taken into account. Built without xcb support, the filter only lets events pass.
#define TIROLLA_MOTIF_HINTS 1
#endif
#endif

namespace {
#ifdef TIROLLA_MOTIF_HINTS
// Bits for three different fields: the first two tell which fields are valid, the others fill the
// functions and the decorations. Values repeat between fields: 2 is resizing among the functions
// but the border among the decorations.
enum : quint32 {
    HintsFunctions = 1,
    HintsDecorations = 2,
    FunctionResize = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionMaximize = 16,
    FunctionClose = 32,
    DecorationBorder = 2,
    DecorationResizeHandle = 4,
    DecorationTitle = 8,
    DecorationMenu = 16,
    DecorationMinimize = 32,
    DecorationMaximize = 64,
};

void writeMotifHints(QWidget *dialog)
{
    // Null when the application runs on another platform than X11, such as Wayland.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const Qt::WindowFlags flags = dialog->windowFlags();
    const bool resizable = dialog->minimumSize() != dialog->maximumSize();
    // flags, functions, decorations, input mode, status
    quint32 hints[5] = { HintsFunctions | HintsDecorations, FunctionMove,
        DecorationBorder | DecorationTitle, 0, 0 };
    // A fixed-size dialog with minimize, close and system menu flags ends with functions 4 + 8 +
    // 32 = 44 and decorations 2 + 8 + 16 + 32 = 58.
    if (resizable) {
        hints[1] |= FunctionResize;
        hints[2] |= DecorationResizeHandle;
    }
    if (flags & Qt::WindowMinimizeButtonHint) {
        hints[1] |= FunctionMinimize;
        hints[2] |= DecorationMinimize;
    }
    if (resizable && (flags & Qt::WindowMaximizeButtonHint)) {
        hints[1] |= FunctionMaximize;
        hints[2] |= DecorationMaximize;
    }
    if (flags & Qt::WindowCloseButtonHint)
        hints[1] |= FunctionClose;
    if (flags & Qt::WindowSystemMenuHint)
        hints[2] |= DecorationMenu;

    xcb_connection_t *connection = x11->connection();
    static constexpr char Name[] = "_MOTIF_WM_HINTS";
    // Waits for the server's answer; the atom is created if it does not exist yet. The reply is
    // allocated by xcb and has to be freed here.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, sizeof Name - 1, Name), nullptr);
    if (!atom)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
        static_cast<xcb_window_t>(dialog->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(connection);
    std::free(atom);
}
#endif

class TitleBarHintKeeper : public QObject
{
public:
    using QObject::QObject;

    // Shown, but not yet mapped: the window manager reads the hints at mapping.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
#ifdef TIROLLA_MOTIF_HINTS
        if (event->type() == QEvent::Show && watched->isWidgetType())
            writeMotifHints(static_cast<QWidget *>(watched));
#else
        Q_UNUSED(watched);
        Q_UNUSED(event);
#endif
        return false;
    }
};
} // namespace

void keepTitleBarHints(QWidget *dialog)
{
    // The dialog is the filter's parent and deletes it.
    dialog->installEventFilter(new TitleBarHintKeeper(dialog));
}
