// SPDX-License-Identifier: GPL-3.0-or-later
// "Set 1": figures and toys drawn by our own code.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

struct Figure
{
    QString name; // the file name without extension, also what is spoken
    std::function<void(QPainter &)> draw; // draws in the coordinates of a SamplePicture::canvas()
};

QList<Figure> figures();

QImage renderFigure(const Figure &figure);
