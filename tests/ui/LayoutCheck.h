#pragma once

// Walks every shown widget of a window and reports what a user would see as broken: a control
// that sticks out of its parent, two shown siblings that overlap, or a control squeezed below
// its size hint (clipped text). Run it on a window after show() at the scale under test.

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace testsupport {

// With VLM_GRAB_DIR naming a folder, keeps a picture of the window there as
// "<name>-scale<QT_SCALE_FACTOR>.png", for a look at what the test saw. False only when asked and
// the picture could not be written.
[[nodiscard]] inline bool keepPictureIfAsked(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VLM_GRAB_DIR");
    if (folder.isEmpty()) {
        return true;
    }
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    return window->grab().save(QStringLiteral("%1/%2-scale%3.png").arg(folder, name, scale));
}

struct LayoutCheckOptions
{
    // Widgets whose size is fixed on purpose below their hint (pictures, spacer labels) or
    // that overlap by design (a label drawn over a picture): matched by objectName.
    QStringList ignoredNames;
    // Smaller than its hint by at most this many pixels is not clipping (rounding at scale 2).
    int tolerancePx = 1;
};

[[nodiscard]] inline QString widgetPath(const QWidget *w)
{
    QStringList parts;
    for (const QWidget *p = w; p != nullptr; p = p->parentWidget()) {
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                : p->objectName());
    }
    return parts.join(QLatin1Char('/'));
}

// Every problem found, one line each; empty when the window looks right.
[[nodiscard]] inline QStringList checkLayout(const QWidget *root, const LayoutCheckOptions &options = {})
{
    QStringList problems;
    const auto ignored = [&](const QWidget *w) { return options.ignoredNames.contains(w->objectName()); };
    QList<const QWidget *> pending{root};
    while (!pending.isEmpty()) {
        const QWidget *parent = pending.takeFirst();
        QList<const QWidget *> shown;
        for (const QObject *child : parent->children()) {
            const auto *w = qobject_cast<const QWidget *>(child);
            if (w == nullptr || w->isWindow() || !w->isVisible()) {
                continue;
            }
            shown.append(w);
            pending.append(w);
        }
        // Scroll areas and stacked pages clip or switch their children by design.
        const bool clipsChildren = qobject_cast<const QAbstractScrollArea *>(parent) != nullptr ||
                                   qobject_cast<const QStackedWidget *>(parent) != nullptr;
        for (int i = 0; i < shown.size(); ++i) {
            const QWidget *w = shown.at(i);
            if (ignored(w)) {
                continue;
            }
            if (!clipsChildren && !parent->rect().contains(w->geometry())) {
                problems << QStringLiteral("%1 sticks out of its parent (%2,%3 %4x%5 in %6x%7)")
                                .arg(widgetPath(w))
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(parent->width())
                                .arg(parent->height());
            }
            const QSize hint = w->sizeHint();
            const QSize min = w->minimumSizeHint();
            const QSize need(qMin(hint.width(), min.isValid() ? qMax(min.width(), 0) : hint.width()),
                             qMin(hint.height(), min.isValid() ? qMax(min.height(), 0) : hint.height()));
            if (need.isValid() && (w->width() + options.tolerancePx < need.width() ||
                                   w->height() + options.tolerancePx < need.height())) {
                problems << QStringLiteral("%1 is squeezed to %2x%3 below its minimum %4x%5")
                                .arg(widgetPath(w))
                                .arg(w->width())
                                .arg(w->height())
                                .arg(need.width())
                                .arg(need.height());
            }
            for (int j = i + 1; j < shown.size(); ++j) {
                const QWidget *other = shown.at(j);
                if (ignored(other) || clipsChildren) {
                    continue;
                }
                if (w->geometry().intersects(other->geometry())) {
                    problems << QStringLiteral("%1 overlaps %2").arg(widgetPath(w), widgetPath(other));
                }
            }
        }
    }
    return problems;
}

} // namespace testsupport
