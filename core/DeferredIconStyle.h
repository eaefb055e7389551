// SPDX-License-Identifier: GPL-3.0-or-later
// The application's style: the desktop's own, except that the icon of a menu
// or tool bar's extension button is read only when that button is first
// drawn. Reading it makes the image reader load every image format plugin,
// and each game window makes a menu bar whose extension button is hidden
// until the menus no longer fit.
#pragma once

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    DeferredIconStyle() = default;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};
