// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the platform seams and a fixture that installs them all
// over temporary folders and resets the shared state.
#pragma once

#include "core/Seams.h"

#include <QHash>
#include <QRandomGenerator>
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

// A seeded stream of draws, for properties over many of them; counts them.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(quint32 seed)
        : m_generator(seed)
    { }
    double next() override
    {
        ++draws;
        return m_generator.generateDouble();
    }
    quint64 draws = 0;

private:
    QRandomGenerator m_generator;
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

// Opens the files that exist and are not empty, as the real output would,
// and records the name of every file it was asked to play. Installs itself
// over the environment's sound while it lives.
class FileSound final : public SoundOutput
{
public:
    FileSound();
    ~FileSound() override;
    bool play(const QString &path) override;
    // The file names tried since the last call, in order.
    QStringList takeTried();

    QStringList tried;
};

// Opens what a real sound output would: files whose content is audio. Keeps
// no list, only a count; judges each file once, as the set does not change.
class JudgingSound final : public SoundOutput
{
public:
    bool play(const QString &path) override;
    quint64 plays = 0;

private:
    QHash<QString, bool> m_judged;
};

class RecordingMessages final : public MessageOutput
{
public:
    QStringList texts;
    void showMessage(const QString &text) override { texts.append(text); }
};

// For a process no one watches: a message box would wait for a click that
// never comes, so any message ends the process with exit code 2.
class FailingMessages final : public MessageOutput
{
public:
    void showMessage(const QString &text) override;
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

// Folders given by path, for a process that has no test fixture.
class PathFolders final : public Folders
{
public:
    PathFolders(QString app, QString prefs)
        : m_app(std::move(app))
        , m_prefs(std::move(prefs))
    { }
    QString appFolder() const override { return m_app; }
    QString preferencesFolder() const override { return m_prefs; }

private:
    QString m_app;
    QString m_prefs;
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
