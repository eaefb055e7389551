// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/Shared.h"
#include "core/Translations.h"

#include <QDir>
#include <QFile>

double ScriptedRandom::next()
{
    if (values.empty())
        return fallback;
    const double value = values.front();
    values.pop_front();
    return value;
}

TemporaryFolders::TemporaryFolders() = default;

TestEnvironment::TestEnvironment()
{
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

QByteArray withSetName(const QByteArray &file, int set, const QByteArray &name)
{
    // Six 4-byte values, then per set a name and four 4-byte flags.
    qsizetype at = 24;
    for (int n = 1; n < set; ++n)
        at += 1 + static_cast<uchar>(file.at(at)) + 16;
    const QByteArray stored = QByteArray(1, char(name.size())) + name;
    QByteArray result = file;
    result.replace(at, 1 + static_cast<uchar>(file.at(at)), stored);
    return result;
}
