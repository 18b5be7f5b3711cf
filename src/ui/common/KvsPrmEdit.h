#pragma once

// Parameter edits of the windows: a line edit seen through the parameter store's interface, the
// tag that carries an edit's parameter number, and an owner that finds a window's edits by name.

#include <map>
#include <memory>

#include <QPointer>
#include <QString>

#include "Default.h"

class QLineEdit;
class QObject;
class QWidget;

// The tag of a control (its parameter number for a parameter edit); 0 when none was set.
[[nodiscard]] int controlTag(const QObject *control);
void setControlTag(QObject *control, int tag);

// What the program last wrote into a parameter edit, so that an edit the user did not touch can
// give back exactly what it was filled with (its text is rounded to the parameter's decimals).
// The text is recorded by every write through the store; the exact value only where the writer
// knows it (noteProgramValue).
void noteProgramText(QLineEdit *edit);
void noteProgramValue(QLineEdit *edit, float value);
// The user typed into the edit: what it shows is his, even where it reads as the program's text
// did (2999.6 typed where the program showed 3,000 for 2999.6).
void forgetProgramText(QLineEdit *edit);
// True when the edit still shows the text the program last wrote into it.
[[nodiscard]] bool isProgramText(const QLineEdit *edit);
// The exact value written with the text still shown; False when the user changed the text or the
// writer gave no value.
[[nodiscard]] bool programValue(const QLineEdit *edit, float &value);

// One line edit as the store sees it. The edit may go away first: every call then does nothing.
class KvsLineEditPrm final : public IKvsPrmEdit
{
public:
    explicit KvsLineEditPrm(QLineEdit *edit);
    [[nodiscard]] QString text() const override;
    void setText(const QString &text) override;
    [[nodiscard]] int tag() const override;
    void setTag(int tag) override;
    [[nodiscard]] bool showAsLabel() override;
    // Layouts place the edits: moving one by pixels is not needed.
    void moveDown(int pixels) override;
    [[nodiscard]] QLineEdit *edit() const { return m_edit; }

private:
    QPointer<QLineEdit> m_edit;
};

// Finds the line edits below a window by objectName.
class KvsWidgetPrmEditOwner final : public IKvsPrmEditOwner
{
public:
    explicit KvsWidgetPrmEditOwner(QWidget *root);
    ~KvsWidgetPrmEditOwner() override;
    KvsWidgetPrmEditOwner(const KvsWidgetPrmEditOwner &) = delete;
    KvsWidgetPrmEditOwner &operator=(const KvsWidgetPrmEditOwner &) = delete;
    [[nodiscard]] IKvsPrmEdit *findEdit(const QString &name) override;

private:
    QPointer<QWidget> m_root;
    std::map<QString, std::unique_ptr<KvsLineEditPrm>> m_edits;
};

// Edits of a window that does not exist (a test that builds the editor without the program
// setup): each name gets an invisible edit of its own, so the store binds and keeps values.
class KvsDetachedPrmEditOwner final : public IKvsPrmEditOwner
{
public:
    KvsDetachedPrmEditOwner();
    ~KvsDetachedPrmEditOwner() override;
    KvsDetachedPrmEditOwner(const KvsDetachedPrmEditOwner &) = delete;
    KvsDetachedPrmEditOwner &operator=(const KvsDetachedPrmEditOwner &) = delete;
    [[nodiscard]] IKvsPrmEdit *findEdit(const QString &name) override;

private:
    struct Detached;
    std::map<QString, std::unique_ptr<Detached>> m_edits;
};
