// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "core/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

// With values {0.25, 0.5} and a fallback of 0, the draws are 0.25, 0.5, 0, 0 and so on; a test may
// append more values between draws.
double ScriptedRandom::next()
{
    if (values.empty())
        return fallback;
    const double value = values.front();
    values.pop_front();
    return value;
}

FileSound::FileSound()
{
    Seams::setSound(this);
}

FileSound::~FileSound()
{
    Seams::setSound(nullptr);
}

bool FileSound::play(const QString &path)
{
    // Noted before the check, so missing and empty files are listed as well; the size of a missing
    // file is 0.
    tried.append(QFileInfo(path).fileName());
    return QFileInfo(path).size() > 0;
}

QStringList FileSound::takeTried()
{
    QStringList taken;
    taken.swap(tried);
    return taken;
}

bool JudgingSound::play(const QString &path)
{
    ++plays;
    auto judged = m_judged.find(path);
    // A refusal is remembered like an acceptance, while the count above grows on repeated plays
    // too.
    if (judged == m_judged.end())
        judged = m_judged.insert(path, SoundPool::isSoundFile(path));
    return *judged;
}

void FailingMessages::showMessage(const QString &text)
{
    // Written to stderr because exit does not unwind the stack, so callers get no chance to report
    // it.
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    std::exit(2);
}

TemporaryFolders::TemporaryFolders() = default;

TestEnvironment::TestEnvironment()
{
    // The doubles are members, so they exist before this body runs and outlive the destructor's,
    // which takes their pointers out of the seams first.
    resetSharedState();
    installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    Seams::setRandom(&random);
    Seams::setSound(&sound);
    Seams::setMessages(&messages);
    Seams::setQuit(&quit);
    Seams::setUrls(&urls);
    Seams::setFolders(&folders);
}

TestEnvironment::~TestEnvironment()
{
    Seams::setRandom(nullptr);
    Seams::setSound(nullptr);
    Seams::setMessages(nullptr);
    Seams::setQuit(nullptr);
    Seams::setUrls(nullptr);
    Seams::setFolders(nullptr);
    resetSharedState();
}

QString TestEnvironment::makeSet(int number, const QStringList &files) const
{
    const QString folder = appFile(QStringLiteral("Set ") + QString::number(number));
    QDir().mkpath(folder);
    for (const QString &name : files) {
        QFile file(QDir(folder).filePath(name));
        // Opening for writing creates the file, and empties one that is already there.
        file.open(QIODevice::WriteOnly);
    }
    return folder;
}

QString TestEnvironment::appFile(const QString &name) const
{
    return QDir(folders.appFolder()).filePath(name);
}

QString TestEnvironment::prefsFile(const QString &name) const
{
    return QDir(folders.preferencesFolder()).filePath(name);
}
