// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

// QIconEngine::scaledPixmap's size is in device pixels before Qt 6.8 and in
// layout pixels from 6.8 on.
constexpr bool ScaledSizeInDevicePixels = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

// Stands for a standard icon of a style and asks the style for it when the
// icon is first measured or drawn.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(const QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : m_style(style)
        , m_which(which)
        , m_widget(widget)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    // Before Qt 6.8, a request for 32 by 32 at scale 2 is divided to 16 by 16 layout pixels, which
    // the icon renders at scale 2 as 32 device pixels again. From 6.8 on the size is passed on
    // unchanged.
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The icon answers for its size in layout pixels.
        return icon().pixmap(ScaledSizeInDevicePixels ? size / scale : size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override
    {
        // A copy made before the first use reads its own icon later; one made afterwards takes
        // along the icon already read.
        auto *copy = new DeferredIconEngine(m_style, m_which, m_widget);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!m_icon) {
            const QStyle *style = m_style ? m_style.data() : QApplication::style();
            m_icon = style->standardIcon(m_which, nullptr, m_widget);
        }
        return *m_icon;
    }

    // Guarded, as an icon can outlive the style or the widget. With the style gone, icon() asks
    // the application's current style.
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    // Empty means not asked yet. A null icon from the style still fills it, so the style is asked
    // only once.
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(
    StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    const bool extension = which == SP_ToolBarHorizontalExtensionButton
        || which == SP_ToolBarVerticalExtensionButton;
    // An option belongs to the caller and may be gone by the time the icon is drawn, so a request
    // with one is answered at once.
    if (!extension || option)
        return QProxyStyle::standardIcon(which, option, widget);
    // The QIcon takes ownership of the engine. Given this style instead of baseStyle(), icon()
    // would only get another deferred icon.
    return QIcon(new DeferredIconEngine(baseStyle(), which, widget));
}
