#pragma once

// The program's windows made as the program entry makes them (CreateForms), in a folder of the
// test's own, the en-US locale and the program's feature set. The system editor runs its session
// as the test gives it, shown without a modal loop; message boxes and file dialogs are answered
// by the services fake; the user types through key events.

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "About.h"
#include "EnergyReport.h"
#include "FakeServices.h"
#include "Fan.h"
#include "FileQ7.h"
#include "KvsCodepage.h"
#include "KvsEnergyFeatures.h"
#include "KvsEnergyHelper.h"
#include "KvsEnergyProject.h"
#include "KvsForms.h"
#include "KvsShared.h"
#include "KvsTreeViewHelper.h"
#include "Main.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace pathstest {

inline const QString kSaved = QStringLiteral("Project Saved.");
inline const QString kSaveActive = QStringLiteral("Save active project?");

class ProgramTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        uitest::useSettingsFolder(path(QStringLiteral("settings")));
        // The recovery copy goes below the user's data folder.
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
        uitest::useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_features.emplace(uitest::programFeatureSet());
        services = std::make_unique<FakeServices>();
        startProgram();
    }

    void TearDown() override
    {
        endProgram();
        services.reset();
        m_features.reset();
        uitest::useSystemLocale();
        qputenv("XDG_DATA_HOME", m_previousDataHome);
    }

    // The program's start: fresh globals, every window, the main window's first show.
    void startProgram()
    {
        InitializeGlobals();
        ProgramPath = path(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(ProgramPath));
        FileHistory = {};
        CmdLineFile.clear();
        SetupDone = false;
        SelectedAppType = -1;
        EditorShown = false;
        ReturnToOverview = true;
        CreateForms();
        Form1->setModalRunner([this](QDialog &dialog) { return runModal(dialog); });
        Form1->show();
        Form1->FormShow();
        activate(Form1);
    }

    void endProgram()
    {
        if (Form1 == nullptr) {
            return;
        }
        DestroyForms();
        setReportCompanyLogoSource({});
        setReportMailSender({});
    }

    // Quits and starts the program again: nothing of the last run is left but its files and
    // settings.
    void restartProgram()
    {
        endProgram();
        startProgram();
    }

    static void activate(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

    QString writeFile(const QString &name, const QString &text)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encodeWindows1252(text));
        return file;
    }

    static QByteArray bytes(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The file without its date line (the writer stamps today's date).
    static QByteArray withoutDate(QByteArray data)
    {
        const qsizetype start = data.indexOf("\r\nDATE       : ");
        return start < 0 ? data : data.remove(start, data.indexOf("\r\n", start + 2) - start);
    }

    // ---- The user's session in the editor ----

    // The next showing of the editor runs this session; the session must close the editor.
    void inEditor(std::function<void()> session) { m_sessions.push_back(std::move(session)); }

    int runModal(QDialog &dialog)
    {
        if (&dialog != FanForm) {
            modalShown.append(dialog.objectName());
            return onModal ? onModal(dialog) : int(QDialog::Rejected);
        }
        ++editorShows;
        dialog.show();
        activate(&dialog);
        if (m_sessions.empty()) {
            ADD_FAILURE() << "the editor was shown with no session planned";
        } else {
            const std::function<void()> session = std::move(m_sessions.front());
            m_sessions.pop_front();
            session();
        }
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the session left the editor open";
            dialog.done(QDialog::Rejected);
        }
        return dialog.result();
    }

    template <class T> static T *child(const char *name)
    {
        T *found = FanForm->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QLineEdit *edit(const QString &name)
    {
        auto *found = FanForm->findChild<QLineEdit *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The control can take the user's input where it stands.
    static bool usable(const QWidget *w)
    {
        const auto *line = qobject_cast<const QLineEdit *>(w);
        return w != nullptr && w->isVisible() && w->isEnabled() && (line == nullptr || !line->isReadOnly());
    }

    // Types text into an edit as the user does: in by Tab, everything selected, one key per
    // character, out by Tab.
    static void typeInto(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // Moves a combo's choice by the arrow keys to the item with object (or index) wanted.
    static void chooseByKeys(QComboBox *combo, int index)
    {
        combo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        while (combo->currentIndex() < index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, Qt::Key_Down);
            if (combo->currentIndex() == before) {
                break;
            }
        }
        while (combo->currentIndex() > index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, Qt::Key_Up);
            if (combo->currentIndex() == before) {
                break;
            }
        }
    }

    // A check box or radio button pressed with the space bar.
    static void pressSpace(QAbstractButton *button)
    {
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(button, Qt::Key_Space);
    }

    static void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The user clicks the tab of step (1..5).
    static void goToStep(int step)
    {
        auto *pages = child<QTabWidget>("PageControl1");
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(step - 1).center());
        QApplication::processEvents();
        ASSERT_EQ(pages->currentIndex(), step - 1);
    }

    // The user selects system index in the systems tree and opens it with "Edit System".
    static void editSystemFromTree(int index)
    {
        auto *tree = child<QTreeWidget>("tvwSystems");
        tree->expandAll();
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            TKvsTreeNode node;
            bool ok = false;
            TKvsTreeView::Clone(ok, node, *it);
            if ((*it)->parent() != nullptr && (*it)->parent()->parent() != nullptr &&
                node.Data == ProjectAnalysis->GetSystemAnalysis(index)) {
                item = *it;
            }
        }
        ASSERT_NE(item, nullptr) << index;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
        ASSERT_EQ(CurrentSystemIndex, index);
        click(child<QPushButton>("Edit"));
    }

    // Every result label of system index, as the editor shows them when it is calculated.
    static QStringList resultLabels(int index)
    {
        FanForm->Calculate_Single_System(index, 0);
        QStringList texts;
        for (int slot = 0; slot < kReportLabelSlotCount; ++slot) {
            const QLabel *label = ReportLabel(slot);
            texts << (label != nullptr ? label->text() : QStringLiteral("<unbound>"));
        }
        return texts;
    }

    // ---- The main window's commands, by their keys ----

    void pressOnMainWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate(Form1);
        QTest::keyClick(Form1, static_cast<Qt::Key>(key), modifiers);
    }

    // Open Project (Ctrl+O) with file answered in the dialog.
    void openWithKeys(const QString &file)
    {
        services->fileAnswers.push_back(file);
        pressOnMainWindow(Qt::Key_O, Qt::ControlModifier);
    }

    std::unique_ptr<FakeServices> services;
    int editorShows = 0;
    QStringList modalShown;
    std::function<int(QDialog &)> onModal;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousDataHome;
    std::optional<KvsFeatureSetOverride> m_features;
    std::deque<std::function<void()>> m_sessions;
};

} // namespace pathstest
