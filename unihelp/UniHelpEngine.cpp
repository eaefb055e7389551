// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/UniHelpEngine.h"
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpTexts.h"
#include "unihelp/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWindow>

UniHelpEngine::UniHelpEngine(const QString &archive, const QString &title, QObject *parent)
    : QObject(parent)
    , m_archive(archive)
    , m_title(title)
{ }

void UniHelpEngine::unpack()
{
    if (m_unpacked)
        return;
    m_unpacked = true;
    QFile file(m_archive);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tirolla-help-XXXXXX")));
    if (!folder.isValid()) {
        m_error = folder.errorString();
        return;
    }
    const HelpArchive::Result result = HelpArchive::unpack(file, folder.path());
    if (!result.ok) {
        m_error = result.error;
        return; // the folder goes with `folder`
    }
    // From here on the program owns the folder and removes it at quit.
    folder.setAutoRemove(false);
    m_folder = folder.path();
}

UniHelpEngine::~UniHelpEngine()
{
    delete m_viewer.data();
    // Left over only when the quit sequence did not run.
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        QDir(m_folder).removeRecursively();
}

QString UniHelpEngine::HelpFolder()
{
    unpack();
    return m_folder;
}

QString UniHelpEngine::errorString()
{
    unpack();
    return m_error;
}

HelpViewer *UniHelpEngine::viewer() const
{
    return m_viewer.data();
}

void UniHelpEngine::Run(const QString &page, QWidget *owner)
{
    unpack();
    if (!m_viewer) {
        m_viewer = new HelpViewer(m_folder);
        m_viewer->setWindowTitle(m_title);
        connect(m_viewer, &HelpViewer::externalLinkActivated, this,
            &UniHelpEngine::externalLinkActivated);
    }
    if (m_folder.isEmpty())
        m_viewer->showMessage(HelpTexts::CannotOpen(m_error));
    else
        m_viewer->start(page);
    // Known before the window system sees it: a Wayland compositor shows a
    // new window over a full-screen one only when it belongs to it.
    if (owner && owner->window()->windowHandle()) {
        m_viewer->winId();
        m_viewer->windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    m_viewer->setWindowState(m_viewer->windowState() & ~Qt::WindowMinimized);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->activateWindow();
}
