// SPDX-License-Identifier: GPL-3.0-or-later
#include "Processes.h"

// Runs a child process to its end and returns its exit code with its combined output, or -1 if it
// fails to start, times out or crashes. stageProduct() uses it to run a CMake install into a given
// prefix.
ProcessRun runProcess(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, int timeout)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeout)) {
        // Decided before stopProcess(), which changes the state being tested.
        const QString what = process.state() == QProcess::NotRunning
            ? QStringLiteral("did not start: ") + process.errorString()
            : QStringLiteral("timed out: ");
        stopProcess(process);
        return { -1, what + QString::fromLocal8Bit(process.readAll()) };
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return { code, QString::fromLocal8Bit(process.readAll()) };
}

// Asks politely first and kills after five seconds, then waits so that the process has ended on
// return.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Returns an empty string on success and the install's output otherwise; an empty component
// installs without that filter.
QString stageProduct(const QString &prefix, const QString &component)
{
    QStringList arguments { QStringLiteral("--install"), QStringLiteral(TIROLLA_BUILD_DIR),
        QStringLiteral("--prefix"), prefix };
    if (!component.isEmpty())
        arguments << QStringLiteral("--component") << component;
    const ProcessRun install = runProcess(
        QStringLiteral(TIROLLA_CMAKE), arguments, QProcessEnvironment::systemEnvironment(), 300000);
    return install.exitCode == 0 ? QString() : install.output;
}
