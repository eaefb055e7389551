// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/About.h"
#include "core/BuildSettings.h"
#include "core/Resourcen.h"
#include "dialogs/DesignLayout.h"
#include "dialogs/TitleBarHints.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <map>

// Builds the about box, along with the text and picture helpers it uses. The constructor creates
// the controls, places them, centres the window and then puts the version into its label, so the
// layout is measured on the label's text before that. The pictures come from a store that outlives
// the dialog, which is why the canvases hold plain pointers.
QString versionText(int major, int minor, int patch)
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (patch > 0)
        text += QLatin1Char('.') + QString::number(patch);
    return text;
}

// A label without the mark comes back unchanged; "Version ^0" with "3.6.2" gives "Version 3.6.2".
QString withVersion(const QString &label, const QString &version)
{
    QString text = label;
    const qsizetype at = text.indexOf(QLatin1String("^0"));
    if (at >= 0)
        text.replace(at, 2, version);
    return text;
}

QString makerMailAddress()
{
    return QString::fromUtf8(BuildSettings::MakerMail);
}

namespace {
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

QImage withWhiteTransparent(const QImage &picture)
{
    // This format holds one QRgb per pixel, which the cast below relies on. Writing through
    // scanLine() detaches the copy, so the caller's picture stays as it was.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // The mask ignores alpha, so only exact white matches: 0xFFFFFFFF becomes 0, while
            // 0xFFFEFFFF stays.
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
        }
    }
    return result;
}

const QImage *keptPicture(const QString &name)
{
    // A node-based map: the pictures handed out never move.
    static std::map<QString, QImage> kept;
    auto found = kept.find(name);
    if (found == kept.end()) {
        const QImage loaded(QStringLiteral(":/images/") + name);
        // A picture that fails to load is stored as a null image too, so later calls return
        // nullptr without trying again.
        found = kept.emplace(name, loaded.isNull() ? loaded : withWhiteTransparent(loaded)).first;
    }
    return found->second.isNull() ? nullptr : &found->second;
}

void BackdropCanvas::setBackdrop(const QImage *picture)
{
    // Not owned: the picture must outlive the canvas or be replaced first. Null paints nothing.
    m_backdrop = picture;
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent *)
{
    if (!m_backdrop)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *m_backdrop);
}

About::About(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("About"));
    keepTitleBarHints(this);
    setWindowTitle(QStringLiteral("Über..."));
    createControls();
    placeControls();
    // Needs the final window size, so it comes after placeControls().
    DesignLayout::centreOnScreen(this, parent);
    connect(OK, &QPushButton::clicked, this, &About::OK_Action);
    Version_Open();
}

void About::createControls()
{
    Canvas1 = new BackdropCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setBackdrop(keptPicture(QStringLiteral("AboutBild.png")));
    Canvas2 = new BackdropCanvas(this);
    Canvas2->setObjectName(QStringLiteral("Canvas2"));
    Canvas2->setBackdrop(keptPicture(QStringLiteral("Schriftzug.png")));

    Version = makeLabel(this, "Version", Resourcen::VersionsAusgabe());
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    StaticText1 = makeLabel(this, "StaticText1", QStringLiteral("© Quendal"));
    StaticText2 = makeLabel(this, "StaticText2", QStringLiteral("E-Mail: ") + makerMailAddress());
    StaticText3 = makeLabel(this, "StaticText3", Resourcen::About01());
    StaticText3->setWordWrap(true);
}

void About::placeControls()
{
    const QPoint extent = DesignLayout::place({
        { Canvas1, QRect(6, 28, 201, 216), QSize(201, 216) },
        { Canvas2, QRect(219, 21, 320, 70), QSize(320, 70) },
        { Version, QRect(219, 97, 320, 16) },
        { StaticText1, QRect(219, 124, 320, 16) },
        { OK, QRect(476, 231, 58, 20) },
        { StaticText2, QRect(219, 158, 320, 16) },
        { StaticText3, QRect(219, 184, 315, 35) },
    });
    // The point (539, 251) is the far corner of the controls as designed: 219 + 320 across and 231
    // + 20 down. What the controls reach beyond it is added to the window.
    setFixedSize(DesignLayout::grownSize(QSize(554, 270), QPoint(539, 251), extent));
}

void About::Version_Open()
{
    // Reads the label's own text back, so the mark has to be still in it.
    Version->setText(withVersion(Version->text(),
        versionText(TIROLLA_VERSION_MAJOR, TIROLLA_VERSION_MINOR, TIROLLA_VERSION_PATCH)));
}

void About::OK_Action()
{
    accept();
}

// The dialog's result is therefore Accepted whichever way the user closes it.
void About::reject()
{
    OK_Action();
}
