// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ScreenAwake.h"
#include "core/ScreenAwakeSystem.h"

#include <QHash>
#include <QObject>

namespace {
// Each holder, with the connection that lets go when it is destroyed.
QHash<const QObject *, QMetaObject::Connection> holders;
} // namespace

namespace ScreenAwake {

void hold(const QObject *holder, bool on)
{
    if (on && !holders.contains(holder)) {
        holders.insert(holder,
            QObject::connect(holder, &QObject::destroyed, [holder] { hold(holder, false); }));
    } else if (!on && holders.contains(holder)) {
        QObject::disconnect(holders.take(holder));
    }
    ScreenAwakeSystem::setWanted(!holders.isEmpty());
}

void letGo()
{
    for (const QMetaObject::Connection &connection : std::as_const(holders))
        QObject::disconnect(connection);
    holders.clear();
    ScreenAwakeSystem::letGo();
}

} // namespace ScreenAwake
