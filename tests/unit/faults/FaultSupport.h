// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the preferences fault tests and the writer process they start.
#pragma once

#include "core/Seams.h"

#include <QByteArray>
#include <QString>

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

// Two clearly different settings: variant 0 is the defaults (with plain names), variant 1 has
// other flags and long names, so the files differ in length as well.
void setVariant(int variant);
// The preferences file that variant writes.
QByteArray variantBytes(int variant);
