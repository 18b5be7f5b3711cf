#pragma once

// What the calculator tests share: the number locale set per test, the calculator under test,
// shown and active so that focus moves produce the edits' exits, and finding its controls.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "Formulas.h"
#include "Formulas2.h"
#include "KvsShared.h"
#include "KvsUnitConversion.h"
#include "VarQ7.h"

namespace calctest {

// The screen number form and the key filters' separators of one locale, for one test.
class ScopedNumberLocale
{
public:
    explicit ScopedNumberLocale(const QLocale &locale)
        : m_locale(NumberLocale()), m_decimal(SystemDecimalSeparator), m_thousand(SystemThousandSeparator)
    {
        SetNumberLocale(locale);
        SystemDecimalSeparator = NumberDecimalSeparator();
        SystemThousandSeparator = NumberThousandSeparator();
    }
    ~ScopedNumberLocale()
    {
        SetNumberLocale(m_locale);
        SystemDecimalSeparator = m_decimal;
        SystemThousandSeparator = m_thousand;
    }
    ScopedNumberLocale(const ScopedNumberLocale &) = delete;
    ScopedNumberLocale &operator=(const ScopedNumberLocale &) = delete;

private:
    QLocale m_locale;
    QChar m_decimal;
    QChar m_thousand;
};

// The calculation variant for one test (the hp-to-kW factor of the metric powers).
class ScopedCompatibilityMode
{
public:
    explicit ScopedCompatibilityMode(TKvsCompatibilityMode mode)
    {
        SetCompatibilityModeSource([mode] { return mode; });
    }
    ~ScopedCompatibilityMode() { SetCompatibilityModeSource({}); }
    ScopedCompatibilityMode(const ScopedCompatibilityMode &) = delete;
    ScopedCompatibilityMode &operator=(const ScopedCompatibilityMode &) = delete;
};

// A number written in the English form ("1,000.50") in the form of the current number locale.
inline QString localized(const char *english)
{
    QString out;
    for (const QChar c : QString::fromLatin1(english)) {
        if (c == u',') {
            out += NumberThousandSeparator();
        } else if (c == u'.') {
            out += NumberDecimalSeparator();
        } else {
            out += c;
        }
    }
    return out;
}

inline std::unique_ptr<TFormulaCalculator> makeCalculator(FormulaUnitSystem system)
{
    if (system == FormulaUnitSystem::Metric) {
        return std::make_unique<TFm2>(nullptr);
    }
    return std::make_unique<TFm>(nullptr);
}

// Shows the window (which runs its show handler) and makes it the active window, so that focus
// changes reach the edits.
inline void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

template <typename T> T *child(const QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QLineEdit *edit(const QWidget &w, const char *name)
{
    return child<QLineEdit>(w, name);
}
inline QLabel *label(const QWidget &w, const char *name)
{
    return child<QLabel>(w, name);
}
inline QPushButton *button(const QWidget &w, const char *name)
{
    return child<QPushButton>(w, name);
}
inline QComboBox *combo(const QWidget &w, const char *name)
{
    return child<QComboBox>(w, name);
}

// Replaces the edit's text the way a user does: select all, then type (through the key filter).
inline void typeInto(QLineEdit *target, const QString &text)
{
    target->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            // QTest maps only ASCII to keys: a separator such as U+202F comes as text alone.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Presses a button by its Alt shortcut. Qt clicks a button pressed by shortcut after showing it
// down for a moment: wait until it is released (a wait for the click, not a measure of time).
inline void pressShortcut(QWidget &window, Qt::Key key, QPushButton *target)
{
    QTest::keyClick(&window, key, Qt::AltModifier);
    ASSERT_TRUE(target->isDown()) << "the shortcut did not reach " << target->objectName().toStdString();
    for (int i = 0; i < 1000 && target->isDown(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_FALSE(target->isDown());
}

// Chooses an item of a combo box with the keyboard, as a user does (the change handler runs).
inline void chooseItem(QComboBox *box, int index)
{
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
}

} // namespace calctest
