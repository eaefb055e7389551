// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures room: reading pictures from files, fitted to the box they
// are shown in, kept in a cache and read ahead in the background, and
// drawn fitted and centred. What the games use of it; tests reach further
// through tests/support/PictureProbe.h.
#pragma once

#include <QFuture>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPainter;
struct EarlyRead;
class BoxToCome;

// A picture as read from a file. The image may be decoded smaller than the
// file holds (just the size it is shown at); `size` is the file's full size
// after the EXIF turn, so every fit is computed as for the whole picture.
struct Picture
{
    QImage image;
    QSize size;
    QString path;

    bool isNull() const { return image.isNull(); }
};

// Pictures whose header claims more pixels are refused unread.
inline constexpr qint64 MaxPicturePixels = 250'000'000;

// Reads a picture, turned upright as its EXIF data says, with white pixels
// made transparent. With a box, decodes only at the size the picture will be
// fitted into it. A null picture when the file is missing, not a picture,
// cut short or too big.
// Served from a bounded cache of pictures already read; an entry is only
// used while the file's size and times are those it was read with.
Picture LoadPic(const QString &path, const QSize &box = QSize());

// The first picture of a window's opening, read while the window is laid
// out and shown, before the box it is shown in is known. A picture shown
// unscaled in any box up to `bound` (the window's size: its canvas is never
// larger) is read at once; one that may need scaling once forBox() names
// the box; a photo or a sample picture is decoded at once all the same, at
// the size the bound asks for, and only scaled once the box is known.
// LoadPic(path, box) then takes it from the cache, or waits for it.
class OpeningRead
{
public:
    OpeningRead(const QString &path, const QSize &bound);

    // The canvas is laid out: the read goes on for its box.
    void forBox(const QSize &box);

private:
    QString m_path;
    QString m_file;
    std::shared_ptr<BoxToCome> m_box;
    QFuture<std::shared_ptr<EarlyRead>> m_early;
};

// Starts the threads the first picture is read on, so that they are there
// when it begins (making one costs about a millisecond on a virtual
// machine). For the start-up, right after the application object is made:
// the read begins a few milliseconds later, with the first window.
void PrepareFirstRead();

// While on, what the reads are done with (a photo's decode once it is
// scaled, its file's bytes) is kept rather than let go of: unmapping a
// large buffer holds the process's memory map, and so every thread that
// touches fresh memory, for a millisecond or more. For the start-up, on
// until the first picture is painted; off, what was kept is let go of on
// another thread.
void HoldPictureReleases(bool on);

// Reads the pictures into the cache in the background, at most as many as
// fit in it beside two more (the one shown and the one a key brings), so a
// later LoadPic with the same box finds them ready.
void PrefetchPics(const QStringList &paths, const QSize &box);

// What a picture game reads ahead at its canvas size (box): the cache is
// sized first for these pictures beside two more.
void ReadAhead(const QStringList &paths, const QSize &box);

// Prefetches not yet started are skipped (a new deal, a closed window).
void CancelPrefetch();

// Where a pw × ph picture goes when fitted into W × H with factor f: never
// enlarged, aspect kept, centred, fractions dropped.
QRect FitRect(int W, int H, int pw, int ph, double f);

// Draws the whole picture into FitRect(W, H, its size, f).
void DrawPicFitted(QPainter &g, int W, int H, const Picture &pic, double f);

// Whether drawing pic into `target` would enlarge an image that was decoded
// smaller than the file (the canvas grew since): then it is worth reading again.
bool NeedsLargerDecode(const Picture &pic, const QRect &target);

// A picture built into the program (":/images/<name>"), loaded on first use
// and kept. Most have white made transparent; the pairs game's card back not.
const Picture &BuiltInPic(const QString &name, bool whiteTransparent = true);
