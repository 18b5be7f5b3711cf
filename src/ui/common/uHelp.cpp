#include "uHelp.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEngineCore>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "KvsServices.h"

namespace {

Q_LOGGING_CATEGORY(lcHelp, "vlm.help")

const QString kCollectionSuffix = QStringLiteral(".qhc");
const QString kTopicSuffix = QStringLiteral(".htm");
const QString kHelpScheme = QStringLiteral("qthelp");

QStringList &searchFolderOverride()
{
    static QStringList folders;
    return folders;
}

// The text of name with its extension replaced by extension (appended when it has none). Only a
// "." after the last folder separator starts an extension.
QString withExtension(const QString &name, const QString &extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (dot > separator) {
        return name.left(dot) + extension;
    }
    return name + extension;
}

// The name part of a path given in either separator style.
QString namePart(const QString &path)
{
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}

// Only pages of the help collection are shown in the help window; its links to the web or to
// mail go to the desktop, through the same services as every other link of the program.
class HelpBrowser final : public QTextBrowser
{
public:
    HelpBrowser(QHelpEngineCore &engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() != kHelpScheme) {
            return {}; // never a local file or a network address inside the help window
        }
        const QByteArray data = m_engine.fileData(url);
        if (data.isEmpty()) {
            return {};
        }
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
            return QString::fromUtf8(data);
        }
        return data;
    }

private:
    QHelpEngineCore &m_engine;
};

} // namespace

// The help engine over one collection and the window that shows its pages.
class HelpSystem final
{
public:
    explicit HelpSystem(const QString &collectionFile) { open(collectionFile); }

    ~HelpSystem()
    {
        delete m_window.data(); // may already be gone with a dialog that hosted it
    }

    HelpSystem(const HelpSystem &) = delete;
    HelpSystem &operator=(const HelpSystem &) = delete;
    HelpSystem(HelpSystem &&) = delete;
    HelpSystem &operator=(HelpSystem &&) = delete;

    [[nodiscard]] bool isValid() const { return m_engine != nullptr && !m_namespace.isEmpty(); }
    [[nodiscard]] QString fileName() const { return m_fileName; }
    [[nodiscard]] QWidget *window() const { return m_window.data(); }

    // Points the hook at another collection; the old one stays when the new one does not open.
    bool open(const QString &collectionFile)
    {
        auto engine = std::make_unique<QHelpEngineCore>(collectionFile);
        engine->setReadOnly(true); // the collection beside the program may not be writable
        if (!engine->setupData()) {
            qCWarning(lcHelp) << "cannot open the help collection" << collectionFile << engine->error();
            return false;
        }
        const QStringList namespaces = engine->registeredDocumentations();
        if (namespaces.isEmpty()) {
            qCWarning(lcHelp) << "the help collection holds no documentation:" << collectionFile;
            return false;
        }
        delete m_window.data();
        m_engine = std::move(engine);
        m_namespace = namespaces.first();
        m_fileName = collectionFile;
        m_pages.clear();
        return true;
    }

    // The page of a topic file name, letter case ignored; nothing when there is none.
    [[nodiscard]] std::optional<QUrl> findPage(const QString &pageName)
    {
        if (m_pages.isEmpty()) {
            m_pages = m_engine->files(m_namespace, QString(), QStringLiteral("htm"));
        }
        for (const QUrl &page : m_pages) {
            if (namePart(page.path()).compare(pageName, Qt::CaseInsensitive) == 0) {
                return page;
            }
        }
        return std::nullopt;
    }

    void show(const QUrl &page)
    {
        ensureWindow();
        // A window opened over a modal dialog must belong to it, or the dialog blocks its input.
        QWidget *host = QApplication::activeModalWidget();
        if (host == m_window) {
            host = nullptr;
        }
        if (m_window->parentWidget() != host) {
            m_window->setParent(host, m_window->windowFlags() | Qt::Window);
        }
        m_browser->setSource(page);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

private:
    void ensureWindow()
    {
        if (m_window) {
            return;
        }
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(760, 600);
        auto *back = new QPushButton(QStringLiteral("&Back"), window);
        back->setObjectName(QStringLiteral("HelpBack"));
        auto *forward = new QPushButton(QStringLiteral("&Forward"), window);
        forward->setObjectName(QStringLiteral("HelpForward"));
        auto *contents = new QPushButton(QStringLiteral("&Contents"), window);
        contents->setObjectName(QStringLiteral("HelpContents"));
        m_browser = new HelpBrowser(*m_engine, window);
        m_browser->setObjectName(QStringLiteral("HelpBrowser"));
        m_browser->setOpenLinks(false);

        auto *buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(contents);
        buttons->addStretch();
        auto *layout = new QVBoxLayout(window);
        layout->addLayout(buttons);
        layout->addWidget(m_browser);

        back->setEnabled(false);
        forward->setEnabled(false);
        QTextBrowser *browser = m_browser;
        QObject::connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        QObject::connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        QObject::connect(contents, &QPushButton::clicked, browser, [this] {
            if (const auto page = findPage(QStringLiteral("contents") + kTopicSuffix)) {
                m_browser->setSource(*page);
            }
        });
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                         [this](const QUrl &link) { followLink(link); });
        QObject::connect(browser, &QTextBrowser::sourceChanged, window, [window, browser] {
            const QString title = browser->documentTitle();
            window->setWindowTitle(title.isEmpty() ? QStringLiteral("Help")
                                                   : title + QStringLiteral(" - Help"));
        });
        m_window = window;
    }

    void followLink(const QUrl &link)
    {
        const QUrl url = link.isRelative() ? m_browser->source().resolved(link) : link;
        if (url.scheme() == kHelpScheme) {
            m_browser->setSource(url);
            return;
        }
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto")) {
            (void)Services().openUrl(url);
        }
    }

    std::unique_ptr<QHelpEngineCore> m_engine;
    QString m_namespace;
    QString m_fileName;
    QList<QUrl> m_pages;
    QPointer<QWidget> m_window;
    QPointer<QTextBrowser> m_browser;
};

namespace {

// The help that answers the application's help requests: the last one that found its file.
TCustomHelp *&applicationHelp()
{
    static TCustomHelp *help = nullptr;
    return help;
}

} // namespace

TCustomHelp::TCustomHelp(QObject *owner) : QObject(owner) {}

TCustomHelp::~TCustomHelp()
{
    if (applicationHelp() == this) {
        applicationHelp() = nullptr;
        KvsDesktopServices::setHelpHandler(nullptr);
    }
}

QStringList TCustomHelp::searchFolders()
{
    if (!searchFolderOverride().isEmpty()) {
        return searchFolderOverride();
    }
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef VLM_HELP_DIR
    folders.append(QStringLiteral(VLM_HELP_DIR));
#endif
    return folders;
}

void TCustomHelp::setSearchFolders(const QStringList &folders)
{
    searchFolderOverride() = folders;
}

QString TCustomHelp::ChmFile() const
{
    openPending();
    return m_hook ? m_hook->fileName() : QString();
}

bool TCustomHelp::openCollection(const QString &value) const
{
    const QString name = withExtension(namePart(value), kCollectionSuffix);
    for (const QString &folder : searchFolders()) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (!file.isFile()) {
            continue;
        }
        const QString path = file.absoluteFilePath();
        if (m_hook) {
            // The file in use stays open, window and all; another one replaces it.
            if (m_hook->fileName() != path && !m_hook->open(path)) {
                continue;
            }
        } else {
            auto hook = std::make_unique<HelpSystem>(path);
            if (!hook->isValid()) {
                continue;
            }
            m_hook = std::move(hook);
        }
        return true;
    }
    return false;
}

void TCustomHelp::openPending() const
{
    if (m_pending.isEmpty()) {
        return;
    }
    const QString pending = std::exchange(m_pending, QString());
    if (!openCollection(pending) && !m_hook && applicationHelp() == this) {
        // Found, but not a help collection: there is no help after all.
        applicationHelp() = nullptr;
        KvsDesktopServices::setHelpHandler(nullptr);
    }
}

void TCustomHelp::takeHelpRequests()
{
    // The help file takes over the application's help requests while it exists.
    applicationHelp() = this;
    KvsDesktopServices::setHelpHandler([this](const QString &topic) { (void)HelpTopic(topic); });
}

void TCustomHelp::SetChmFile(const QString &value)
{
    if (namePart(value).isEmpty()) {
        return;
    }
    openPending();
    if (m_hook) {
        if (openCollection(value)) {
            takeHelpRequests();
        }
        return;
    }
    // Without a help file in use, a file of that name is opened when help is first needed.
    const QString name = withExtension(namePart(value), kCollectionSuffix);
    for (const QString &folder : searchFolders()) {
        if (QFileInfo(folder + QLatin1Char('/') + name).isFile()) {
            m_pending = value;
            takeHelpRequests();
            return;
        }
    }
}

int32_t TCustomHelp::HelpTopic(const QString &topic)
{
    openPending();
    if (!m_hook) {
        return 0;
    }
    const QString pageName = withExtension(namePart(topic), kTopicSuffix);
    const std::optional<QUrl> page = m_hook->findPage(pageName);
    if (!page) {
        qCWarning(lcHelp) << "no help page" << pageName;
        return 0;
    }
    m_hook->show(*page);
    return 1;
}

QWidget *TCustomHelp::helpWindow() const
{
    return m_hook ? m_hook->window() : nullptr;
}

THelp::THelp(QObject *owner) : TCustomHelp(owner) {}

THelp::~THelp() = default;
