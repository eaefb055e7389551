// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the platform seams and a fixture that installs them all
// over temporary folders and resets the shared state.
#pragma once

#include "core/Seams.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

class ScriptedRandom final : public RandomSource
{
public:
    // Returns the scripted values in turn, then `fallback` forever.
    std::deque<double> values;
    double fallback = 0.0;
    double next() override;
};

class RecordingSound final : public SoundOutput
{
public:
    QStringList played;
    bool result = true;
    bool play(const QString &path) override
    {
        played.append(path);
        return result;
    }
};

class RecordingMessages final : public MessageOutput
{
public:
    QStringList texts;
    void showMessage(const QString &text) override { texts.append(text); }
};

class CountingQuit final : public QuitRequest
{
public:
    int requests = 0;
    void requestQuit() override { ++requests; }
};

class RecordingUrls final : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class TemporaryFolders final : public Folders
{
public:
    TemporaryFolders();
    QString appFolder() const override { return m_app.path(); }
    QString preferencesFolder() const override
    {
        return m_prefs.path() + QStringLiteral("/config");
    }

private:
    QTemporaryDir m_app;
    QTemporaryDir m_prefs;
};

// Installs fresh doubles and clean shared state for one test case; restores
// the Qt implementations when it goes.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    // Creates "Set n" in the application folder with the given empty files.
    QString makeSet(int number, const QStringList &files = {}) const;
    QString appFile(const QString &name) const;
    QString prefsFile(const QString &name) const;

    ScriptedRandom random;
    RecordingSound sound;
    RecordingMessages messages;
    CountingQuit quit;
    RecordingUrls urls;
    TemporaryFolders folders;
};

// A preferences file's bytes with the stored name of `set` replaced by
// `name` (a length byte and the bytes); the rest stays as it was.
QByteArray withSetName(const QByteArray &file, int set, const QByteArray &name);
