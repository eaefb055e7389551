// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Seams.h"
#include "core/Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QRandomGenerator>

namespace {

class QtRandom final : public RandomSource
{
public:
    double next() override { return QRandomGenerator::global()->generateDouble(); }
};

// Until the program installs its sound pool: nothing plays.
class NoSound final : public SoundOutput
{
public:
    bool play(const QString &) override { return false; }
};

class QtMessages final : public MessageOutput
{
public:
    void showMessage(const QString &text) override
    {
        // The texts end their lines with carriage returns, which Qt's labels
        // would show as blanks.
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tirolla"), shown, QMessageBox::Ok,
            QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};

class QtQuit final : public QuitRequest
{
public:
    // Queued, so that it also works when asked before the event loop runs
    // and never pulls the rug from under the handler that asked. exit(), not
    // quit(): quit() first asks every window to close, and game windows
    // refuse every close but the application's own.
    void requestQuit() override
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }
};

class QtUrls final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

class QtFolders final : public Folders
{
public:
    QString appFolder() const override { return Platform::applicationFolder(); }
    QString preferencesFolder() const override { return Platform::preferencesFolder(); }
};

template<typename Interface, typename Default> struct Slot
{
    Interface *current = nullptr;
    Interface &get()
    {
        if (!current) {
            static Default fallback;
            current = &fallback;
        }
        return *current;
    }
};

Slot<RandomSource, QtRandom> randomSlot;
Slot<SoundOutput, NoSound> soundSlot;
Slot<MessageOutput, QtMessages> messageSlot;
Slot<QuitRequest, QtQuit> quitSlot;
Slot<UrlOpener, QtUrls> urlSlot;
Slot<Folders, QtFolders> folderSlot;

} // namespace

namespace Seams {
RandomSource &random()
{
    return randomSlot.get();
}
SoundOutput &sound()
{
    return soundSlot.get();
}
MessageOutput &messages()
{
    return messageSlot.get();
}
QuitRequest &quit()
{
    return quitSlot.get();
}
UrlOpener &urls()
{
    return urlSlot.get();
}
Folders &folders()
{
    return folderSlot.get();
}

void setRandom(RandomSource *source)
{
    randomSlot.current = source;
}
void setSound(SoundOutput *output)
{
    soundSlot.current = output;
}
void setMessages(MessageOutput *output)
{
    messageSlot.current = output;
}
void setQuit(QuitRequest *request)
{
    quitSlot.current = request;
}
void setUrls(UrlOpener *opener)
{
    urlSlot.current = opener;
}
void setFolders(Folders *folders)
{
    folderSlot.current = folders;
}
} // namespace Seams
