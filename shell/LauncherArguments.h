// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher passes the command line as one string without the program
// name; QApplication wants argc and argv with it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

class LauncherArguments
{
public:
    explicit LauncherArguments(const char *commandLine);
    LauncherArguments(const LauncherArguments &) = delete;
    LauncherArguments &operator=(const LauncherArguments &) = delete;

    // Outlive the QApplication made from them.
    int &argc() { return m_argc; }
    char **argv() { return m_argv.data(); }
    // The words of the command line, without the program name.
    const QStringList &words() const { return m_words; }

private:
    QStringList m_words;
    QList<QByteArray> m_arguments;
    std::vector<char *> m_argv;
    int m_argc = 0;
};
