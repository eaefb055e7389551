// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class HelpViewer;
class QUrl;
class QWidget;

// The help component's engine: unpacks the help archive into a fresh
// temporary folder of its own and shows its pages in one viewer window.
class UniHelpEngine : public QObject
{
    Q_OBJECT

public:
    // Unpacks `archive` when first needed (HelpFolder(), errorString(), Run()
    // or unpack()), so that making the engine at start-up costs nothing;
    // `title` names the viewer window. A missing, damaged or hostile archive
    // leaves HelpFolder() empty.
    UniHelpEngine(const QString &archive, const QString &title, QObject *parent = nullptr);
    ~UniHelpEngine() override;

    // Unpacks the archive now, unless that was done or tried before.
    void unpack();
    // Whether unpack() has run (successfully or not).
    bool unpacked() const { return m_unpacked; }

    // The folder with the unpacked pages; empty ("nil") when unpacking failed.
    QString HelpFolder();
    // Why HelpFolder() is empty.
    QString errorString();
    QString title() const { return m_title; }

    // Opens the viewer on `page` (a file of HelpFolder()), or raises it;
    // the viewer stays above `owner`'s window when one is given.
    void Run(const QString &page, QWidget *owner = nullptr);
    // The viewer window, once Run has made it.
    HelpViewer *viewer() const;

Q_SIGNALS:
    // A link to the web or a mail address in a help page.
    void externalLinkActivated(const QUrl &url);

private:
    QString m_archive;
    bool m_unpacked = false;
    QString m_folder;
    QString m_error;
    QString m_title;
    QPointer<HelpViewer> m_viewer;
};
