#include "KvsAutoUpdate.h"

#include <csignal>
#include <optional>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EnergyReport.h"
#include "FakeServices.h"
#include "FixtureProjects.h"
#include "Fan.h"
#include "KvsEnergyFeatures.h"
#include "KvsForms.h"
#include "KvsPasswordStore.h"
#include "KvsServices.h"
#include "KvsUnattendedServices.h"
#include "KvsUpdateInfo.h"
#include "LayoutCheck.h"
#include "MailIt.h"
#include "Main.h"
#include "Multip.h"
#include "VLM32MD_US.h"
#include "VarQ7.h"
#include "UpdateTestServer.h"
#include "WindowTestSettings.h"
#include "uReg.h"

namespace {

using testsupport::RecordingProxy;
using testsupport::TestHttpsServer;

class FakePasswordStore final : public KvsPasswordStore
{
public:
    FakePasswordStore() : m_previous(setPasswordStore(this)) {}
    ~FakePasswordStore() override { setPasswordStore(m_previous); }
    FakePasswordStore(const FakePasswordStore &) = delete;
    FakePasswordStore &operator=(const FakePasswordStore &) = delete;

    QString readPassword(const QString &key) override { return entries.value(key); }
    void writePassword(const QString &key, const QString &password) override
    {
        entries.insert(key, password);
    }

    QHash<QString, QString> entries;

private:
    KvsPasswordStore *m_previous;
};

QString runSignTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VLM_UPDATE_SIGN_TOOL), arguments);
    tool.waitForFinished(30000);
    return tool.exitCode() == 0 ? QString() : QString::fromUtf8(tool.readAllStandardError());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The wizard's message for an error that ended a run.
QString abortedText(const QString &error)
{
    return QStringLiteral("Update aborted : ") + error +
           QStringLiteral("\n\nPlease check your connection or retry at a later time.");
}

struct FeedFile
{
    QString path;
    QByteArray content;
    QString url;          // empty: the server's /files/<path>
    QByteArray announced; // empty: the real content's hash and size
};

class UpdateWizard : public ::testing::Test
{
public:
    void SetUp() override
    {
        uitest::useSettingsFolder(m_settings.path());
        // The log is the user's (one file for every test binary): a test reads what it wrote.
        m_logStart = QFileInfo(updateLogPath()).size();
        m_server.requests.clear();
        m_server.authorizations.clear();
        m_server.hosts.clear();
        m_server.closedEarly.clear();
        ASSERT_EQ(runSignTool({QStringLiteral("keygen"), QStringLiteral("--force"),
                               m_keys.filePath(QStringLiteral("public.key")),
                               m_keys.filePath(QStringLiteral("secret.key"))}),
                  QString());
        m_publicKey = QString::fromLatin1(readAll(m_keys.filePath(QStringLiteral("public.key"))).trimmed());
        // A row of a table starts again from an installed program alone.
        QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir(m_program.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_program.path()));
        m_restarts = 0;
        m_restartWorks = true;
        writeAll(m_program.filePath(QStringLiteral("vlm")), "old program");
        writeAll(m_program.filePath(QStringLiteral("help/VLM32M_US.qch")), "old help");
        m_dialog = makeWizard();
        m_dialog->WebUpdate1().setRestarter([this] {
            ++m_restarts;
            return m_restartWorks;
        });
    }

    void TearDown() override
    {
        m_dialog.reset();
        TReg::setStoreFolders(QString(), QString());
    }

    // A wizard that trusts the test server and installs into the test's program folder.
    [[nodiscard]] std::unique_ptr<TUpdateAvailableDialog> makeWizard() const
    {
        auto wizard = std::make_unique<TUpdateAvailableDialog>(nullptr);
        wizard->WebUpdate1().setSslConfiguration(testsupport::trustingTestCertificate());
        wizard->WebUpdate1().setProgramFolder(m_program.path());
        return wizard;
    }

    // Publishes a signed feed of version 4.2.0.0 with these files.
    void publish(const QList<FeedFile> &files, const QString &version = QStringLiteral("4.2.0.0"),
                 bool tamperAfterSigning = false)
    {
        QJsonArray list;
        for (const FeedFile &file : files) {
            const QByteArray announced = file.announced.isEmpty() ? file.content : file.announced;
            const QString url =
                file.url.isEmpty() ? m_server.url(QStringLiteral("/files/") + file.path) : file.url;
            list.append(
                QJsonObject{{QStringLiteral("path"), file.path},
                            {QStringLiteral("size"), double(announced.size())},
                            {QStringLiteral("sha256"),
                             QString::fromLatin1(
                                 QCryptographicHash::hash(announced, QCryptographicHash::Sha256).toHex())},
                            {QStringLiteral("url"), url}});
            m_server.setRoute(QStringLiteral("/files/") + file.path, {200, file.content, {}});
        }
        const QJsonObject root{
            {QStringLiteral("version"), version},
            {QStringLiteral("whatsnew"), QStringLiteral("Faster reports.\n<b>not bold</b>")},
            {QStringLiteral("license"), QStringLiteral("You may use it.")},
            {QStringLiteral("files"), list}};
        const QString info = m_feed.filePath(QStringLiteral("update.json"));
        writeAll(info, QJsonDocument(root).toJson());
        ASSERT_EQ(runSignTool({QStringLiteral("sign"), m_keys.filePath(QStringLiteral("secret.key")), info}),
                  QString());
        QByteArray data = readAll(info);
        if (tamperAfterSigning) {
            data.replace("4.2.0.0", "9.9.9.9");
        }
        m_server.setRoute(QStringLiteral("/update.json"), {200, data, m_requireAuth});
        m_server.setRoute(QStringLiteral("/update.json.sig"),
                          {200, readAll(info + QStringLiteral(".sig")), m_requireAuth});
    }

    void initialize(const QString &user = QString(), const QString &password = QString())
    {
        m_dialog->WebUpdate1().setPublicKey(m_publicKey);
        m_dialog->initializeAU(
            TUpdateAvailableDialog::kSetupRegistryPath, QStringLiteral("Korvane Velmora for VFDs"), user,
            password, m_server.url(QStringLiteral("/update.json")), TUpdateAvailableDialog::kBuildKey);
    }

    template <typename T> T *control(const char *name)
    {
        T *found = m_dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Check boxes and radio buttons take clicks on their box and text only: aim at the box.
    void click(const char *name)
    {
        QAbstractButton *button = control<QAbstractButton>(name);
        const bool box = qobject_cast<QPushButton *>(button) == nullptr;
        QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : QPoint());
    }

    // Runs action whenever the wizard shows page (once per showing).
    void onPage(int page, std::function<void()> action)
    {
        QObject::connect(control<QStackedWidget>("cxUpdatePageControl"), &QStackedWidget::currentChanged,
                         m_dialog.get(), [page, action](int shown) {
                             if (shown == page) {
                                 QTimer::singleShot(0, action);
                             }
                         });
    }

    // Shows the wizard on page 2 (an update was found) and presses Update Now.
    void runUpdate()
    {
        EXPECT_TRUE(m_dialog->CheckForUpdate(false));
        m_dialog->show();
        m_dialog->CheckforUpdateBtnClick();
        EXPECT_EQ(m_dialog->currentPage(), 2);
        click("UpdateNowBtn");
    }

    // atRestart runs on the restart page before Restart Now is clicked.
    void walkToTheEnd(const QStringList &untick = {}, const std::function<void()> &atRestart = {})
    {
        onPage(3, [this] { click("NextBtn"); });
        onPage(4, [this] {
            EXPECT_FALSE(control<QPushButton>("NextLicenseBtn")->isEnabled());
            click("AcceptCheckBox1");
            EXPECT_TRUE(control<QPushButton>("NextLicenseBtn")->isEnabled());
            click("NextLicenseBtn");
        });
        onPage(5, [this, untick] {
            auto *list = control<QListWidget>("checklist");
            for (int i = 0; i < list->count(); ++i) {
                if (untick.contains(list->item(i)->text())) {
                    list->item(i)->setCheckState(Qt::Unchecked);
                }
            }
            click("NextFilesBtn");
        });
        onPage(7, [this, atRestart] {
            if (atRestart) {
                atRestart();
            }
            click("RestartBtn");
        });
    }

    static QString updateLogPath()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QStringLiteral("UPDATE.LOG"));
    }

    // The update log's lines written since the test began: every request and redirect.
    [[nodiscard]] QByteArray updateLog() const { return readAll(updateLogPath()).mid(m_logStart); }

    // The start-up check with its answer waited for, as the main window receives it: the events
    // go on meanwhile (a test answers the service or uses the wizard from them). start begins the
    // check: the wizard's own call unless given (the main window's first show).
    bool checkAtStart(const std::function<void()> &start = {})
    {
        std::optional<bool> answer;
        const QObject taking; // ends the connection with this wait
        QObject::connect(m_dialog.get(), &TUpdateAvailableDialog::startupCheckFinished, &taking,
                         [&answer](bool found) {
                             if (!answer) {
                                 answer = found;
                             }
                         });
        if (start) {
            start();
        } else {
            m_dialog->CheckForUpdateAuto();
        }
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000));
        return answer.value_or(false);
    }

    // The first-start notice was closed before: the wizard opens on its check page.
    void pastTheFirstStart()
    {
        m_dialog->Save_AutoUpdate_Check_Setting();
        ASSERT_FALSE(m_dialog->AuFirstTimeStartState());
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_keys;
    QTemporaryDir m_feed;
    QTemporaryDir m_program;
    QString m_publicKey;
    TestHttpsServer m_server;
    QByteArray m_requireAuth;
    std::unique_ptr<TUpdateAvailableDialog> m_dialog;
    FakePasswordStore m_passwords;
    qint64 m_logStart = 0;
    int m_restarts = 0;
    bool m_restartWorks = true;
};

TEST_F(UpdateWizard, InstallsOnlyTheTickedFilesAfterEveryCheckAndRestarts)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}},
             {QStringLiteral("help/VLM32M_US.qch"), "new help", {}, {}},
             {QStringLiteral("extra.txt"), "never fetched", {}, {}}});
    initialize();
    walkToTheEnd({QStringLiteral("extra.txt")});
    runUpdate();
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("new program"));
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("help/VLM32M_US.qch"))), QByteArray("new help"));
    EXPECT_FALSE(QFile::exists(m_program.filePath(QStringLiteral("extra.txt"))));
    EXPECT_FALSE(m_server.requests.contains(QStringLiteral("/files/extra.txt")));
    EXPECT_EQ(m_restarts, 1);
    EXPECT_FALSE(m_dialog->isVisible());
    // Texts from the server are shown as they are, never as markup.
    EXPECT_EQ(control<QPlainTextEdit>("UpdateInfoMemo")->toPlainText(),
              QStringLiteral("Faster reports.\n<b>not bold</b>"));
    EXPECT_EQ(control<QLabel>("lblFileCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(control<QLabel>("lblFileName")->text(), QStringLiteral("Downloading VLM32M_US.qch"));
}

TEST_F(UpdateWizard, ReportsEachFailureWithItsCodeAndInstallsNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(UpdateWizard &)> arrange;
        const char *message;
    };
    const QString tail = QStringLiteral("\n\nPlease check your connection or retry at a later time.");
    const Case cases[] = {
        {"TamperedFile",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "evil program", {}, "new program"}});
         },
         "Update aborted : Signature Error #11"},
        // Same size as announced: only the SHA-256 comparison can tell.
        {"TamperedFileOfTheSameSize",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new progrXm", {}, "new program"}});
         },
         "Update aborted : Signature Error #11"},
        {"WrongSize",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new program and more", {}, "new program"}});
         },
         "Update aborted : Signature Error #11"},
        {"FileNotFound",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new program", {}, {}}});
             t.m_server.setRoute(QStringLiteral("/files/vlm"), {404, "gone", {}});
         },
         "Update aborted : Update Not Found Error #2"},
        {"TargetIsAFolder",
         [](UpdateWizard &t) {
             t.publish(
                 {{QStringLiteral("vlm"), "new program", {}, {}}, {QStringLiteral("data"), "file", {}, {}}});
             QDir(t.m_program.path()).mkdir(QStringLiteral("data"));
         },
         "Update aborted : File Replace Error #19"},
        {"UnwritableFolder",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new program", {}, {}}});
             QFile::setPermissions(t.m_program.path(), QFile::ReadOwner | QFile::ExeOwner);
         },
         "Update aborted : File Replace Error #19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeServices services;
        c.arrange(*this);
        if (geteuid() == 0 && std::string(c.name) == "UnwritableFolder") {
            // root writes into read-only folders: the refusal cannot be shown here.
            QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            continue;
        }
        initialize();
        walkToTheEnd();
        services.expectMessage(KvsMessageKind::Error, QString::fromUtf8(c.message) + tail,
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        runUpdate();
        QFile::setPermissions(m_program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
        EXPECT_EQ(m_restarts, 0);
        EXPECT_FALSE(m_dialog->isVisible());
        if (std::string(c.name) == "UnwritableFolder" || std::string(c.name) == "TargetIsAFolder") {
            // Refused before anything was downloaded.
            EXPECT_FALSE(m_server.requests.contains(QStringLiteral("/files/vlm")));
        }
    }
}

TEST_F(UpdateWizard, RefusesUnsafeInformationBeforeShowingAnyPage)
{
    struct Case
    {
        const char *name;
        QList<FeedFile> files;
        bool tamper;
        const char *message;
    };
    const QString tail = QStringLiteral("\n\nPlease check your connection or retry at a later time.");
    const Case cases[] = {
        {"TamperedInformation",
         {{QStringLiteral("vlm"), "new", {}, {}}},
         true,
         "Update aborted : Signature Error #11"},
        {"HttpAddress",
         {{QStringLiteral("vlm"), "new", QStringLiteral("http://127.0.0.1/vlm"), {}}},
         false,
         "Update aborted : Incorrect Source Error #10"},
        {"ParentPath",
         {{QStringLiteral("../outside"), "new", {}, {}}},
         false,
         "Update aborted : Incorrect Source Error #10"},
        {"AbsolutePath",
         {{QStringLiteral("/etc/vlm"), "new", {}, {}}},
         false,
         "Update aborted : Incorrect Source Error #10"},
        {"SamePathTwice",
         {{QStringLiteral("vlm"), "new", {}, {}}, {QStringLiteral("vlm"), "newer", {}, {}}},
         false,
         "Update aborted : Incorrect Source Error #10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices services;
        publish(c.files, QStringLiteral("4.2.0.0"), c.tamper);
        initialize();
        m_dialog->show();
        services.expectMessage(KvsMessageKind::Error, QString::fromUtf8(c.message) + tail,
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        m_dialog->CheckforUpdateBtnClick();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_FALSE(QFile::exists(QDir(m_program.path()).filePath(QStringLiteral("../outside"))));
        EXPECT_TRUE(m_server.requests.filter(QStringLiteral("/files/")).isEmpty())
            << m_server.requests.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(UpdateWizard, RefusesALinkOnTheWayIntoTheProgramFolder)
{
    FakeServices services;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_program.filePath(QStringLiteral("linked"))));
    publish({{QStringLiteral("linked/vlm"), "new", {}, {}}});
    initialize();
    walkToTheEnd();
    services.expectMessage(
        KvsMessageKind::Error,
        QStringLiteral("Update aborted : Incorrect Source Error #10\n\nPlease check your connection "
                       "or retry at a later time."),
        KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    runUpdate();
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("vlm"))));
    EXPECT_FALSE(m_server.requests.contains(QStringLiteral("/files/linked/vlm")));
}

TEST_F(UpdateWizard, AsksForAccessWithTheUserNameAndSaysWhenRefused)
{
    m_requireAuth = "anna:secret";
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    {
        FakeServices services;
        initialize(QStringLiteral("anna"), QStringLiteral("secret"));
        EXPECT_TRUE(m_dialog->CheckForUpdate(false));
    }
    {
        FakeServices services;
        initialize(QStringLiteral("anna"), QStringLiteral("wrong"));
        services.expectMessage(
            QStringLiteral("Update aborted : Access Error #1\n\nPlease check your connection or "
                           "retry at a later time."),
            KvsMessageAnswer::Ok);
        EXPECT_FALSE(m_dialog->CheckForUpdate(true));
    }
}

TEST_F(UpdateWizard, ShowsOnlyTheFirstErrorOfARunAndIgnoresOtherCodes)
{
    FakeServices services;
    initialize();
    m_dialog->show();
    m_dialog->WebUpdate1Status(QString(), 3, 3);
    EXPECT_TRUE(m_dialog->isVisible());
    services.expectMessage(
        QStringLiteral("Update aborted : Automatic Update Error Code: #255\n\nPlease check your "
                       "connection or retry at a later time."),
        KvsMessageAnswer::Ok);
    m_dialog->WebUpdate1Status(QString(), 255, 255);
    m_dialog->WebUpdate1Status(QString(), 2, 2);
    EXPECT_EQ(services.messages.size(), 1);
}

TEST_F(UpdateWizard, CancelOnTheFileListDownloadsNothingAndCloses)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    onPage(3, [this] { click("NextBtn"); });
    onPage(4, [this] {
        click("AcceptCheckBox1");
        click("NextLicenseBtn");
    });
    onPage(5, [this] { click("CancelTab5Btn"); });
    runUpdate();
    EXPECT_FALSE(m_server.requests.contains(QStringLiteral("/files/vlm")));
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_NE(m_dialog->currentPage(), 6);
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
}

TEST_F(UpdateWizard, TheCloseBoxWhileAStepWaitsEndsTheRun)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    onPage(3, [this] { m_dialog->close(); });
    runUpdate();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_FALSE(m_server.requests.contains(QStringLiteral("/files/vlm")));
}

TEST_F(UpdateWizard, RestartWaitsForTheSaveQuestion)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        TearDown();
        SetUp();
        FakeServices services;
        publish({{QStringLiteral("vlm"), saved ? "new program" : "unsaved", {}, {}}});
        initialize();
        int asked = 0;
        m_dialog->setBeforeRestart([&] {
            ++asked;
            return saved;
        });
        walkToTheEnd();
        runUpdate();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))),
                  saved ? QByteArray("new program") : QByteArray("old program"));
        EXPECT_EQ(m_restarts, saved ? 1 : 0);
    }
}

TEST_F(UpdateWizard, SaysWhenTheRestartFails)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    m_restartWorks = false;
    walkToTheEnd();
    services.expectMessage(
        QStringLiteral("Update aborted : Spawning Error #9\n\nPlease check your connection or retry "
                       "at a later time."),
        KvsMessageAnswer::Ok);
    runUpdate();
    EXPECT_EQ(m_restarts, 1);
    // The files are in place: the next start runs the new version.
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("new program"));
}

TEST_F(UpdateWizard, AbortOnTheDownloadPageAsksFirst)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    m_dialog->show();
    m_dialog->CheckforUpdateBtnClick();
    services.expectMessage(KvsMessageKind::Confirmation, QStringLiteral("Abort update process?"),
                           KvsMessageButtons::YesCancel, KvsMessageAnswer::Cancel);
    m_dialog->AbortUpdateBtnClick();
    EXPECT_TRUE(m_dialog->isVisible());
    services.expectMessage(QStringLiteral("Abort update process?"), KvsMessageAnswer::Yes);
    m_dialog->AbortUpdateBtnClick();
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_F(UpdateWizard, NoUpdateSaysSoAndAnOlderVersionIsNone)
{
    for (const char *version : {"4.1.0.0", "4.0.9"}) {
        SCOPED_TRACE(version);
        FakeServices services;
        publish({{QStringLiteral("vlm"), "new program", {}, {}}}, QString::fromLatin1(version));
        initialize();
        m_dialog->show();
        services.expectMessage(
            KvsMessageKind::Information,
            QStringLiteral("No update available, you are currently using the most recent version "
                           "of this software."),
            KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        m_dialog->CheckforUpdateBtnClick();
        EXPECT_NE(m_dialog->currentPage(), 2);
        EXPECT_EQ(control<QLabel>("lblUpdateLabelStatus")->text(),
                  QStringLiteral("Updates might be available for this software."));
    }
    // An empty file list is no update either.
    FakeServices services;
    publish({});
    initialize();
    EXPECT_FALSE(m_dialog->CheckForUpdate(false));
}

TEST_F(UpdateWizard, StaysSilentAtStartWhenNoServiceIsConfigured)
{
    FakeServices services;
    m_dialog->initializeAUFromSettings(TUpdateAvailableDialog::kSetupRegistryPath,
                                       QStringLiteral("Korvane Velmora for VFDs"));
    EXPECT_FALSE(m_dialog->AuInitializedState());
    EXPECT_FALSE(checkAtStart());
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_TRUE(m_server.requests.isEmpty());
    // Asking by hand says why nothing happens.
    services.expectMessage(KvsMessageKind::Error, QStringLiteral("Automatic Update Not Initialized!"),
                           KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    EXPECT_FALSE(m_dialog->CheckForUpdate(true));
    services.expectMessage(QStringLiteral("Automatic Update Not Initialized!"), KvsMessageAnswer::Ok);
    m_dialog->CheckforUpdateBtnClick();
}

TEST_F(UpdateWizard, ReadsTheServiceFromTheSettingsAndThePasswordFromTheKeyring)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    TReg reg;
    reg.SetPath(TUpdateAvailableDialog::kSetupRegistryPath);
    reg.WriteString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("URL"),
                    m_server.url(QStringLiteral("/update.json")));
    reg.WriteString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("PUBLICKEY"), m_publicKey);
    reg.WriteString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("UN"), QStringLiteral("anna"));
    m_passwords.entries.insert(QStringLiteral("AutomaticUpdate/HTTP"), QStringLiteral("secret"));
    m_requireAuth = "anna:secret";
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    auto fresh = std::make_unique<TUpdateAvailableDialog>(nullptr);
    fresh->WebUpdate1().setSslConfiguration(testsupport::trustingTestCertificate());
    fresh->initializeAUFromSettings(TUpdateAvailableDialog::kSetupRegistryPath,
                                    QStringLiteral("Korvane Velmora for VFDs"));
    EXPECT_TRUE(fresh->AuInitializedState());
    EXPECT_TRUE(fresh->CheckForUpdate(false));
}

TEST_F(UpdateWizard, ShowsTheFirstStartPageOncePerBuildKey)
{
    FakeServices services;
    publish({});
    initialize();
    EXPECT_TRUE(m_dialog->AuFirstTimeStartState());
    QTimer::singleShot(0, m_dialog.get(), [this] {
        EXPECT_EQ(m_dialog->currentPage(), 0);
        EXPECT_TRUE(control<QRadioButton>("R2")->isChecked());
        click("R1");
        click("AutoUpdateNoteCloseBtn");
    });
    // The notification is now on: the start-up check looks for an update silently.
    EXPECT_FALSE(checkAtStart());
    EXPECT_TRUE(m_dialog->AutoUpdateNotificationEnabled());
    EXPECT_FALSE(m_dialog->AuFirstTimeStartState());
    TReg reg;
    reg.SetPath(TUpdateAvailableDialog::kSetupRegistryPath);
    EXPECT_EQ(reg.ReadString(QStringLiteral("AutomaticUpdate\\UpdateNotification"),
                             QStringLiteral("FirstTimeStartID"), {}),
              TUpdateAvailableDialog::kBuildKey);
    // The next start of the same build shows no page.
    auto next = std::make_unique<TUpdateAvailableDialog>(nullptr);
    next->WebUpdate1().setSslConfiguration(testsupport::trustingTestCertificate());
    next->WebUpdate1().setPublicKey(m_publicKey);
    next->initializeAU(TUpdateAvailableDialog::kSetupRegistryPath, QStringLiteral("Korvane Velmora for VFDs"),
                       {}, {}, m_server.url(QStringLiteral("/update.json")),
                       TUpdateAvailableDialog::kBuildKey);
    EXPECT_FALSE(next->AuFirstTimeStartState());
    EXPECT_TRUE(next->AutoUpdateNotificationEnabled());
    // Another build key shows it again.
    next->initializeAU(TUpdateAvailableDialog::kSetupRegistryPath, QStringLiteral("Korvane Velmora for VFDs"),
                       {}, {}, m_server.url(QStringLiteral("/update.json")), QStringLiteral("another build"));
    EXPECT_TRUE(next->AuFirstTimeStartState());
}

TEST_F(UpdateWizard, KeepsTheNotificationControlsInStep)
{
    FakeServices services;
    initialize();
    m_dialog->show();
    auto *box1 = control<QCheckBox>("AutoUpdateNoteCheckBox");
    auto *box2 = control<QCheckBox>("AutoUpdateNoteCheckBox2");
    click("ProxyBtn");
    QTest::mouseClick(box2, Qt::LeftButton, {}, QPoint(5, box2->height() / 2));
    EXPECT_TRUE(box1->isChecked());
    EXPECT_TRUE(control<QRadioButton>("R1")->isChecked());
    EXPECT_TRUE(m_dialog->AutoUpdateNotificationEnabled());
    m_dialog->R2Click();
    EXPECT_FALSE(box1->isChecked());
    EXPECT_FALSE(box2->isChecked());
}

TEST_F(UpdateWizard, ProxyPageTakesAPortAndKeepsThePasswordOutOfTheSettings)
{
    FakeServices services;
    RecordingProxy proxy("paul:pw!");
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    m_dialog->show();
    EXPECT_EQ(control<QLineEdit>("ProxyPortNumber")->text(), QStringLiteral("8080"));
    const int from = m_dialog->currentPage();
    click("ProxyBtn");
    EXPECT_EQ(m_dialog->currentPage(), 8);
    EXPECT_EQ(control<QLineEdit>("ProxyPassword")->echoMode(), QLineEdit::Password);
    auto *port = control<QLineEdit>("ProxyPortNumber");
    for (const char *refused : {"0", "65536", "", "80a"}) {
        port->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(control<QPushButton>("AcceptBtn")->isEnabled()) << refused;
    }
    control<QCheckBox>("UseProxy")->setChecked(true);
    control<QLineEdit>("ProxyAddress")->setText(QStringLiteral("127.0.0.1"));
    port->setText(QString::number(proxy.port()));
    control<QLineEdit>("ProxyUsername")->setText(QStringLiteral("paul"));
    control<QLineEdit>("ProxyPassword")->setText(QStringLiteral("pw!"));
    click("AcceptBtn");
    EXPECT_EQ(m_dialog->currentPage(), from);
    EXPECT_EQ(m_dialog->WebUpdate1().proxyPort(), proxy.port());
    EXPECT_TRUE(m_dialog->CheckForUpdate(false));
    ASSERT_FALSE(proxy.targets.isEmpty());
    EXPECT_TRUE(proxy.targets.first().startsWith(QStringLiteral("127.0.0.1:")));
    EXPECT_TRUE(proxy.credentials.contains("Basic " + QByteArray("paul:pw!").toBase64()));
    EXPECT_EQ(m_passwords.entries.value(QStringLiteral("AutomaticUpdate/Proxy")), QStringLiteral("pw!"));
    TReg reg;
    EXPECT_FALSE(readAll(reg.FileName()).contains("pw!"));

    // Proxy off: a direct connection, whatever the port field holds.
    const qsizetype seen = proxy.targets.size();
    click("ProxyBtn");
    control<QCheckBox>("UseProxy")->setChecked(false);
    click("AcceptBtn");
    EXPECT_EQ(m_dialog->WebUpdate1().proxyAddress(), QString());
    EXPECT_TRUE(m_dialog->CheckForUpdate(false));
    EXPECT_EQ(proxy.targets.size(), seen);
}

// A proxy login corrected on the proxy page (the same proxy and port) is the one the next check
// gives: the proxy refused the mistyped login and takes the corrected one.
TEST_F(UpdateWizard, TheNextCheckGivesTheProxyTheCorrectedLogin)
{
    struct Row
    {
        const char *name;
        const char *typedUser;
        const char *typedPassword;
    };
    const Row rows[] = {
        {"UserName", "pual", "pw!"},
        {"Password", "paul", "pw?"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        FakeServices services;
        RecordingProxy proxy("paul:pw!");
        publish({{QStringLiteral("vlm"), "new program", {}, {}}});
        initialize();
        pastTheFirstStart();
        const auto useProxy = [&](const QString &user, const QString &password) {
            click("ProxyBtn");
            control<QCheckBox>("UseProxy")->setChecked(true);
            control<QLineEdit>("ProxyAddress")->setText(QStringLiteral("127.0.0.1"));
            control<QLineEdit>("ProxyPortNumber")->setText(QString::number(proxy.port()));
            control<QLineEdit>("ProxyUsername")->setText(user);
            control<QLineEdit>("ProxyPassword")->setText(password);
            click("AcceptBtn");
        };
        QTimer::singleShot(0, m_dialog.get(), [&] {
            useProxy(QString::fromLatin1(row.typedUser), QString::fromLatin1(row.typedPassword));
            services.expectMessage(abortedText(QStringLiteral("Automatic Update Error Code: #255")),
                                   KvsMessageAnswer::Ok);
            click("CheckforUpdateBtn");
        });
        m_dialog->ShowUpdateDialog(QString());
        const QByteArray typed =
            "Basic " + QByteArray(row.typedUser).append(':').append(row.typedPassword).toBase64();
        EXPECT_TRUE(proxy.credentials.contains(typed));
        const qsizetype refused = proxy.credentials.size();

        bool found = false;
        QTimer::singleShot(0, m_dialog.get(), [&] {
            useProxy(QStringLiteral("paul"), QStringLiteral("pw!"));
            click("CheckforUpdateBtn");
            found = m_dialog->currentPage() == 2;
            m_dialog->close();
        });
        m_dialog->ShowUpdateDialog(QString());
        EXPECT_TRUE(found);
        EXPECT_TRUE(proxy.credentials.mid(refused).contains("Basic " + QByteArray("paul:pw!").toBase64()))
            << "the proxy saw only the mistyped login";
        EXPECT_FALSE(proxy.credentials.mid(refused).contains(typed));
    }
}

TEST_F(UpdateWizard, ProxySettingsFromTheProgramSetupCloseTheDialogAndCancelDropsTyping)
{
    FakeServices services;
    initialize();
    QTimer::singleShot(0, m_dialog.get(), [this] {
        EXPECT_EQ(m_dialog->currentPage(), 8);
        control<QLineEdit>("ProxyAddress")->setText(QStringLiteral("typed.example"));
        click("CancelTab8Btn");
    });
    m_dialog->ShowProxySettingDialog();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(control<QLineEdit>("ProxyAddress")->text(), QString());
}

TEST_F(UpdateWizard, EveryPageFitsItsControls)
{
    FakeServices services;
    initialize();
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    EXPECT_EQ(m_dialog->size(), QSize(704, 400));
    auto *pages = control<QStackedWidget>("cxUpdatePageControl");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        const QStringList problems = testsupport::checkLayout(m_dialog.get());
        EXPECT_TRUE(problems.isEmpty())
            << "page " << page << ": " << problems.join(QLatin1Char('\n')).toStdString();
    }
}

// The first question page keeps "&Check Now" and "&Cancel" keyed as every page of the wizard keys
// them (Cancel is Alt+C on each page, Check Now is the wizard's own word). There Alt+C moves the
// focus between the two and Space presses the one chosen; Enter stays Check Now, Esc Cancel.
const testsupport::MnemonicCheckOptions kQuotedPairs{
    .allowedPairs = {{QStringLiteral("&Check Now"), QStringLiteral("&Cancel")}}};

TEST_F(UpdateWizard, NoTwoShownControlsShareAMnemonicOnAnyPage)
{
    FakeServices services;
    initialize();
    m_dialog->show();
    auto *pages = control<QStackedWidget>("cxUpdatePageControl");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        const QStringList problems =
            testsupport::checkMnemonicKeys(m_dialog.get(), QStringLiteral("page %1").arg(page), kQuotedPairs);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

// Enter goes where a user's key goes (the focused control, which passes it on to the dialog) and
// presses the page's forward button: the first-start notice closes, and a whole update runs from
// Check Now to Restart Now with Enter alone (and Space on the licence box). A wizard whose Enter
// presses nothing is closed by the guard, which fails the walk instead of hanging it.
TEST_F(UpdateWizard, EnterPressesEachPagesForwardButtonFromTheFirstStartToTheRestart)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    initialize();
    ASSERT_TRUE(m_dialog->AuFirstTimeStartState());
    QList<int> enteredOn;
    const auto pressEnter = [this, &enteredOn] {
        enteredOn << m_dialog->currentPage();
        QWidget *focused = m_dialog->focusWidget();
        QTest::keyClick(focused != nullptr ? focused : m_dialog.get(), Qt::Key_Return);
    };
    for (const int page : {1, 2, 3, 5, 7}) {
        onPage(page, pressEnter);
    }
    onPage(4, [this, pressEnter] {
        control<QCheckBox>("AcceptCheckBox1")->setFocus();
        QTest::keyClick(control<QCheckBox>("AcceptCheckBox1"), Qt::Key_Space);
        pressEnter();
    });
    bool guardClosed = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, m_dialog.get(), [this, &guardClosed] {
        guardClosed = true;
        m_dialog->close();
    });

    // The notice is the page the wizard starts on: no page change announces it.
    QTimer::singleShot(0, m_dialog.get(), pressEnter);
    guard.start(15000);
    m_dialog->ShowUpdateDialog(QString());
    EXPECT_FALSE(guardClosed) << "Enter left the first-start notice open";
    EXPECT_FALSE(m_dialog->AuFirstTimeStartState());

    guardClosed = false;
    guard.start(15000);
    m_dialog->ShowUpdateDialog(QString());
    EXPECT_FALSE(guardClosed) << "Enter stopped on page " << m_dialog->currentPage();
    guard.stop();
    EXPECT_EQ(enteredOn, (QList<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("new program"));
    EXPECT_EQ(m_restarts, 1);
}

// The three ways out of the wizard while a transfer runs.
struct CancelWay
{
    const char *name;
    std::function<void(UpdateWizard &)> cancel;
};

const CancelWay kCancelWays[] = {
    {"CancelButton", [](UpdateWizard &t) { t.click("DoNotCheckBtn"); }},
    {"EscapeKey", [](UpdateWizard &t) { QTest::keyClick(t.m_dialog.get(), Qt::Key_Escape); }},
    {"CloseBox", [](UpdateWizard &t) { t.m_dialog->close(); }},
};

TEST_F(UpdateWizard, CancelDuringTheCheckEndsItSilentlyAndTheWizardOpensAgain)
{
    for (const CancelWay &way : kCancelWays) {
        SCOPED_TRACE(way.name);
        TearDown();
        SetUp();
        FakeServices services; // fails on any message: neither "no update" nor a late error
        publish({{QStringLiteral("vlm"), "new program", {}, {}}});
        m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::held());
        initialize();
        pastTheFirstStart();
        // Without the cancel the held transfer would end in this time-out's error message.
        m_dialog->WebUpdate1().setTransferTimeoutMs(5000);
        auto *checkNow = control<QPushButton>("CheckforUpdateBtn");
        m_server.onRequest = [&](const QString &) {
            QTimer::singleShot(0, m_dialog.get(), [&] {
                EXPECT_FALSE(checkNow->isEnabled());
                click("CheckforUpdateBtn"); // a second click while the check runs
                way.cancel(*this);
            });
        };
        QTimer::singleShot(0, m_dialog.get(), [&] { click("CheckforUpdateBtn"); });
        m_dialog->ShowUpdateDialog(QString());
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_EQ(m_server.requests, QStringList{QStringLiteral("/update.json")});
        EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());

        // The wizard opens again at once, ready for a new check.
        m_server.onRequest = nullptr;
        bool shown = false;
        QTimer::singleShot(0, m_dialog.get(), [&] {
            shown = m_dialog->isVisible();
            EXPECT_EQ(m_dialog->currentPage(), 1);
            EXPECT_TRUE(checkNow->isEnabled());
            EXPECT_EQ(control<QLabel>("lblUpdateLabelStatus")->text(),
                      QStringLiteral("Updates might be available for this software."));
            click("DoNotCheckBtn");
        });
        m_dialog->ShowUpdateDialog(QString());
        EXPECT_TRUE(shown);
    }
}

TEST_F(UpdateWizard, CheckNowTakesOverFromASlowStartupCheck)
{
    FakeServices services; // fails on any message: the given-up start-up check says nothing
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    const QByteArray info = readAll(m_feed.filePath(QStringLiteral("update.json")));
    // The start-up check meets a service that sends a byte every 200 ms: never idle long enough
    // for the transfer time-out. The user's check finds it answering again.
    m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::trickled(info, 200));
    initialize();
    m_dialog->SetAUU_CheckForUpdateFlag(true);
    pastTheFirstStart();
    // Without the take-over the start-up check would end only here, long after the click.
    m_dialog->setStartupCheckDeadlineMs(5000);
    QString statusDuringTheCheck;
    bool checkNowEnabled = true;
    int pageAfterTheClick = -1;
    QString statusAfterTheClick;
    m_server.onRequest = [&](const QString &path) {
        if (path != QStringLiteral("/update.json")) {
            return;
        }
        if (m_server.requests.count(path) == 1) {
            m_server.setRoute(path, {200, info, {}});
            // While the start-up check waits, the user opens the wizard from the main window and
            // presses Check Now.
            QTimer::singleShot(0, m_dialog.get(), [&] {
                QTimer::singleShot(0, m_dialog.get(), [&] {
                    click("CheckforUpdateBtn");
                    pageAfterTheClick = m_dialog->currentPage();
                    statusAfterTheClick = control<QLabel>("lblUpdateLabelStatus")->text();
                    m_dialog->close();
                });
                m_dialog->ShowUpdateDialog(QString());
            });
        } else {
            statusDuringTheCheck = control<QLabel>("lblUpdateLabelStatus")->text();
            checkNowEnabled = control<QPushButton>("CheckforUpdateBtn")->isEnabled();
            const QStringList problems = testsupport::checkLayout(m_dialog.get());
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
            // VLM_GRAB_DIR=folder keeps a picture of the wizard while it checks.
            testsupport::keepPictureIfAsked(m_dialog.get(), QStringLiteral("update-checking"));
        }
    };
    // The user's check found the update: the main window shows it too.
    EXPECT_TRUE(checkAtStart());
    EXPECT_EQ(m_server.requests.count(QStringLiteral("/update.json")), 2);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_server.closedEarly.isEmpty(); }, 10000));
    EXPECT_EQ(m_server.closedEarly, QStringList{QStringLiteral("/update.json")}) << "the slow transfer ended";
    EXPECT_EQ(statusDuringTheCheck, QStringLiteral("Checking for updates..."));
    EXPECT_FALSE(checkNowEnabled);
    EXPECT_EQ(pageAfterTheClick, 2);
    EXPECT_EQ(statusAfterTheClick, QStringLiteral("Update Available"));
    EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());
}

// Once the user's Check Now took over, the overtaken start-up check (its transfer ended, its
// deadline passed) leaves the user's check running: another Check Now starts nothing.
TEST_F(UpdateWizard, ASecondCheckNowAfterTheTakeOverSendsNoRequest)
{
    constexpr int kStartupDeadlineMs = 1000;
    FakeServices services; // fails on any message: the user's check is cancelled, not failed
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::held());
    initialize();
    m_dialog->SetAUU_CheckForUpdateFlag(true);
    pastTheFirstStart();
    m_dialog->setStartupCheckDeadlineMs(kStartupDeadlineMs);
    // A check started by the second Check Now would end here, not hang the test.
    m_dialog->WebUpdate1().setTransferTimeoutMs(5 * kStartupDeadlineMs);
    m_dialog->CheckForUpdateAuto();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.requests.isEmpty(); }, 10000));
    ASSERT_TRUE(m_dialog->WebUpdate1().isRunning());

    qsizetype requestsAfterTheSecondClick = -1;
    m_server.onRequest = [&](const QString &) {
        if (m_server.requests.size() != 2) {
            return;
        }
        // The user's check waits on the service; the start-up check's deadline passes meanwhile.
        QTimer::singleShot(0, m_dialog.get(), [&] {
            QElapsedTimer waited;
            waited.start();
            (void)QTest::qWaitFor([&waited] { return waited.hasExpired(2 * kStartupDeadlineMs); });
            // Whatever reaches the handler while its button is disabled.
            m_dialog->CheckforUpdateBtnClick();
            requestsAfterTheSecondClick = m_dialog->WebUpdate1().requested().size();
            m_dialog->close();
        });
    };
    m_dialog->show();
    click("CheckforUpdateBtn");
    EXPECT_EQ(requestsAfterTheSecondClick, 2);
    EXPECT_EQ(m_server.requests, QStringList(2, QStringLiteral("/update.json")));
    EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());
}

// The user changes the proxy while a check waits on the service: from the wizard's own page
// during Check Now, or from the program setup during the start-up check. A change ends the
// waiting check quietly (it would otherwise hang on the connection it was made on until the
// transfer time-out, and then fail) and checks again through the new connection; the same
// settings accepted again leave the waiting check alone.
TEST_F(UpdateWizard, AProxyChangedWhileACheckWaitsChecksAgainThroughTheNewConnection)
{
    enum class Via { Direct, FirstProxy, SecondProxy };
    struct Change
    {
        const char *name;
        Via before;
        Via after;
    };
    const Change changes[] = {
        {"NoneToOne", Via::Direct, Via::FirstProxy},
        {"OneToNone", Via::FirstProxy, Via::Direct},
        {"OneToAnother", Via::FirstProxy, Via::SecondProxy},
        {"TheSameAgain", Via::FirstProxy, Via::FirstProxy},
    };
    for (const bool atStartup : {false, true}) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(atStartup ? "StartupCheck/" : "CheckNow/") + change.name);
            TearDown();
            SetUp();
            FakeServices services; // fails on any message: the ended check reports nothing
            RecordingProxy first;
            RecordingProxy second;
            const auto proxyPort = [&](Via via) {
                return via == Via::SecondProxy ? second.port() : first.port();
            };
            publish({{QStringLiteral("vlm"), "new program", {}, {}}});
            const QByteArray info = readAll(m_feed.filePath(QStringLiteral("update.json")));
            m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::held());
            TReg reg;
            reg.SetPath(TUpdateAvailableDialog::kSetupRegistryPath);
            const QString section = QStringLiteral("AutomaticUpdate\\ProxySettings");
            reg.WriteBoolean(section, QStringLiteral("USE"), change.before != Via::Direct);
            reg.WriteString(section, QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
            reg.WriteInteger(section, QStringLiteral("PORT"), proxyPort(change.before), 1, 65535);
            initialize();
            m_dialog->SetAUU_CheckForUpdateFlag(atStartup);
            pastTheFirstStart();
            // A check still waiting on the first connection ends here, with an error.
            m_dialog->WebUpdate1().setTransferTimeoutMs(3000);

            // The proxy page filled in as the user does, and accepted.
            const auto typeAndAccept = [this, &change, &proxyPort] {
                EXPECT_EQ(m_dialog->currentPage(), 8);
                control<QCheckBox>("UseProxy")->setChecked(change.after != Via::Direct);
                if (change.after != Via::Direct) {
                    control<QLineEdit>("ProxyAddress")->setText(QStringLiteral("127.0.0.1"));
                    control<QLineEdit>("ProxyPortNumber")->setText(QString::number(proxyPort(change.after)));
                }
                click("AcceptBtn");
            };
            qsizetype firstSeen = -1;
            qsizetype secondSeen = -1;
            m_server.onRequest = [&](const QString &path) {
                if (path != QStringLiteral("/update.json") || m_server.requests.count(path) != 1) {
                    return;
                }
                m_server.setRoute(path, {200, info, {}});
                QTimer::singleShot(0, m_dialog.get(), [&] {
                    firstSeen = first.targets.size();
                    secondSeen = second.targets.size();
                    if (atStartup) {
                        QTimer::singleShot(0, m_dialog.get(), typeAndAccept);
                        m_dialog->ShowProxySettingDialog();
                    } else {
                        click("ProxyBtn");
                        typeAndAccept();
                        EXPECT_EQ(m_dialog->currentPage(), 1);
                    }
                    if (change.after == change.before) {
                        // Nothing changed: the check still waits, and the service answers it.
                        m_server.answerHeld(QStringLiteral("/update.json"), {200, info, {}});
                    }
                });
            };
            bool found = false;
            if (atStartup) {
                found = checkAtStart();
            } else {
                // Help > Check for Update, Check Now.
                QTimer::singleShot(0, m_dialog.get(), [&] {
                    click("CheckforUpdateBtn");
                    found = m_dialog->currentPage() == 2 && control<QLabel>("lblUpdateLabelStatus")->text() ==
                                                                QStringLiteral("Update Available");
                    m_dialog->close();
                });
                m_dialog->ShowUpdateDialog(QString());
            }
            m_server.onRequest = nullptr;

            EXPECT_TRUE(found);
            EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());
            // The first request went the way the settings said.
            EXPECT_EQ(firstSeen, change.before == Via::FirstProxy ? 1 : 0);
            EXPECT_EQ(secondSeen, 0);
            const bool again = change.after != change.before;
            QStringList expected(again ? 2 : 1, QStringLiteral("/update.json"));
            expected << QStringLiteral("/update.json.sig");
            EXPECT_EQ(m_server.requests, expected);
            // Only the proxy now set saw what followed.
            EXPECT_EQ(first.targets.size() > firstSeen, change.after == Via::FirstProxy);
            EXPECT_EQ(second.targets.size() > secondSeen, change.after == Via::SecondProxy);
            const QByteArray cancelled =
                "check cancelled: " + m_server.url(QStringLiteral("/update.json")).toUtf8();
            EXPECT_EQ(updateLog().contains(cancelled), again) << updateLog().toStdString();
        }
    }
}

// The deadline of the start-up check that the program itself makes, however slowly the service
// answers: the wizard as the program's start creates it, nothing set by the test. (The give-up at
// a deadline is shown above with a short one; this one is too long to wait for.)
TEST_F(UpdateWizard, TheProgramsOwnStartupCheckGivesATricklingServiceAMinuteAtMost)
{
    FakeServices services; // the silent check says nothing
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    // A byte a second: never idle long enough for the transfer time-out.
    m_server.setRoute(
        QStringLiteral("/update.json"),
        TestHttpsServer::Route::trickled(readAll(m_feed.filePath(QStringLiteral("update.json"))), 1000));
    InitializeGlobals();
    CreateForms();
    TUpdateAvailableDialog &wizard = *UpdateAvailableDialog;
    wizard.WebUpdate1().setSslConfiguration(testsupport::trustingTestCertificate());
    wizard.WebUpdate1().setPublicKey(m_publicKey);
    wizard.initializeAU(TUpdateAvailableDialog::kSetupRegistryPath,
                        QStringLiteral("Korvane Velmora for VFDs"), {}, {},
                        m_server.url(QStringLiteral("/update.json")), TUpdateAvailableDialog::kBuildKey);
    wizard.SetAUU_CheckForUpdateFlag(true);
    wizard.Save_AutoUpdate_Check_Setting();
    wizard.CheckForUpdateAuto();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_server.requests.isEmpty(); }, 10000));
    const int deadlineMs = wizard.WebUpdate1().checkDeadlineMs();
    EXPECT_GT(deadlineMs, 0) << "the start-up check waits for as long as the service trickles";
    // What the README promises: the silent check gives up after a minute.
    EXPECT_LE(deadlineMs, 60000);
    DestroyForms();
    EXPECT_TRUE(
        updateLog().contains("check cancelled: " + m_server.url(QStringLiteral("/update.json")).toUtf8()));
    setReportCompanyLogoSource({});
    setReportMailSender({});
    TEmailReport::setReportPdfMaker({});
}

TEST_F(UpdateWizard, TheStartupCheckGivesUpASlowServiceAtItsDeadline)
{
    FakeServices services; // the silent check says nothing
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    // 40 bytes, one every 100 ms: 4 s in all, never idle for the 1 s transfer time-out.
    m_server.setRoute(QStringLiteral("/update.json"),
                      TestHttpsServer::Route::trickled(
                          readAll(m_feed.filePath(QStringLiteral("update.json"))).left(40), 100));
    initialize();
    m_dialog->SetAUU_CheckForUpdateFlag(true);
    pastTheFirstStart();
    m_dialog->WebUpdate1().setTransferTimeoutMs(1000);
    m_dialog->setStartupCheckDeadlineMs(500);
    EXPECT_FALSE(checkAtStart());
    // The check hung up before the service had sent everything (the server hears it soon after).
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_server.closedEarly.isEmpty(); }, 10000));
    EXPECT_EQ(m_server.closedEarly, QStringList{QStringLiteral("/update.json")});
    EXPECT_TRUE(updateLog().contains("check given up: no answer within 500 ms"));
    EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());
}

TEST_F(UpdateWizard, CancelDuringADownloadInstallsNothingAndSaysNothingMore)
{
    struct Way
    {
        const char *name;
        std::function<void(UpdateWizard &, FakeServices &)> cancel;
    };
    const Way ways[] = {
        {"AbortButton",
         [](UpdateWizard &t, FakeServices &services) {
             services.expectMessage(KvsMessageKind::Confirmation, QStringLiteral("Abort update process?"),
                                    KvsMessageButtons::YesCancel, KvsMessageAnswer::Yes);
             t.click("AbortUpdateBtn");
         }},
        {"EscapeKey",
         [](UpdateWizard &t, FakeServices &) { QTest::keyClick(t.m_dialog.get(), Qt::Key_Escape); }},
        {"CloseBox", [](UpdateWizard &t, FakeServices &) { t.m_dialog->close(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        SetUp();
        FakeServices services;
        publish({{QStringLiteral("help/VLM32M_US.qch"), "new help", {}, {}},
                 {QStringLiteral("vlm"), "new program", {}, {}}});
        m_server.setRoute(QStringLiteral("/files/vlm"), TestHttpsServer::Route::held());
        initialize();
        m_dialog->WebUpdate1().setTransferTimeoutMs(5000);
        m_server.onRequest = [&](const QString &path) {
            if (path == QStringLiteral("/files/vlm")) {
                QTimer::singleShot(0, m_dialog.get(), [&] {
                    EXPECT_EQ(m_dialog->currentPage(), 6);
                    way.cancel(*this, services);
                });
            }
        };
        walkToTheEnd();
        runUpdate();
        EXPECT_FALSE(m_dialog->isVisible());
        EXPECT_FALSE(m_dialog->WebUpdate1().isRunning());
        EXPECT_EQ(m_server.requests.last(), QStringLiteral("/files/vlm"));
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("help/VLM32M_US.qch"))), QByteArray("old help"));
        EXPECT_EQ(m_restarts, 0);
    }
}

// Enter on the download page, where the user's key goes, while a file downloads: the page has no
// default button, so nothing is aborted, no question is asked, and the update runs to its end.
TEST_F(UpdateWizard, EnterOnTheDownloadPageAbortsNothing)
{
    FakeServices services; // fails on any message: the abort question included
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    m_server.setRoute(QStringLiteral("/files/vlm"), TestHttpsServer::Route::held());
    initialize();
    m_dialog->WebUpdate1().setTransferTimeoutMs(5000);
    bool pressed = false;
    m_server.onRequest = [&](const QString &path) {
        if (path != QStringLiteral("/files/vlm")) {
            return;
        }
        QTimer::singleShot(0, m_dialog.get(), [&] {
            EXPECT_EQ(m_dialog->currentPage(), 6);
            QWidget *focused = m_dialog->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : m_dialog.get(), Qt::Key_Return);
            pressed = true;
            EXPECT_TRUE(m_dialog->WebUpdate1().isRunning());
            EXPECT_EQ(m_dialog->currentPage(), 6);
            m_server.answerHeld(QStringLiteral("/files/vlm"), {200, "new program", {}});
        });
    };
    walkToTheEnd();
    runUpdate();
    m_server.onRequest = nullptr;
    EXPECT_TRUE(pressed);
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("new program"));
    EXPECT_EQ(m_restarts, 1);
}

// The logins a server was offered ("user:password", each once, in order), decoded from Basic;
// only for requests whose path starts with under.
std::string offeredLogins(const TestHttpsServer &server, const QString &under = QStringLiteral("/"))
{
    QStringList logins;
    for (qsizetype i = 0; i < server.authorizations.size(); ++i) {
        if (!server.authorizations.at(i).isEmpty() && server.requests.value(i).startsWith(under)) {
            logins.append(QString::fromUtf8(QByteArray::fromBase64(server.authorizations.at(i).mid(6))));
        }
    }
    logins.removeDuplicates();
    return logins.join(QLatin1Char(' ')).toStdString();
}

TEST_F(UpdateWizard, GivesTheLoginOnlyToTheServiceItselfAndAsksOnlyForIt)
{
    // Where the service sends the request on to: the host it is at, or another host that asks for
    // a login of its own. Another host is the same loopback server under its other name on the
    // same port (only the name tells it apart), or another server on another port.
    enum class Place { TheService, AnotherName, AnotherPort };
    enum class Way { Redirect, FileAddress };
    struct Case
    {
        const char *name;
        QString serviceHost;
        Place place;
        Way way;
        QString keptPassword; // empty: none kept, the service's refusal would ask for one
        const char *message;  // empty: the check finds the update
    };
    const QString ip = QStringLiteral("127.0.0.1");
    const QString name = QStringLiteral("localhost");
    const Case cases[] = {
        {"RedirectToAnotherPort", ip, Place::AnotherPort, Way::Redirect, QStringLiteral("secret"),
         "Access Error #1"},
        {"RedirectToAnotherName", ip, Place::AnotherName, Way::Redirect, QStringLiteral("secret"),
         "Access Error #1"},
        {"RedirectFromTheNameToTheAddress", name, Place::AnotherName, Way::Redirect, QStringLiteral("secret"),
         "Access Error #1"},
        {"FileOnAnotherPort", ip, Place::AnotherPort, Way::FileAddress, QStringLiteral("secret"),
         "Access Error #1"},
        {"FileOnAnotherName", ip, Place::AnotherName, Way::FileAddress, QStringLiteral("secret"),
         "Access Error #1"},
        // Without a kept password another host's refusal asks nobody: it is not the service's.
        {"RedirectToAnotherPortNothingKept", ip, Place::AnotherPort, Way::Redirect, QString(),
         "Access Error #1"},
        {"RedirectToAnotherNameNothingKept", name, Place::AnotherName, Way::Redirect, QString(),
         "Access Error #1"},
        {"RedirectWithinTheService", ip, Place::TheService, Way::Redirect, QStringLiteral("secret"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeServices services;
        TestHttpsServer otherServer;
        TestHttpsServer &elsewhere = c.place == Place::AnotherPort ? otherServer : m_server;
        const QString elsewhereHost =
            c.place == Place::AnotherName ? (c.serviceHost == ip ? name : ip) : c.serviceHost;
        const QString target = elsewhere.url(QStringLiteral("/elsewhere/update.json"), elsewhereHost);
        m_requireAuth = "anna:secret";
        publish({{QStringLiteral("vlm"),
                  "new program",
                  c.way == Way::FileAddress ? elsewhere.url(QStringLiteral("/elsewhere/vlm"), elsewhereHost)
                                            : QString(),
                  {}}});
        // Wherever it is, the information and the file ask for the same login as the service.
        elsewhere.setRoute(QStringLiteral("/elsewhere/update.json"),
                           {200, readAll(m_feed.filePath(QStringLiteral("update.json"))), "anna:secret"});
        elsewhere.setRoute(QStringLiteral("/elsewhere/vlm"), {200, "new program", "anna:secret"});
        if (c.way == Way::Redirect) {
            m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::redirect(target));
        }
        m_dialog->WebUpdate1().setPublicKey(m_publicKey);
        m_dialog->initializeAU(TUpdateAvailableDialog::kSetupRegistryPath,
                               QStringLiteral("Korvane Velmora for VFDs"), QStringLiteral("anna"),
                               c.keptPassword, m_server.url(QStringLiteral("/update.json"), c.serviceHost),
                               TUpdateAvailableDialog::kBuildKey);
        QStringList asked;
        m_dialog->setLoginPrompt([&](const QString &service, QString &, QString &password) {
            asked.append(service);
            password = QStringLiteral("secret");
            return true;
        });
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(m_dialog->CheckForUpdate(false));
        } else {
            services.expectMessage(KvsMessageKind::Error, abortedText(QString::fromUtf8(c.message)),
                                   KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
            if (c.way == Way::FileAddress) {
                walkToTheEnd();
                runUpdate();
            } else {
                m_dialog->show();
                m_dialog->CheckforUpdateBtnClick();
            }
        }
        EXPECT_EQ(asked, QStringList()) << "no prompt";
        EXPECT_EQ(offeredLogins(elsewhere, QStringLiteral("/elsewhere/")),
                  c.place == Place::TheService ? "anna:secret" : "")
            << elsewhere.requests.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
        const QByteArray log = updateLog();
        EXPECT_FALSE(log.contains("secret"));
        if (c.way == Way::Redirect) {
            EXPECT_TRUE(log.contains("redirected to " + target.toUtf8())) << log.toStdString();
        }
    }
}

TEST_F(UpdateWizard, RefusesALoginInTheAddressAndNeverLogsOne)
{
    // The words "hunter2" and "bob" stand for a login written into an address; none may reach the log.
    struct Case
    {
        const char *name;
        std::function<QString(UpdateWizard &)> arrange; // gives the information address
        const char *message;
        bool serviceAsked;
    };
    const Case cases[] = {
        {"PasswordInTheInformationAddress",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new program", {}, {}}});
             return t.m_server.url(QStringLiteral("/update.json"))
                 .replace(QStringLiteral("://"), QStringLiteral("://bob:hunter2@"));
         },
         "Incorrect Source Error #10", false},
        {"UserNameInTheInformationAddress",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"), "new program", {}, {}}});
             return t.m_server.url(QStringLiteral("/update.json"))
                 .replace(QStringLiteral("://"), QStringLiteral("://bob@"));
         },
         "Incorrect Source Error #10", false},
        // Addresses the program does not choose: a redirect's and a signed file's. Their failures
        // come with the network layer's own error text, which names the address.
        {"RedirectToAnAddressWithALogin",
         [](UpdateWizard &t) {
             t.m_server.setRoute(QStringLiteral("/update.json"),
                                 TestHttpsServer::Route::redirect(
                                     t.m_server.url(QStringLiteral("/moved.json"))
                                         .replace(QStringLiteral("://"), QStringLiteral("://bob:hunter2@"))));
             return t.m_server.url(QStringLiteral("/update.json"));
         },
         "Update Not Found Error #2", true},
        {"FileAddressWithALogin",
         [](UpdateWizard &t) {
             t.publish({{QStringLiteral("vlm"),
                         "new program",
                         t.m_server.url(QStringLiteral("/gone/vlm"))
                             .replace(QStringLiteral("://"), QStringLiteral("://bob:hunter2@")),
                         {}}});
             return t.m_server.url(QStringLiteral("/update.json"));
         },
         "Update Not Found Error #2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeServices services;
        const QString address = c.arrange(*this);
        m_dialog->WebUpdate1().setPublicKey(m_publicKey);
        m_dialog->initializeAU(TUpdateAvailableDialog::kSetupRegistryPath,
                               QStringLiteral("Korvane Velmora for VFDs"), {}, {}, address,
                               TUpdateAvailableDialog::kBuildKey);
        // The silent start-up check first, then the wizard's.
        m_dialog->SetAUU_CheckForUpdateFlag(true);
        pastTheFirstStart();
        (void)checkAtStart();
        services.expectMessage(KvsMessageKind::Error, abortedText(QString::fromUtf8(c.message)),
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        if (std::string(c.name) == "FileAddressWithALogin") {
            walkToTheEnd();
            runUpdate();
        } else {
            m_dialog->show();
            m_dialog->CheckforUpdateBtnClick();
        }
        EXPECT_EQ(!m_server.requests.isEmpty(), c.serviceAsked)
            << m_server.requests.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(offeredLogins(m_server).empty());
        const QByteArray log = updateLog();
        EXPECT_FALSE(log.isEmpty());
        EXPECT_FALSE(log.contains("hunter2")) << log.toStdString();
        EXPECT_FALSE(log.contains("bob")) << log.toStdString();
        for (const FakeServices::Message &message : services.messages) {
            EXPECT_FALSE(message.text.contains(QStringLiteral("hunter2")));
        }
    }
}

TEST_F(UpdateWizard, AsksForTheServiceLoginWhenNoneIsKeptAndKeepsItOutOfTheSettings)
{
    struct Case
    {
        const char *name;
        QString storedUser;
        QString typedUser; // empty: the prompt is declined
        QString typedPassword;
        bool found;
    };
    const Case cases[] = {
        {"UserNameKnown", QStringLiteral("anna"), QStringLiteral("anna"), QStringLiteral("secret"), true},
        {"UserNameTyped", QString(), QStringLiteral("anna"), QStringLiteral("secret"), true},
        {"WrongPassword", QStringLiteral("anna"), QStringLiteral("anna"), QStringLiteral("guess"), false},
        {"Declined", QStringLiteral("anna"), QString(), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Each row starts with nothing kept.
        m_passwords.entries.clear();
        QFile::remove(TReg().FileName());
        FakeServices services;
        m_requireAuth = "anna:secret";
        publish({{QStringLiteral("vlm"), "new program", {}, {}}});
        initialize(c.storedUser, QString());
        QStringList asked;
        m_dialog->setLoginPrompt([&](const QString &service, QString &username, QString &password) {
            asked.append(service + QLatin1Char(' ') + username);
            username = c.typedUser;
            password = c.typedPassword;
            return !c.typedUser.isEmpty();
        });
        // The silent start-up check asks nobody, and without a password offers the service nothing:
        // a user name with an empty password is a failed login where the service counts them.
        m_dialog->SetAUU_CheckForUpdateFlag(true);
        pastTheFirstStart();
        EXPECT_FALSE(checkAtStart());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(offeredLogins(m_server), std::string());

        m_dialog->show();
        if (c.name == std::string("WrongPassword")) {
            services.expectMessage(KvsMessageKind::Error, abortedText(QStringLiteral("Access Error #1")),
                                   KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        }
        m_dialog->CheckforUpdateBtnClick();
        const QString service = m_server.url(QString()).mid(QStringLiteral("https://").size());
        EXPECT_EQ(asked, QStringList{service + QLatin1Char(' ') + c.storedUser});
        EXPECT_EQ(m_dialog->currentPage() == 2, c.found);
        EXPECT_EQ(m_passwords.entries.value(QStringLiteral("AutomaticUpdate/HTTP")),
                  c.found ? QStringLiteral("secret") : QString());
        TReg reg;
        reg.SetPath(TUpdateAvailableDialog::kSetupRegistryPath);
        EXPECT_EQ(reg.ReadString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("UN"), {}),
                  c.found ? QStringLiteral("anna") : QString());
        EXPECT_FALSE(readAll(reg.FileName()).contains("secret"));
        EXPECT_FALSE(readAll(reg.FileName()).contains("guess"));
        EXPECT_FALSE(updateLog().contains("secret"));
        EXPECT_FALSE(updateLog().contains("guess"));
        // A declined prompt leaves the wizard where it was; a refused login ends the run.
        EXPECT_EQ(m_dialog->isVisible(), c.name != std::string("WrongPassword"));

        // Accepted once, the login is used without asking again; refused, it is asked for again.
        asked.clear();
        if (c.name == std::string("WrongPassword")) {
            services.expectMessage(abortedText(QStringLiteral("Access Error #1")), KvsMessageAnswer::Ok);
        }
        EXPECT_EQ(m_dialog->CheckForUpdate(false), c.found);
        EXPECT_EQ(asked.size(), c.found ? 0 : 1);
        // The only login ever offered is the one the user typed.
        const QString typed = c.typedUser + QLatin1Char(':') + c.typedPassword;
        EXPECT_EQ(offeredLogins(m_server), c.typedUser.isEmpty() ? std::string() : typed.toStdString());
    }
}

// The names in the program folder, sorted, with their contents.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(QDir(folder).relativeFilePath(path),
                        it.fileInfo().isFile() ? readAll(path) : "<folder>");
    }
    return contents;
}

// A listing to compare and print: one "name: content" line per entry (a long content by its size).
std::string describe(const QMap<QString, QByteArray> &contents)
{
    std::string text;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
        text += it.key().toStdString() + ": " +
                (it.value().size() > 40 ? std::to_string(it.value().size()) + " bytes"
                                        : it.value().toStdString()) +
                "\n";
    }
    return text;
}

// A limit on the size of any file this process writes, as a full disk would set it: a write past
// it fails (the signal that would end the process is ignored meanwhile). Lifted when destroyed.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        ::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(UpdateWizard, AFailedInstallPutsEveryOriginalBackAndRemovesTheFoldersItMade)
{
    // Where the install fails: a file where a target needs its folder, or a copy cut short by a
    // full disk (a file size limit set after the download, before the install) at the k-th file.
    constexpr rlim_t kLimitBytes = 1024 * 1024;
    const QByteArray tooLarge(kLimitBytes + kLimitBytes / 2, 'x');
    struct Case
    {
        const char *name;
        int tooLargeAt; // -1: no copy fails; "blocked" is a file
    };
    const Case cases[] = {
        {"FolderBlockedByAFile", -1},   {"DiskFullAtTheProgramFile", 0}, {"DiskFullAfterAReplace", 1},
        {"DiskFullInAFolderItMade", 3}, {"DiskFullAtTheLastFile", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeServices services;
        // A file named like a backup, and a folder that exists but is empty: both stay as they are.
        writeAll(m_program.filePath(QStringLiteral("vlm.vlmbak")), "the user's own file");
        ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("plugins")));
        if (c.tooLargeAt < 0) {
            writeAll(m_program.filePath(QStringLiteral("blocked")), "a file, not a folder");
        }
        const QMap<QString, QByteArray> before = folderContents(m_program.path());
        QList<FeedFile> files = {
            {QStringLiteral("vlm"), "new program", {}, {}},
            {QStringLiteral("help/VLM32M_US.qch"), "new help", {}, {}},
            {QStringLiteral("vlm.vlmbak"), "new lookalike", {}, {}},
            {QStringLiteral("new/deeper/added.dat"), "new file in new folders", {}, {}},
            {QStringLiteral("plugins/new.so"), "new file in a folder that was there", {}, {}},
            {QStringLiteral("added.txt"), "new file", {}, {}},
            {QStringLiteral("blocked/vlm.dat"), "new file in a new folder", {}, {}}};
        if (c.tooLargeAt >= 0) {
            files[c.tooLargeAt].content = tooLarge;
        }
        publish(files);
        initialize();
        std::optional<FileSizeLimit> fullDisk;
        walkToTheEnd({}, [&] {
            if (c.tooLargeAt >= 0) {
                fullDisk.emplace(kLimitBytes);
            }
        });
        services.expectMessage(KvsMessageKind::Error, abortedText(QStringLiteral("File Replace Error #19")),
                               KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
        runUpdate();
        fullDisk.reset();
        EXPECT_TRUE(m_server.requests.contains(QStringLiteral("/files/blocked/vlm.dat")));
        // Every original back (the program file above all), nothing added, no folder or backup left.
        EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
        EXPECT_EQ(describe(folderContents(m_program.path())), describe(before));
        EXPECT_EQ(m_restarts, 0);
    }
}

TEST_F(UpdateWizard, ABackupLeftByAnEarlierInstallDoesNotStopTheNextOne)
{
    // An install cut off (power lost) before it removed its backups leaves them beside the files.
    struct Case
    {
        const char *name;
        std::function<void(const QString &backup)> leave;
    };
    const Case cases[] = {
        {"File", [](const QString &backup) { writeAll(backup, "the previous program"); }},
        {"ReadOnlyFile",
         [](const QString &backup) {
             writeAll(backup, "the previous program");
             QFile::setPermissions(backup, QFile::ReadOwner);
         }},
        {"Folder", [](const QString &backup) { QDir().mkpath(backup); }},
        {"LinkToNothing",
         [](const QString &backup) { QFile::link(backup + QStringLiteral(".gone"), backup); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FakeServices services;
        c.leave(m_program.filePath(QStringLiteral("vlm.vlmbak")));
        c.leave(m_program.filePath(QStringLiteral("help/VLM32M_US.qch.vlmbak")));
        const QMap<QString, QByteArray> before = folderContents(m_program.path());
        publish({{QStringLiteral("vlm"), "new program", {}, {}},
                 {QStringLiteral("help/VLM32M_US.qch"), "new help", {}, {}}});
        initialize();
        walkToTheEnd();
        runUpdate();
        EXPECT_EQ(m_restarts, 1);
        // The new files in place; what was left is left as it was, and this install's own
        // backups are gone.
        QMap<QString, QByteArray> expected = before;
        expected[QStringLiteral("vlm")] = "new program";
        expected[QStringLiteral("help/VLM32M_US.qch")] = "new help";
        EXPECT_EQ(describe(folderContents(m_program.path())), describe(expected));
    }
}

TEST_F(UpdateWizard, ALinkPlantedBeforeTheRestartIsRefusedAndEverythingPutBack)
{
    FakeServices services;
    QTemporaryDir elsewhere;
    writeAll(m_program.filePath(QStringLiteral("plugins/tool.so")), "old tool");
    publish({{QStringLiteral("vlm"), "new program", {}, {}},
             {QStringLiteral("plugins/tool.so"), "new tool", {}, {}}});
    initialize();
    walkToTheEnd({}, [&] {
        // After the download's check, before Restart Now: the folder becomes a link out.
        ASSERT_TRUE(QDir(m_program.filePath(QStringLiteral("plugins"))).removeRecursively());
        ASSERT_TRUE(QFile::link(elsewhere.path(), m_program.filePath(QStringLiteral("plugins"))));
    });
    services.expectMessage(KvsMessageKind::Error, abortedText(QStringLiteral("File Replace Error #19")),
                           KvsMessageButtons::Ok, KvsMessageAnswer::Ok);
    runUpdate();
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("tool.so"))));
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
    EXPECT_EQ(m_restarts, 0);
}

// The main window's side: the start-up check's panel and the save question before a restart.
class UpdateFromTheMainWindow : public UpdateWizard
{
public:
    void SetUp() override
    {
        UpdateWizard::SetUp();
        uitest::useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_features.emplace(uitest::programFeatureSet());
        InitializeGlobals();
        ProgramPath = m_program.path();
        CmdLineFile.clear();
        CmdLineFileExists = false;
        // The editor binds the parameter store that reading a project needs; its modal loop is
        // replaced by the test's.
        Form1 = new TForm1(nullptr);
        FanForm = new TFanForm(Form1);
        Form1->setEditorRunner([] {});
        UpdateAvailableDialog = m_dialog.get();
    }

    void TearDown() override
    {
        UpdateAvailableDialog = nullptr;
        delete FanForm;
        FanForm = nullptr;
        delete Form1;
        Form1 = nullptr;
        ProjectActive = false;
        ProjectModified = false;
        CurrentFileName.clear();
        CmdLineFile.clear();
        CmdLineFileExists = false;
        m_features.reset();
        uitest::useSystemLocale();
        UpdateWizard::TearDown();
    }

    // The start-up check is on and finds version 4.2.0.0.
    void startWithAnUpdateFound(const QList<FeedFile> &files)
    {
        publish(files);
        initialize();
        m_dialog->SetAUU_CheckForUpdateFlag(true);
        pastTheFirstStart();
        EXPECT_TRUE(checkAtStart([] {
            Form1->show();
            Form1->FormShow();
        }));
    }

    // The wizard as the program makes it, restart and all, except that starter stands for the
    // start of the new version.
    void useTheProgramsRestart(std::function<bool()> starter)
    {
        UpdateAvailableDialog = nullptr;
        m_dialog = makeWizard();
        m_dialog->setProgramStarter(std::move(starter));
        UpdateAvailableDialog = m_dialog.get();
    }

    // A project of three systems in a folder of the test's own.
    [[nodiscard]] QString copyOfAProject() const
    {
        const QString target = m_projects.filePath(QStringLiteral("plant.VLMProj"));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(uitest::kThreeSystemsProject, target));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }

    [[nodiscard]] static QLabel *updatePanel()
    {
        return Form1->findChild<QLabel *>(QStringLiteral("STATUSPANEL4"));
    }

    std::optional<KvsFeatureSetOverride> m_features;
    QTemporaryDir m_projects;
};

TEST_F(UpdateFromTheMainWindow, TheStatusPanelShowsAFoundUpdateAndOpensTheWizard)
{
    FakeServices services;
    startWithAnUpdateFound({{QStringLiteral("vlm"), "new program", {}, {}}});
    auto *panel = Form1->findChild<QLabel *>(QStringLiteral("STATUSPANEL4"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), QStringLiteral("Update Available"));
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Click here to update software"));
    // VLM_GRAB_DIR=folder keeps a picture of the status bar at the scale the test runs at.
    testsupport::keepPictureIfAsked(Form1, QStringLiteral("main-update-found"));
    bool opened = false;
    QTimer::singleShot(0, m_dialog.get(), [&] {
        opened = m_dialog->isVisible();
        EXPECT_EQ(m_dialog->currentPage(), 2);
        click("CancelBtn");
    });
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

TEST_F(UpdateFromTheMainWindow, RestartWaitsForTheMainWindowsSaveQuestion)
{
    FakeServices services;
    startWithAnUpdateFound({{QStringLiteral("vlm"), "new program", {}, {}}});
    ProjectActive = true;
    ProjectModified = true;
    walkToTheEnd();
    services.expectMessage(KvsMessageKind::Confirmation, QStringLiteral("Save active project?"),
                           KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Cancel);
    runUpdate();
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
    EXPECT_EQ(m_restarts, 0);
    ProjectActive = false;
    ProjectModified = false;
}

TEST_F(UpdateFromTheMainWindow, AnUpdateStartedWhileTheStartupCheckWaitsAsksTheSaveQuestion)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    const QByteArray info = readAll(m_feed.filePath(QStringLiteral("update.json")));
    m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::trickled(info, 200));
    initialize();
    m_dialog->SetAUU_CheckForUpdateFlag(true);
    pastTheFirstStart();
    m_dialog->setStartupCheckDeadlineMs(5000);
    walkToTheEnd();
    bool updateRan = false;
    m_server.onRequest = [&](const QString &path) {
        if (path != QStringLiteral("/update.json") || m_server.requests.count(path) != 1) {
            return;
        }
        m_server.setRoute(path, {200, info, {}});
        // The main window answers while its start-up check waits: the user opens a project,
        // changes it, opens the wizard, checks and updates.
        QTimer::singleShot(0, m_dialog.get(), [&] {
            ProjectActive = true;
            ProjectModified = true;
            services.expectMessage(KvsMessageKind::Confirmation, QStringLiteral("Save active project?"),
                                   KvsMessageButtons::YesNoCancel, KvsMessageAnswer::Cancel);
            QTimer::singleShot(0, m_dialog.get(), [&] {
                click("CheckforUpdateBtn");
                ASSERT_EQ(m_dialog->currentPage(), 2);
                updateRan = true;
                click("UpdateNowBtn");
            });
            Form1->CheckUpdateButton9Click();
        });
    };
    // The user's check took over from the start-up check: its answer is the main window's.
    EXPECT_TRUE(checkAtStart([] {
        Form1->show();
        Form1->FormShow();
    }));
    EXPECT_TRUE(updateRan);
    EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))), QByteArray("old program"));
    EXPECT_EQ(m_restarts, 0);
    ProjectActive = false;
    ProjectModified = false;
}

// The messages of an update restart: the first save question gets the row's answer, any later
// one Cancel (the answer that kept the old program running beside the new one), every other
// message OK. Each message is kept.
class RestartAnswers final : public KvsUnattendedServices
{
public:
    explicit RestartAnswers(KvsMessageAnswer first) : m_first(first), m_previous(setServices(this)) {}
    ~RestartAnswers() override { setServices(m_previous); }
    RestartAnswers(const RestartAnswers &) = delete;
    RestartAnswers &operator=(const RestartAnswers &) = delete;

    KvsMessageAnswer showMessage(KvsMessageKind, const QString &text, KvsMessageButtons,
                                 KvsMessageAnswer) override
    {
        messages.append(text);
        if (text != QStringLiteral("Save active project?")) {
            return KvsMessageAnswer::Ok;
        }
        return messages.count(text) == 1 ? m_first : KvsMessageAnswer::Cancel;
    }
    void halt(const QString &text) override { ADD_FAILURE() << "halt: " << text.toStdString(); }

    QStringList messages;

private:
    KvsMessageAnswer m_first;
    KvsServices *m_previous;
};

// The update's restart, in the program's own event loop (where quitting would close the main
// window, whose close asks the save question): the user is asked once, and then either this
// program ends and the new version starts, or this one goes on and nothing new runs: after Cancel,
// and when the new version fails to start (which the user is told, the new files staying in place
// for the next start).
TEST_F(UpdateFromTheMainWindow, TheRestartAsksOnceAndEitherEndsThisProgramOrStartsNothing)
{
    // How the event loop ended: by the restart (0), by the test once the wizard had closed with
    // this program still running and no new one, or (a failure) by neither with both running.
    constexpr int kStillRunning = 7;
    constexpr int kBothRunning = 8;
    struct Row
    {
        const char *name;
        KvsMessageAnswer answer;
        bool startWorks; // what starting the new version gives
        QStringList messages;
        int starts; // how often the new version was started
        bool ends;  // this program ends
    };
    const QString question = QStringLiteral("Save active project?");
    const Row rows[] = {
        {"Yes", KvsMessageAnswer::Yes, true, {question, QStringLiteral("Project Saved.")}, 1, true},
        {"No", KvsMessageAnswer::No, true, {question}, 1, true},
        {"Cancel", KvsMessageAnswer::Cancel, true, {question}, 0, false},
        {"NewVersionDoesNotStart",
         KvsMessageAnswer::No,
         false,
         {question, abortedText(QStringLiteral("Spawning Error #9"))},
         1,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        int starts = 0;
        QString folderKeptAtTheStart;
        QByteArray programAtTheStart;
        useTheProgramsRestart([&] {
            ++starts;
            folderKeptAtTheStart = uitest::stored(QStringLiteral("PROGRAM"), QStringLiteral("PROJECTPATH"));
            programAtTheStart = readAll(m_program.filePath(QStringLiteral("vlm")));
            return row.startWorks;
        });
        publish({{QStringLiteral("vlm"), "new program", {}, {}}});
        initialize();
        pastTheFirstStart();
        Form1->show();
        Form1->FormShow();
        const QString project = copyOfAProject();
        {
            FakeServices opening;
            opening.expectMessage(uitest::kThreeSystemsNotice, KvsMessageAnswer::Ok);
            ASSERT_TRUE(Form1->OpenProject(project, false));
        }
        ProjectModified = true;

        // Help > Check for Update, Check Now, Update Now, every page on to Restart Now.
        RestartAnswers answers(row.answer);
        walkToTheEnd();
        const QObject run; // ends the timers below with this row
        QTimer::singleShot(0, &run, [&] {
            QTimer::singleShot(0, m_dialog.get(), [&] {
                click("CheckforUpdateBtn");
                ASSERT_EQ(m_dialog->currentPage(), 2);
                click("UpdateNowBtn");
            });
            Form1->CheckUpdateButton9Click();
            if (starts == 0 || !row.startWorks) {
                // Queued behind what ends the loop already: an exit the update asked for wins.
                QTimer::singleShot(0, &run, [] { QCoreApplication::exit(kStillRunning); });
            }
        });
        QTimer::singleShot(30000, &run, [] { QCoreApplication::exit(kBothRunning); });
        const int ended = QApplication::exec();

        EXPECT_EQ(ended, row.ends ? 0 : kStillRunning);
        EXPECT_EQ(starts, row.starts);
        EXPECT_EQ(answers.messages, row.messages);
        if (row.ends) {
            // What the main window's close keeps was kept before the new version started.
            EXPECT_EQ(folderKeptAtTheStart, QDir::cleanPath(m_projects.path()));
            EXPECT_EQ(programAtTheStart, QByteArray("new program"));
        } else {
            // Installed only once the user let the restart go on.
            EXPECT_EQ(readAll(m_program.filePath(QStringLiteral("vlm"))),
                      row.starts > 0 ? QByteArray("new program") : QByteArray("old program"));
            EXPECT_TRUE(ProjectModified);
        }
    }
}

TEST_F(UpdateFromTheMainWindow, ACommandLineProjectOpensAtOnceAndTheStartupCheckAnswersBesideItsEditor)
{
    FakeServices services;
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    const QByteArray info = readAll(m_feed.filePath(QStringLiteral("update.json")));
    // A slow service: it answers the information only when the test says so.
    m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::held());
    // The service as the program finds it: in the settings, which the program setup hands to the
    // wizard each time it loads its options (the first show and the opening of a project do).
    TReg reg;
    reg.SetPath(TUpdateAvailableDialog::kSetupRegistryPath);
    reg.WriteString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("URL"),
                    m_server.url(QStringLiteral("/update.json")));
    reg.WriteString(QStringLiteral("AutomaticUpdate\\Service"), QStringLiteral("PUBLICKEY"), m_publicKey);
    // Checked at start, the first-start notice closed before.
    reg.WriteBoolean(TUpdateAvailableDialog::kNotificationSection,
                     TUpdateAvailableDialog::kUpdateNotification, true);
    reg.WriteString(TUpdateAvailableDialog::kNotificationSection, QStringLiteral("FirstTimeStartID"),
                    TUpdateAvailableDialog::kBuildKey);
    Multip = new TMultip(Form1);
    // A start that waited for the check would open the project only after this time-out.
    m_dialog->WebUpdate1().setTransferTimeoutMs(5000);
    const QString project = copyOfAProject();
    CmdLineFile = project;
    services.expectMessage(uitest::kThreeSystemsNotice, KvsMessageAnswer::Ok);
    bool checkingWhenTheEditorOpened = false;
    bool answeredWhileTheEditorWasOpen = false;
    Form1->setEditorRunner([&] {
        checkingWhenTheEditorOpened = m_dialog->WebUpdate1().isRunning();
        // The editor's modal loop, with the user in it: meanwhile the service answers.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.requests.isEmpty(); }, 10000));
        m_server.answerHeld(QStringLiteral("/update.json"), {200, info, {}});
        answeredWhileTheEditorWasOpen = QTest::qWaitFor([] { return updatePanel()->isVisible(); }, 10000);
    });
    Form1->show();
    Form1->FormShow();
    EXPECT_EQ(CurrentFileName, project);
    EXPECT_TRUE(checkingWhenTheEditorOpened);
    EXPECT_TRUE(answeredWhileTheEditorWasOpen);
    EXPECT_EQ(updatePanel()->text(), QStringLiteral("Update Available"));
    EXPECT_EQ(m_server.requests,
              (QStringList{QStringLiteral("/update.json"), QStringLiteral("/update.json.sig")}));
    delete Multip;
    Multip = nullptr;
}

TEST_F(UpdateFromTheMainWindow, QuittingWhileTheStartupCheckWaitsEndsItAsCancelled)
{
    constexpr int kNeverQuit = 9;
    FakeServices services; // the silent check says nothing
    publish({{QStringLiteral("vlm"), "new program", {}, {}}});
    m_server.setRoute(QStringLiteral("/update.json"), TestHttpsServer::Route::held());
    initialize();
    m_dialog->SetAUU_CheckForUpdateFlag(true);
    pastTheFirstStart();
    // The user quits while the service has not answered.
    m_server.onRequest = [](const QString &) { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
    QList<int> statuses;
    m_dialog->WebUpdate1().OnStatus =
        [&statuses, wizards = m_dialog->WebUpdate1().OnStatus](const QString &text, int code, int error) {
            statuses.append(code);
            wizards(text, code, error);
        };
    const QObject run;
    // The main window's first show starts the check, as in the program.
    QTimer::singleShot(0, &run, [] { Form1->show(); });
    QTimer::singleShot(30000, &run, [] { QCoreApplication::exit(kNeverQuit); });
    EXPECT_EQ(QApplication::exec(), 0);
    QStringList requested;
    for (const QUrl &url : m_dialog->WebUpdate1().requested()) {
        requested.append(url.toString());
    }
    // The program's windows go after its event loop, the wizard first.
    UpdateAvailableDialog = nullptr;
    m_dialog.reset();

    EXPECT_TRUE(statuses.isEmpty()) << statuses.value(0);
    EXPECT_EQ(requested, QStringList{m_server.url(QStringLiteral("/update.json"))});
    EXPECT_EQ(m_server.requests, QStringList{QStringLiteral("/update.json")});
    // The log is every test's: its lines about this test's service are this test's.
    const QByteArray log = updateLog();
    const QByteArray service = m_server.url(QStringLiteral("/update.json")).toUtf8();
    EXPECT_TRUE(log.contains("check cancelled: " + service)) << log.toStdString();
    EXPECT_FALSE(log.contains(service + ".sig")) << log.toStdString();
}

// ---- The signing tool ----

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QStringList &arguments, const std::function<void()> &inChild = {},
                const QString &workingFolder = {})
{
    QProcess tool;
    if (inChild) {
        tool.setChildProcessModifier(inChild);
    }
    if (!workingFolder.isEmpty()) {
        tool.setWorkingDirectory(workingFolder);
    }
    tool.start(QStringLiteral(VLM_UPDATE_SIGN_TOOL), arguments);
    tool.waitForFinished(30000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

TEST(UpdateSignTool, KeepsAnExistingKeyUnlessForced)
{
    QTemporaryDir dir;
    const QString pub = dir.filePath(QStringLiteral("service.pub"));
    const QString key = dir.filePath(QStringLiteral("service.key"));
    ASSERT_EQ(runTool({QStringLiteral("keygen"), pub, key}).exitCode, 0);
    const QByteArray firstPublic = readAll(pub);
    const QByteArray firstSecret = readAll(key);
    for (const QStringList &names :
         {QStringList{pub, key}, QStringList{dir.filePath(QStringLiteral("other.pub")), key},
          QStringList{pub, dir.filePath(QStringLiteral("other.key"))}}) {
        SCOPED_TRACE(names.join(QLatin1Char(' ')).toStdString());
        const ToolRun refused = runTool(QStringList{QStringLiteral("keygen")} + names);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.errors.contains(QStringLiteral("exists"))) << refused.errors.toStdString();
        EXPECT_EQ(readAll(pub), firstPublic);
        EXPECT_EQ(readAll(key), firstSecret);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.pub"))));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.key"))));
    }
    EXPECT_EQ(runTool({QStringLiteral("keygen"), QStringLiteral("--force"), pub, key}).exitCode, 0);
    EXPECT_NE(readAll(key), firstSecret);
    EXPECT_NE(readAll(pub), firstPublic);
}

TEST(UpdateSignTool, NeverWritesTwoOutputsIntoOneFile)
{
    // Each row names one file twice in some way; the secret key (when there is one) survives.
    struct Case
    {
        const char *name;
        bool keyExists;        // a key pair made before: key.pub and secretKey
        const char *secretKey; // the secret key file's name
        QStringList arguments; // "@" stands for the folder
        const char *linkFrom;  // a symbolic link made first (none when empty)...
        const char *linkTo;    // ...to this name in the folder
    };
    const Case cases[] = {
        {"OneNameTwice", false, "key.key", {"keygen", "key.key", "key.key"}, "", ""},
        {"OneNameTwiceForced", true, "key.key", {"keygen", "--force", "key.key", "key.key"}, "", ""},
        {"TwoSpellings", false, "key.key", {"keygen", "./key.key", "@/sub/../key.key"}, "", ""},
        {"ThroughALinkedFolder", false, "key.key", {"keygen", "linked/key.key", "key.key"}, "linked", "."},
        {"LinkToTheOtherForced",
         true,
         "key.key",
         {"keygen", "--force", "pub.link", "key.key"},
         "pub.link",
         "key.key"},
        {"LinkToTheOtherNotYetMade",
         false,
         "key.key",
         {"keygen", "--force", "pub.link", "key.key"},
         "pub.link",
         "key.key"},
        // sign writes INFO.sig: a secret key of that name would be replaced by the signature.
        {"SignatureOverTheSecretKey", true, "info.sig", {"sign", "info.sig", "info"}, "", ""},
        {"SignatureThroughALinkToTheSecretKey",
         true,
         "key.key",
         {"sign", "key.key", "info"},
         "info.sig",
         "key.key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        writeAll(dir.filePath(QStringLiteral("info")), "{}");
        const QString key = dir.filePath(QString::fromLatin1(c.secretKey));
        if (c.keyExists) {
            ASSERT_EQ(
                runTool({QStringLiteral("keygen"), dir.filePath(QStringLiteral("key.pub")), key}).exitCode,
                0);
        }
        if (*c.linkFrom != '\0') {
            ASSERT_TRUE(QFile::link(dir.filePath(QString::fromLatin1(c.linkTo)),
                                    dir.filePath(QString::fromLatin1(c.linkFrom))));
        }
        const QByteArray secret = readAll(key);
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QStringLiteral("@"), dir.path());
        const ToolRun run = runTool(arguments, {}, dir.path());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("name one file"))) << run.errors.toStdString();
        EXPECT_EQ(readAll(key), secret);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before)
            << "nothing written";
    }
}

TEST(UpdateSignTool, MakesTheSecretKeyPrivateWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("service.key"));
    // A secret key left from an earlier, careless copy: --force must not keep its mode.
    writeAll(key, "old");
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        if (!force) {
            QFile::remove(key);
        }
        QStringList arguments{QStringLiteral("keygen")};
        if (force) {
            arguments << QStringLiteral("--force");
        }
        arguments << dir.filePath(QStringLiteral("service.pub")) << key;
        ASSERT_EQ(runTool(arguments, [] { ::umask(0); }).exitCode, 0);
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("service.pub"))).constData(), &status),
                  0);
        QFile::remove(dir.filePath(QStringLiteral("service.pub")));
    }
}

TEST(UpdateSignTool, AFullDiskLeavesTheOldFilesWhole)
{
    QTemporaryDir dir;
    const QString pub = dir.filePath(QStringLiteral("service.pub"));
    const QString key = dir.filePath(QStringLiteral("service.key"));
    const QString info = dir.filePath(QStringLiteral("update.json"));
    ASSERT_EQ(runTool({QStringLiteral("keygen"), pub, key}).exitCode, 0);
    writeAll(info, "{}");
    ASSERT_EQ(runTool({QStringLiteral("sign"), key, info}).exitCode, 0);
    const QByteArray secret = readAll(key);
    const QByteArray signature = readAll(info + QStringLiteral(".sig"));
    // A file size limit of 16 bytes fails every write past it, as a full disk does (a base64
    // secret key is 88 characters, a signature 88); the signal that would end the tool is off.
    const auto fullDisk = [] {
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    };
    EXPECT_NE(runTool({QStringLiteral("keygen"), QStringLiteral("--force"), pub, key}, fullDisk).exitCode, 0);
    EXPECT_NE(runTool({QStringLiteral("sign"), key, info}, fullDisk).exitCode, 0);
    EXPECT_EQ(readAll(key), secret);
    EXPECT_EQ(readAll(info + QStringLiteral(".sig")), signature);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no temporary file left";
}

TEST(UpdateInformation, ChecksTheSignatureBeforeReadingAnything)
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey, secretKey);
    const auto sign = [&](const QByteArray &data) {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             secretKey);
        return signature.toBase64();
    };
    const QString key =
        QString::fromLatin1(QByteArray(reinterpret_cast<char *>(publicKey), sizeof publicKey).toBase64());
    const QByteArray hash(64, 'a');
    const auto info = [&](const char *path, const char *url) {
        return QByteArray(R"({"version":"4.2","files":[{"path":")") + path + R"(","size":3,"sha256":")" +
               hash + R"(","url":")" + url + R"("}]})";
    };
    struct Row
    {
        const char *name;
        QByteArray data;
        QByteArray signature; // empty: a valid one
        KvsUpdateInfoError expected;
    };
    const Row rows[] = {
        {"Valid", info("bin/vlm", "https://h/vlm"), {}, KvsUpdateInfoError::Ok},
        {"OtherKeysSignature", info("bin/vlm", "https://h/vlm"), QByteArray(88, 'A'),
         KvsUpdateInfoError::BadSignature},
        {"NotBase64", info("bin/vlm", "https://h/vlm"), "***", KvsUpdateInfoError::BadSignature},
        {"NotJson", "version 4.2", {}, KvsUpdateInfoError::Malformed},
        {"NoVersion", R"({"files":[]})", {}, KvsUpdateInfoError::Malformed},
        {"Http", info("bin/vlm", "http://h/vlm"), {}, KvsUpdateInfoError::NotHttps},
        {"Ftp", info("bin/vlm", "ftp://h/vlm"), {}, KvsUpdateInfoError::NotHttps},
        {"Parent", info("bin/../../vlm", "https://h/vlm"), {}, KvsUpdateInfoError::UnsafePath},
        {"Absolute", info("/usr/bin/vlm", "https://h/vlm"), {}, KvsUpdateInfoError::UnsafePath},
        {"Backslash", info("bin\\\\vlm", "https://h/vlm"), {}, KvsUpdateInfoError::UnsafePath},
        {"Drive", info("c:vlm", "https://h/vlm"), {}, KvsUpdateInfoError::UnsafePath},
        // One file, one backup: a path listed twice would be replaced twice.
        {"SamePathTwice",
         QByteArray(R"({"version":"4.2","files":[{"path":"bin/vlm","size":3,"sha256":")") + hash +
             R"(","url":"https://h/a"},{"path":"bin/vlm","size":3,"sha256":")" + hash +
             R"(","url":"https://h/b"}]})",
         {},
         KvsUpdateInfoError::Malformed},
    };
    for (const Row &row : rows) {
        KvsUpdateInfo parsed;
        EXPECT_EQ(
            parseUpdateInfo(row.data, row.signature.isEmpty() ? sign(row.data) : row.signature, key, parsed),
            row.expected)
            << row.name;
    }
    // One changed byte after signing is refused.
    QByteArray data = info("bin/vlm", "https://h/vlm");
    const QByteArray signature = sign(data);
    data.replace("4.2", "4.3");
    KvsUpdateInfo parsed;
    EXPECT_EQ(parseUpdateInfo(data, signature, key, parsed), KvsUpdateInfoError::BadSignature);
    EXPECT_TRUE(isNewerVersion(QStringLiteral("4.1.0.1"), QStringLiteral("4.1.0.0")));
    EXPECT_TRUE(isNewerVersion(QStringLiteral("4.10"), QStringLiteral("4.9.9.9")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("4.1"), QStringLiteral("4.1.0.0")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("4.0.9"), QStringLiteral("4.1.0.0")));
}

} // namespace
