#pragma once

// Walks every shown widget of a window and reports what a user would see as broken: a control
// that sticks out of its parent, two shown siblings that overlap, or a control squeezed below
// its size hint (clipped text). Run it on a window after show() at the scale under test.
// The mnemonic checks below walk the same way: two shown controls that answer one Alt+letter
// (Qt then only moves the focus between them), and a label whose Alt+letter leads nowhere.

#include <utility>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMenuBar>
#include <QPixmap>
#include <QRect>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace testsupport {

// With VLM_GRAB_DIR naming a folder, keeps a picture of the window there as
// "<name>-scale<QT_SCALE_FACTOR>.png", for a look at what the test saw. An aid to the eye, not a
// check: a picture that cannot be written is only reported.
inline void keepPictureIfAsked(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VLM_GRAB_DIR");
    if (folder.isEmpty()) {
        return;
    }
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    const QString file = QStringLiteral("%1/%2-scale%3.png").arg(folder, name, scale);
    if (!window->grab().save(file)) {
        qWarning("keepPictureIfAsked: cannot write %s", qPrintable(file));
    }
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

// ---- Mnemonics ----

// The letter Qt takes as the mnemonic of a caption (the character after the first single "&",
// "&&" being a literal ampersand), upper case; a null QChar when there is none.
[[nodiscard]] inline QChar mnemonicLetter(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) {
            continue;
        }
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

// A widget as a message names it: its objectName, else its class.
[[nodiscard]] inline QString shortName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

struct Mnemonic
{
    QChar letter;
    QString caption;
    QString where;                    // objectName, with the tab index for a tab
    const QWidget *control = nullptr; // the button, label, group box, tab bar or menu bar
};

// Every mnemonic a user can press in the window as it is now: the captions of its shown buttons,
// check and radio boxes, group boxes, labels, tabs of shown tab bars and menu bar titles. Hidden
// controls and other windows (dialogs parented to this one) answer no key, so they are left out.
[[nodiscard]] inline QList<Mnemonic> shownMnemonics(const QWidget *root)
{
    QList<Mnemonic> found;
    const auto add = [&](const QString &caption, const QString &where, const QWidget *control) {
        const QChar letter = mnemonicLetter(caption);
        if (!letter.isNull()) {
            found.append({letter, caption, where, control});
        }
    };
    QList<const QWidget *> pending{root};
    while (!pending.isEmpty()) {
        const QWidget *w = pending.takeFirst();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            add(button->text(), shortName(w), w);
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            add(label->text(), shortName(w), w);
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            add(group->title(), shortName(w), w);
        } else if (const auto *bar = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->isTabVisible(i)) {
                    add(bar->tabText(i), QStringLiteral("%1 tab %2").arg(shortName(w)).arg(i), w);
                }
            }
        } else if (const auto *menus = qobject_cast<const QMenuBar *>(w)) {
            for (const QAction *action : menus->actions()) {
                if (action->isVisible()) {
                    add(action->text(), shortName(w), w);
                }
            }
        }
        for (const QObject *child : w->children()) {
            const auto *cw = qobject_cast<const QWidget *>(child);
            if (cw != nullptr && !cw->isWindow() && cw->isVisibleTo(root)) {
                pending.append(cw);
            }
        }
    }
    return found;
}

struct MnemonicCheckOptions
{
    // Two captions that may share their letter: pairs whose wording and mnemonic are fixed
    // from outside. Each entry allows exactly that pair, in either order.
    QList<std::pair<QString, QString>> allowedPairs;
};

// Every problem with the mnemonics shown in the window now, one line each, each naming the
// window and its state: a letter that two shown controls use, a label whose letter has no shown
// control to lead to (no buddy, or a hidden one).
[[nodiscard]] inline QStringList checkMnemonics(const QWidget *root, const QString &state,
                                                const MnemonicCheckOptions &options = {})
{
    QStringList problems;
    const QString window = shortName(root);
    const QList<Mnemonic> mnemonics = shownMnemonics(root);
    const auto allowed = [&](const QString &a, const QString &b) {
        for (const auto &pair : options.allowedPairs) {
            if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < mnemonics.size(); ++i) {
        const Mnemonic &m = mnemonics.at(i);
        for (int j = i + 1; j < mnemonics.size(); ++j) {
            const Mnemonic &other = mnemonics.at(j);
            if (other.letter == m.letter && !allowed(m.caption, other.caption)) {
                problems << QStringLiteral("%1 (%2): Alt+%3 is both \"%4\" (%5) and \"%6\" (%7)")
                                .arg(window, state, QString(m.letter), m.caption, m.where, other.caption,
                                     other.where);
            }
        }
        if (const auto *label = qobject_cast<const QLabel *>(m.control)) {
            const QWidget *buddy = label->buddy();
            if (buddy == nullptr) {
                problems << QStringLiteral("%1 (%2): label \"%3\" (%4) has Alt+%5 but no control to lead to")
                                .arg(window, state, m.caption, m.where, QString(m.letter));
            } else if (!buddy->isVisibleTo(root)) {
                problems << QStringLiteral("%1 (%2): label \"%3\" (%4) leads to the hidden %5")
                                .arg(window, state, m.caption, m.where, shortName(buddy));
            }
        }
    }
    return problems;
}

// Presses the mnemonic of every shown label whose buddy can take the focus and reports each one
// that does not bring the focus to its buddy. The window must be shown; it is made active.
// Labels only: their key moves the focus and nothing else, where a button's key would act.
[[nodiscard]] inline QStringList pressLabelMnemonics(QWidget *root, const QString &state)
{
    QStringList problems;
    QApplication::setActiveWindow(root);
    if (!QTest::qWaitForWindowActive(root)) {
        return {QStringLiteral("%1 (%2): the window does not become active").arg(shortName(root), state)};
    }
    const QList<Mnemonic> mnemonics = shownMnemonics(root);
    for (const Mnemonic &m : mnemonics) {
        const auto *label = qobject_cast<const QLabel *>(m.control);
        QWidget *buddy = label == nullptr ? nullptr : label->buddy();
        if (buddy == nullptr || !buddy->isVisible() || !buddy->isEnabled() ||
            buddy->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        root->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(root, m.letter.toLatin1(), Qt::AltModifier);
        const QWidget *focus = QApplication::focusWidget();
        const QWidget *target = buddy->focusProxy() != nullptr ? buddy->focusProxy() : buddy;
        if (focus != target) {
            problems << QStringLiteral("%1 (%2): Alt+%3 of \"%4\" brings the focus to %5, not to %6")
                            .arg(shortName(root), state, QString(m.letter), m.caption,
                                 focus == nullptr ? QStringLiteral("nothing") : shortName(focus),
                                 shortName(target));
        }
    }
    return problems;
}

// Both mnemonic checks of a shown window in its present state: what a window test expects empty.
[[nodiscard]] inline QStringList checkMnemonicKeys(QWidget *root, const QString &state,
                                                   const MnemonicCheckOptions &options = {})
{
    QApplication::processEvents();
    return checkMnemonics(root, state, options) + pressLabelMnemonics(root, state);
}

} // namespace testsupport
