// SPDX-License-Identifier: GPL-3.0-or-later
// Plays sound files through a few media players, so that sounds overlap and
// nothing waits for the media back end.
#pragma once

#include "app/Seams.h"

#include <QPointer>

class QObject;

class SoundPool final : public SoundOutput
{
public:
    bool play(const QString &path) override;

    // Starts the media back end with one idle player, so the first sound
    // does not wait for it. Done once, just after the first window paint.
    void warmUp();

    // Whether the file's content is audio, judged from its bytes.
    static bool isSoundFile(const QString &path);

private:
    class Player;
    Player *freePlayer();
    void ensureOwner();

    // Parented to the application, so the players go before it does.
    QPointer<QObject> m_owner;
    int m_next = 0;
};
