// SPDX-License-Identifier: GPL-3.0-or-later
#include "Speech.h"

#include <QFileInfo>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

// A friendly, slightly slow voice: the listeners are learning the words.
const QStringList VoiceArguments = { QStringLiteral("-v"), QStringLiteral("en-us+f3"),
    QStringLiteral("-s"), QStringLiteral("130"), QStringLiteral("-p"), QStringLiteral("60") };
constexpr int Parallel = 4;
// Limits each wait, not the batch: a process waited for later has had the earlier waits' time as
// well.
constexpr int TimeoutMs = 30000;

// Returns without waiting for the end. The caller must keep the process until failure() has waited
// for it, as destroying a running QProcess kills it.
std::unique_ptr<QProcess> start(const Utterance &utterance)
{
    auto process = std::make_unique<QProcess>();
    // The text goes in as an argument, never through a shell.
    process->start(QStringLiteral("espeak-ng"),
        VoiceArguments
            + QStringList {
                QStringLiteral("-w"), utterance.wavPath, QStringLiteral("--"), utterance.text });
    return process;
}

QString failure(QProcess &process, const Utterance &utterance)
{
    // Also false when espeak-ng could not be started; errorString() then tells which it was.
    if (!process.waitForFinished(TimeoutMs))
        return utterance.text + QStringLiteral(": ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return utterance.text + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // QFileInfo gives size 0 for a missing file too, so both cases count as failed.
    if (QFileInfo(utterance.wavPath).size() == 0)
        return utterance.text + QStringLiteral(": no sound written");
    return {};
}

} // namespace

QStringList speakAll(const QList<Utterance> &utterances)
{
    QStringList failures;
    // Ten texts run as 0-3, 4-7 and 8-9; a batch starts only once every process of the one before
    // has finished or timed out.
    for (qsizetype first = 0; first < utterances.size(); first += Parallel) {
        const qsizetype end = std::min(first + Parallel, utterances.size());
        std::vector<std::unique_ptr<QProcess>> running;
        for (qsizetype i = first; i < end; ++i)
            running.push_back(start(utterances[i]));
        for (qsizetype i = first; i < end; ++i) {
            const QString problem = failure(*running[i - first], utterances[i]);
            if (!problem.isEmpty())
                failures << problem;
        }
    }
    return failures;
}
