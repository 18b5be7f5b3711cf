#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class HelpSystem;

// The program's help: binds the application to its compiled help collection and shows topics by
// name in a help window. The main window holds the one instance; while it has a help file it
// also answers the help requests of every other window (the desktop services' help call).
class TCustomHelp : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCustomHelp)

public:
    explicit TCustomHelp(QObject *owner = nullptr);
    ~TCustomHelp() override;

    // The full path of the help collection in use; empty while there is none.
    [[nodiscard]] QString ChmFile() const;
    // Only the name part of value counts: the collection is that name with the extension
    // ".qhc", looked for beside the program (then in the build tree's help folder). When it is
    // not found nothing changes: without help file there stays none, and a help file in use
    // stays in use.
    void SetChmFile(const QString &value);

    // Shows the topic's page (its extension replaced by ".htm", appended when it has none;
    // letter case ignored). 0 when there is no help file or no such page, else 1.
    [[nodiscard]] int32_t HelpTopic(const QString &topic);

    // The folders searched for the collection, in order. Tests replace them; an empty list
    // restores the program's own folder and the build tree's help folder.
    static void setSearchFolders(const QStringList &folders);
    [[nodiscard]] static QStringList searchFolders();

    // The help window while it exists (for tests and for placing it); null before the first
    // topic and after it was closed.
    [[nodiscard]] QWidget *helpWindow() const;

private:
    // Opens the collection SetChmFile found: the help engine (and its database) is loaded when
    // help is first needed, not at the program's start.
    void openPending() const;
    // The collection named, opened: the first file of that name in the search folders that
    // opens as a help collection. False when none does.
    bool openCollection(const QString &value) const;
    void takeHelpRequests();

    mutable std::unique_ptr<HelpSystem> m_hook;
    mutable QString m_pending; // the name given to SetChmFile while its collection is not opened
};

class THelp final : public TCustomHelp
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelp)

public:
    explicit THelp(QObject *owner = nullptr);
    ~THelp() override;
};
