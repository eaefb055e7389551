// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's smooth scale of 32-bit pixels (QImage::scaled with
// Qt::SmoothTransformation, which averages the source's area under each
// pixel), a band of the result's rows at a time: each strip of a decode
// scales its own rows as soon as they are there, instead of the whole
// picture waiting for its last strip. The same fixed-point steps as Qt's, so
// the same pixels; only for a result smaller than the source one way and no
// larger the other (Qt's reader then scales it itself).
#pragma once

#include <QSize>
#include <QtGlobal>

#include <vector>

class SmoothScale
{
public:
    SmoothScale(const QSize &from, const QSize &to);

    bool usable() const { return m_usable; }
    QSize from() const { return m_from; }
    QSize to() const { return m_to; }

    // The source rows that the result's row y reads: [firstRow(y), endRow(y)).
    int firstRow(int y) const;
    int endRow(int y) const;
    // The result's rows that read only source rows [from, to): [first, last).
    std::pair<int, int> rowsWithin(int from, int to) const;

    // The result's rows [first, last), from 32-bit pixels (premultiplied or
    // opaque) into out's rows of the same numbers.
    void rows(const uchar *source, qsizetype sourceStride, uchar *out, qsizetype outStride,
        int first, int last) const;

private:
    // Along one side: which source pixels each result pixel averages, and
    // with what weights (in 1/16384).
    struct Side
    {
        bool same = false; // no scale along it
        std::vector<int> start; // by result pixel
        std::vector<int> taps; // offset of its first weight; one more at the end
        std::vector<int> weights;

        bool make(int source, int result);
        int count(int i) const { return taps[size_t(i) + 1] - taps[size_t(i)]; }
    };

    QSize m_from;
    QSize m_to;
    Side m_x;
    Side m_y;
    bool m_usable = false;
};
