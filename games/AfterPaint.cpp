// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/AfterPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

class PaintWatch : public QObject
{
    Q_OBJECT

public:
    explicit PaintWatch(QWidget *widget)
        : QObject(widget)
    {
        setObjectName(QStringLiteral("tirolla-paint-watch"));
        widget->installEventFilter(this);
        // It may have been painted already: make sure a paint comes.
        widget->update();
    }

    void add(std::function<void()> work)
    {
        if (m_flushed)
            work();
        else
            m_waiting.push_back(std::move(work));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            // After this paint event has been handled.
            QTimer::singleShot(0, this, [this] {
                m_flushed = true;
                auto waiting = std::move(m_waiting);
                m_waiting.clear();
                // Closed in the meantime: nothing to get ready for.
                if (!static_cast<QWidget *>(parent())->isVisible())
                    return;
                for (auto &work : waiting)
                    work();
            });
        }
        return false;
    }

private:
    bool m_painted = false;
    // The work asked for before the first paint has been run (or dropped).
    bool m_flushed = false;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace

void RunAfterFirstPaint(QWidget *widget, std::function<void()> work)
{
    auto *watch = widget->findChild<PaintWatch *>(
        QStringLiteral("tirolla-paint-watch"), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new PaintWatch(widget);
    watch->add(std::move(work));
}

#include "AfterPaint.moc"
