/*
 * Shows the program's help documents in a window with a contents tree and back, forward and home
 * buttons. Open keeps one help window per owner, creating and centering it on first use, and each
 * call reloads the document in the requested language. showDocument sets the texts, loads the
 * document and then rebuilds the contents from its h2 and h3 headings that carry anchors. Clicking
 * a contents entry jumps to that anchor within the document shown. An application-wide filter
 * turns a plain F1 into opening the topic mapped from the active window's object name.
 */
#include "HelpWindow.h"

#include "About.h"
#include "texts/Texts.h"
#include "widgets/DesignScale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The documents live in a static library, whose resources are not registered by themselves.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Done before any document is loaded, so the qrc:/help/ pages resolve.
    InitHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    resize(DesignScale(*this, DesignScale::Sizes::Fixed).size(900, 640));

    auto* bar = new QHBoxLayout;
    // Each button is parented to the window and added to the top bar in call order.
    auto button = [this, bar](const char* name, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(b);
        return b;
    };
    BackButton = button("BackButton", QStyle::SP_ArrowBack);
    ForwardButton = button("ForwardButton", QStyle::SP_ArrowForward);
    HomeButton = button("HomeButton", QStyle::SP_DirHomeIcon);
    bar->addStretch();

    Contents = new QTreeWidget(this);
    Contents->setObjectName(QStringLiteral("Contents"));
    Contents->setColumnCount(1);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Mail and web addresses go to the user's own programs; everything else stays here.
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Relative and qrc links are left to the browser itself; any other absolute link goes to
        // OpenLink in the current document's language.
        if (url.scheme() != QLatin1String("qrc") && !url.isRelative()) OpenLink(url, lang_);
    });

    auto* split = new QSplitter(this);
    split->addWidget(Contents);
    split->addWidget(Browser);
    // Extra width goes to the text rather than the contents tree.
    split->setStretchFactor(1, 1);
    split->setSizes({240, 660});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(HomeButton, &QToolButton::clicked, Browser, &QTextBrowser::home);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(Contents, &QTreeWidget::itemClicked, this, &HelpWindow::ContentsClick);
    // Activation as well as clicking navigates, so the keyboard can choose a topic.
    connect(Contents, &QTreeWidget::itemActivated, this, &HelpWindow::ContentsClick);
    // Disabled until the browser reports history it can step through.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
}

QUrl HelpWindow::DocumentUrl(int lang)
{
    // Any language other than 0 gets the English document.
    return QUrl(lang == 0 ? QStringLiteral("qrc:/help/ru.html") : QStringLiteral("qrc:/help/en.html"));
}

HelpWindow* HelpWindow::Open(QWidget* owner, int lang)
{
    // Only direct children are searched, so a help window belonging to another window is never
    // reused here.
    auto* window = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new HelpWindow(owner);
        // Centered on the owner only when created; a reused window keeps wherever it was moved.
        window->move(owner->geometry().center() - window->rect().center());
    }
    // Every Open reloads the document, so the language is always the one asked for.
    window->showDocument(lang);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow* HelpWindow::Open(QWidget* owner, const QString& topic, int lang)
{
    HelpWindow* window = Open(owner, lang);
    if (!topic.isEmpty()) {
        QUrl at = DocumentUrl(lang);
        at.setFragment(topic);
        window->Browser->setSource(at);
        // History is cleared after the jump, so Back does not lead to the document's start.
        window->Browser->clearHistory();
    }
    return window;
}

QString HelpWindow::TopicOf(const QWidget* window)
{
    static const QHash<QString, QString> topics = {{QStringLiteral("Form1"), QStringLiteral("main")},
                                                   {QStringLiteral("Form3"), QStringLiteral("settings")},
                                                   {QStringLiteral("Form4"), QStringLiteral("diagram")},
                                                   {QStringLiteral("Form5"), QStringLiteral("screenshot")},
                                                   {QStringLiteral("Form7"), QStringLiteral("analysis")},
                                                   {QStringLiteral("AboutBox"), QStringLiteral("about")}};
    // A null window or an unlisted name gives an empty topic, which the F1 filter treats as no
    // help.
    return window ? topics.value(window->objectName()) : QString();
}

namespace {

// Watches the whole program's key presses for F1, so that the windows need no help code of
// their own; the help window opens as a child of the window F1 was pressed in, which keeps
// it usable while that window is modal.
class HelpKey final : public QObject {
public:
    HelpKey(QObject* owner, std::function<int()> language) : QObject(owner), language_(std::move(language)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets all other events reach their target unchanged.
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only F1 without modifiers is taken; combinations such as Shift+F1 pass through.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* window = widget ? widget->window() : nullptr;
        const QString topic = HelpWindow::TopicOf(window);
        // A window without a topic keeps the key for its own handling.
        if (topic.isEmpty()) return false;
        // The language is read at the moment of the key press.
        HelpWindow::Open(window, topic, language_());
        return true;
    }

private:
    std::function<int()> language_;
};

} // namespace

void HelpWindow::InstallHelpKey(QObject* owner, std::function<int()> language)
{
    // A filter on the application sees events for every object before they are delivered; it is a
    // child of `owner` and goes with it.
    qApp->installEventFilter(new HelpKey(owner, std::move(language)));
}

void HelpWindow::showDocument(int lang)
{
    using namespace AboutText;
    // Stored before loading, so link clicks use the language of the shown document.
    lang_ = lang;
    setWindowTitle(HelpCaption[lang]);
    BackButton->setText(HelpBack[lang]);
    ForwardButton->setText(HelpForward[lang]);
    HomeButton->setText(HelpHome[lang]);
    Contents->setHeaderLabel(HelpContents[lang]);
    Contents->setAccessibleName(HelpContents[lang]);
    Browser->setSource(DocumentUrl(lang));
    // Clearing history keeps Back from returning to a document in the previous language.
    Browser->clearHistory();
    // Must follow setSource, since the tree is read from the loaded document.
    buildContents();
}

void HelpWindow::buildContents()
{
    // The contents are the document's own headings, so they always match the text.
    Contents->clear();
    QTreeWidgetItem* section = nullptr;
    for (QTextBlock block = Browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Only level 2 and 3 headings enter the tree.
        if (level < 2 || level > 3) continue;
        QString anchor;
        // The first anchor name found in the block's fragments becomes the target; a heading
        // without one is skipped because nothing could jump to it.
        for (auto it = block.begin(); !it.atEnd() && anchor.isEmpty(); ++it)
            anchor = it.fragment().charFormat().anchorNames().value(0);
        if (anchor.isEmpty()) continue;
        // A level 3 heading before any level 2 one becomes a top-level entry.
        auto* item = level == 2 || !section ? new QTreeWidgetItem(Contents) : new QTreeWidgetItem(section);
        if (level == 2) section = item;
        item->setText(0, block.text().trimmed());
        item->setData(0, Qt::UserRole, anchor);
    }
    Contents->expandAll();
}

void HelpWindow::ContentsClick(QTreeWidgetItem* item)
{
    // Only the fragment changes, so the jump stays in the document of the current language.
    QUrl target = Browser->source();
    target.setFragment(item->data(0, Qt::UserRole).toString());
    Browser->setSource(target);
}
