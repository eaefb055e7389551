// SPDX-License-Identifier: GPL-3.0-or-later
// Running the programs a test needs, and staging this build's product.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProcessRun
{
    int exitCode = -1; // -1 when it crashed or timed out
    QString output; // stdout and stderr together
};

ProcessRun runProcess(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
    int timeout = 60000);

// Asks a process to end, and kills it when it does not.
void stopProcess(QProcess &process);

// Installs this build into `prefix` as `cmake --install` does, the whole
// product or one component of it; returns what failed, or nothing.
QString stageProduct(const QString &prefix, const QString &component = {});
