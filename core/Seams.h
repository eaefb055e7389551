// SPDX-License-Identifier: GPL-3.0-or-later
// The platform operations that tests must observe or control. Each sits behind
// a small interface with a Qt implementation; tests install doubles with the
// setters (nullptr restores the Qt implementation). Not owned. Sound has no
// default but silence: the program installs its sound pool at start.
#pragma once

#include <QString>
#include <QUrl>

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A uniform number in [0, 1).
    virtual double next() = 0;
};

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Whether the file could be opened as a sound; playback runs
    // asynchronously and may overlap earlier sounds.
    virtual bool play(const QString &path) = 0;
};

class MessageOutput
{
public:
    virtual ~MessageOutput() = default;
    // A modal message box with an OK button.
    virtual void showMessage(const QString &text) = 0;
};

class QuitRequest
{
public:
    virtual ~QuitRequest() = default;
    // Ask the application to end; the quit sequence runs from the event loop.
    virtual void requestQuit() = 0;
};

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

class Folders
{
public:
    virtual ~Folders() = default;
    // The folder of the program (the sets, the help archive, a portable
    // preferences file live here).
    virtual QString appFolder() const = 0;
    // The user's preferences folder; not necessarily existing yet.
    virtual QString preferencesFolder() const = 0;
};

namespace Seams {
RandomSource &random();
SoundOutput &sound();
MessageOutput &messages();
QuitRequest &quit();
UrlOpener &urls();
Folders &folders();

void setRandom(RandomSource *source);
void setSound(SoundOutput *output);
void setMessages(MessageOutput *output);
void setQuit(QuitRequest *request);
void setUrls(UrlOpener *opener);
void setFolders(Folders *folders);
} // namespace Seams
