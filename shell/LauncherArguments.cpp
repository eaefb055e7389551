// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LauncherArguments.h"

#include <QProcess>

LauncherArguments::LauncherArguments(const char *commandLine)
    : m_words(QProcess::splitCommand(QString::fromLocal8Bit(commandLine ? commandLine : "")))
{
    m_arguments.append(QByteArrayLiteral("Tirolla"));
    for (const QString &word : m_words)
        m_arguments.append(word.toLocal8Bit());
    // These pointers lead into m_arguments, so it must not change from here on.
    for (QByteArray &argument : m_arguments)
        m_argv.push_back(argument.data());
    // The closing null is not counted in argc: two words give argc 3 and four pointers.
    m_argv.push_back(nullptr);
    m_argc = static_cast<int>(m_arguments.size());
}
