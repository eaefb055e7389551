// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: renders the application icon into the hicolor theme sizes,
// <folder>/<size>x<size>/apps/<name>.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Loads one SVG and draws it afresh for each size argument, so no picture is scaled from another.
// Sizes are handled in the order given, and the first bad size or failed write ends the run,
// leaving the files already written in place. The exit code is 2 for wrong arguments and 1 for a
// file that cannot be read or written.
int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is constructed, which is when the platform plugin is
    // chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: rendericon icon.svg folder name size...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "rendericon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        // Text that is not a number gives 0, so the test below refuses it too.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "rendericon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString subfolder = QStringLiteral("%1x%1/apps").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        painter.end();
        const QString path
            = folder.filePath(subfolder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!folder.mkpath(subfolder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
