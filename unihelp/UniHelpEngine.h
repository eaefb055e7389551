// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The help component's engine: unpacks the help archive and shows its pages.
class UniHelpEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};
