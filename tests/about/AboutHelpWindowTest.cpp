// The About window and the help window as the user reaches them from the main window.
#include "app/SharedState.h"
#include "screenshot/Unit5.h"
#include "settings/Unit3.h"
#include "support/MainWindowFixture.h"
#include "support/ModalAnswers.h"
#include "texts/Texts.h"
#include "ui/About.h"
#include "ui/AboutLabels.h"
#include "ui/HelpWindow.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <set>

namespace {

// Receives the links the desktop is asked to open.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Every link handed to the desktop while this object handles the scheme, in the order the
    // links came.
    QList<QUrl> opened;
public slots:
    // A slot, so that QDesktopServices can call it by the name "open" given to setUrlHandler.
    void open(const QUrl& url) { opened << url; }
};

// Each test gets a freshly shown main window built on its own SharedState; TearDown destroys the
// window before the state goes.
class Windows : public ::testing::Test {
protected:
    void SetUp() override { main = ShowMainWindow(shared); }
    void TearDown() override { main.reset(); }
    // Switches the language through the menu actions, as the user would, rather than by setting
    // the state.
    void setLanguage(int lang) { main->findChild<QAction*>(lang == 0 ? "Lang0" : "Lang1")->trigger(); }

    // Runs About from the menu; `inspect` sees the open window, which it must close.
    void withAbout(const std::function<void(TAboutBox*)>& inspect)
    {
        bool seen = false;
        // The About box runs its own modal loop inside trigger(), which returns only after the box
        // closes, so the inspection is queued to run once that loop is going.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            // An ASSERT here leaves only the lambda; `seen` then stays false, and the check after
            // trigger() reports it.
            ASSERT_TRUE(box);
            seen = true;
            inspect(box);
            // Closing a box left open lets trigger() return, so a faulty inspection fails the test
            // instead of hanging it.
            if (box->isVisible()) {
                ADD_FAILURE() << "still open";
                box->accept();
            }
        });
        main->findChild<QAction*>("About1")->trigger();
        // Shows that the queued inspection ran at all.
        EXPECT_TRUE(seen);
    }

    SharedState shared;
    std::unique_ptr<TForm1> main;
};

TEST_F(Windows, AboutShowsItsTextsInTheLanguageInForce)
{
    // Language 1 comes first, so each pass follows a switch of language through the menu.
    for (int lang : {1, 0}) {
        SCOPED_TRACE(lang);
        setLanguage(lang);
        const AboutLabels expected = ComposeAboutLabels(ProgramVersionData(), ProgramBuildDate(), lang);
        QPointer<TAboutBox> seen;
        withAbout([&](TAboutBox* box) {
            seen = box;
            EXPECT_EQ(box->windowTitle(), lang == 0 ? " О программе " : " About ");
            EXPECT_EQ(box->ProductName->text(), lang == 0 ? "ЛМ-1.1" : "LM-1.1");
            EXPECT_EQ(box->Version->text(), expected.version);
            EXPECT_TRUE(
                box->Version->text().startsWith(lang == 0 ? "Версия 1.0.0.1 от " : "Version 1.0.0.1 of "));
            EXPECT_EQ(box->txtCopyright->text(), expected.copyright);
            EXPECT_EQ(box->Comments->text(), lang == 0 ? "тел./факс. " : "tel./fax");
            EXPECT_EQ(box->Label2->text(), lang == 0 ? " многоканальный " : " multichannel ");
            EXPECT_FALSE(box->Label1->text().isEmpty());
            // The box is fixed at 383 by 443: an equal minimum and maximum mean the user cannot
            // resize it.
            EXPECT_EQ(box->size(), QSize(383, 443));
            EXPECT_EQ(box->minimumSize(), box->maximumSize());
            EXPECT_EQ(box->ProgramIcon->size(), QSize(359, 241));
            EXPECT_FALSE(box->ProgramIcon->pixmap().isNull());
            // The box is centred over the main window, within 40 pixels of Manhattan distance
            // between the two centres.
            EXPECT_LE((box->geometry().center() - main->geometry().center()).manhattanLength(), 40);
            for (ClickLabel* link : {box->LabelWWW, box->LabelEMail}) {
                EXPECT_TRUE(link->font().underline());
                EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
                EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
            }
            EXPECT_EQ(box->ProgramIcon->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(box->LabelEMail->toolTip(), "Написать письмо");
            EXPECT_EQ(box->LabelWWW->toolTip(), shared.tr(AboutText::WebHint));
            EXPECT_EQ(box->ProgramIcon->toolTip(), box->LabelWWW->toolTip());
            // Each label's text must fit its width in the label's own font, and each label must
            // lie inside the box.
            for (QLabel* l :
                 {box->ProductName, box->Version, box->txtCopyright, box->Comments, box->Label2}) {
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width())
                    << l->objectName().toStdString();
                EXPECT_TRUE(box->rect().contains(l->geometry()));
            }

            // Only OK (or Enter) closes it.
            QTest::keyClick(box, Qt::Key_Escape);
            // close() is refused just as Escape was, so the box stays visible.
            box->close();
            EXPECT_TRUE(box->isVisible());
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(box->result(), QDialog::Accepted);
        });
        // The QPointer clears when the box is deleted, so after the modal run the box no longer
        // exists.
        EXPECT_TRUE(seen.isNull()) << "released when it closes";
    }
}

TEST_F(Windows, AboutLinksGoToTheUsersMailProgramAndBrowser)
{
    LinkRecorder recorder;
    // The recorder takes the place of the desktop for both schemes; it is unset below before it
    // goes out of scope, so no later test reaches a destroyed object.
    for (const char* scheme : {"mailto", "http"}) QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    withAbout([&](TAboutBox* box) {
        QTest::mouseClick(box->LabelEMail, Qt::LeftButton);
        QTest::mouseClick(box->LabelWWW, Qt::LeftButton);
        // The picture opens the same web link as the web label.
        QTest::mouseClick(box->ProgramIcon, Qt::LeftButton);
        // Clicking OK closes the box, so withAbout finds it hidden.
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
    });
    for (const char* scheme : {"mailto", "http"}) QDesktopServices::unsetUrlHandler(scheme);
    // The mail link's subject is the program's file name without its last extension; for example,
    // a test binary named about_test gives Subject=about_test.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Three links for three clicks: mail, web, then the picture.
    ASSERT_EQ(recorder.opened.size(), 3);
    EXPECT_EQ(recorder.opened[0].toString(), "mailto:info@example.com?Subject=" + program);
    EXPECT_EQ(recorder.opened[1], QUrl("http://www.example.com"));
    EXPECT_EQ(recorder.opened[2], recorder.opened[1]);
}

TEST_F(Windows, ALinkTheDesktopCannotOpenIsReportedOnce)
{
    // The test platform has no desktop behind it, so nothing can open a link.
    ModalAnswers answers;
    // acknowledge(&box) gives ModalAnswers the place to record the one box it answers: its
    // caption, text and icon.
    ModalAnswers::Box box;
    answers.acknowledge(&box);
    withAbout([&](TAboutBox* about) {
        QTest::mouseClick(about->LabelEMail, Qt::LeftButton);
        about->accept();
    });
    // allAnswered shows that the box came, and an empty unexpected list shows that no second box
    // came; together they mean the failure was reported once.
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join("; ").toStdString();
    // The caption and text are the Russian ones, because no language is switched here and the
    // fixture's starting language stays in force.
    EXPECT_EQ(box.caption, "Ошибка");
    EXPECT_TRUE(box.text.startsWith("Не удалось открыть ссылку\nmailto:info@example.com?Subject="))
        << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

HelpWindow* HelpOf(QWidget* main)
{
    // Only a direct child counts, so the help window found belongs to the window passed and not to
    // some other window.
    return main->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST_F(Windows, F1AndTheMenuOpenTheHelpInTheLanguageInForce)
{
    setLanguage(1);
    // F1 is sent to the main window itself, which opens the help at the main window's topic.
    QTest::keyClick(main.get(), Qt::Key_F1);
    HelpWindow* help = HelpOf(main.get());
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "LM-1.1 Help");
    EXPECT_EQ(help->Browser->source(), QUrl("qrc:/help/en.html#main")) << "at the main window's topic";
    EXPECT_TRUE(help->Browser->toPlainText().contains("Read from device"));
    EXPECT_GT(help->Contents->topLevelItemCount(), 5);
    EXPECT_EQ(help->BackButton->text(), "Back");

    // Following a link and coming back.
    EXPECT_FALSE(help->BackButton->isEnabled());
    // A topic other than the one F1 opened.
    QTreeWidgetItem* second = help->Contents->topLevelItem(1);
    // Each contents entry keeps its anchor name in Qt::UserRole; the first two entries are tried,
    // so that the click always moves away from "main".
    if (second->data(0, Qt::UserRole).toString() == "main") second = help->Contents->topLevelItem(0);
    // The click goes to the viewport, the widget that takes the tree's mouse input, at the entry's
    // centre.
    QTest::mouseClick(help->Contents->viewport(), Qt::LeftButton, {},
                      help->Contents->visualItemRect(second).center());
    EXPECT_EQ(help->Browser->source().fragment(), second->data(0, Qt::UserRole).toString());
    EXPECT_TRUE(help->BackButton->isEnabled());
    QTest::mouseClick(help->BackButton, Qt::LeftButton);
    EXPECT_EQ(help->Browser->source(), QUrl("qrc:/help/en.html#main"));
    // After going back, Forward leads to the topic just left.
    EXPECT_TRUE(help->ForwardButton->isEnabled());

    setLanguage(0);
    // Reopened from the Help menu in Russian: the same window is reused, the document switches,
    // and with no topic given the history starts afresh.
    main->findChild<QAction*>("Contents1")->trigger();
    EXPECT_EQ(HelpOf(main.get()), help) << "one help window";
    EXPECT_EQ(help->windowTitle(), "Справка ЛМ-1.1");
    EXPECT_EQ(help->Browser->source(), QUrl("qrc:/help/ru.html"));
    EXPECT_TRUE(help->Browser->toPlainText().contains("Считать с прибора"));
    EXPECT_FALSE(help->BackButton->isEnabled()) << "the default topic starts afresh";
}

TEST_F(Windows, F1InEachWindowOpensThatWindowsTopic)
{
    // Each window is built on the stack as a child of `main`; the help it opens must be its own
    // direct child for HelpOf to find it.
    TForm3 settings(shared, main.get());
    TForm5 screenshot(shared, main.get());
    TAboutBox about(shared.Lang.load(), main.get());
    const std::vector<std::pair<QWidget*, QString>> windows = {
        {&settings, "settings"}, {&screenshot, "screenshot"}, {&about, "about"}};
    for (const auto& [window, topic] : windows) {
        SCOPED_TRACE(topic.toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::keyClick(window, Qt::Key_F1);
        HelpWindow* help = HelpOf(window);
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isVisible());
        // Each window opens the Russian document, since no language was switched, at a fragment
        // named after that window.
        EXPECT_EQ(help->Browser->source(), QUrl("qrc:/help/ru.html#" + topic));
        window->hide();
    }
}

// Anchors and links of the document shown.
struct Links {
    // Names that a link may point at.
    std::set<QString> anchors;
    // Targets of the links, each kept once.
    std::set<QString> hrefs;
};

Links LinksOf(const QTextDocument* document)
{
    Links links;
    // Walks every fragment of every block, each fragment being a run of text that shares one
    // format.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames()) links.anchors.insert(name);
            // Only anchor fragments with a target count as links; named targets on their own are
            // anchors.
            if (format.isAnchor() && !format.anchorHref().isEmpty()) links.hrefs.insert(format.anchorHref());
        }
    return links;
}

TEST_F(Windows, EveryLinkInTheHelpLeadsSomewhere)
{
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        // A help window of its own, not shown and not tied to the main window.
        HelpWindow help;
        help.showDocument(lang);
        const Links links = LinksOf(help.Browser->document());
        EXPECT_GT(links.hrefs.size(), 10u);
        for (const QString& href : links.hrefs) {
            const QUrl url(href);
            // Links that leave the program are not followed; every other link must stay inside the
            // document.
            if (url.scheme() == "mailto" || url.scheme() == "http" || url.scheme() == "https") continue;
            ASSERT_TRUE(url.isRelative()) << href.toStdString();
            EXPECT_TRUE(url.path().isEmpty()) << "a link inside the document: " << href.toStdString();
            // A link such as #settings passes only if some fragment carries the anchor name
            // settings.
            EXPECT_TRUE(links.anchors.count(url.fragment())) << "no anchor for " << href.toStdString();
        }
        // Every entry of the contents leads to its heading.
        ASSERT_GT(help.Contents->topLevelItemCount(), 5);
        // The iterator walks nested entries too, so every level of the contents is checked.
        for (QTreeWidgetItemIterator it(help.Contents); *it; ++it)
            EXPECT_TRUE(links.anchors.count((*it)->data(0, Qt::UserRole).toString()))
                << (*it)->text(0).toStdString();
    }
}

TEST_F(Windows, TheHelpNamesEveryCommandAndMessageAsTheProgramShowsIt)
{
    // The texts a user meets and looks up: menus, buttons, windows and their messages.
    const std::vector<TextPair> texts = {MainText::File1,
                                         MainText::Save1,
                                         MainText::N1,
                                         MainText::N2,
                                         MainText::Print1,
                                         MainText::Exit1,
                                         MainText::Edit1,
                                         MainText::Copy1,
                                         MainText::Copy2,
                                         MainText::Copy3,
                                         MainText::Help1,
                                         MainText::Contents1,
                                         MainText::About1,
                                         MainText::Button1,
                                         MainText::Button2,
                                         MainText::Button3,
                                         MainText::ArchiveNotRead,
                                         MainText::ExcelOpenError,
                                         MainText::TableEmpty,
                                         MainText::OpenFailed,
                                         MainText::SaveFailed,
                                         ExchangeText::LinkError,
                                         ExchangeText::CrcError,
                                         ExchangeText::CheckConnection,
                                         ExchangeText::DriverMissing,
                                         ExchangeText::FirmwareOutdated,
                                         ExchangeText::NoData,
                                         ExchangeText::Ready,
                                         ExchangeText::Cancel,
                                         SettingsText::Caption,
                                         SettingsText::Button1,
                                         SettingsText::DigitsOnly,
                                         SettingsText::LowerAboveUpper,
                                         SettingsText::PotentialRange,
                                         SettingsText::ResistanceRange,
                                         DiagramText::Caption,
                                         DiagramText::GroupBox1,
                                         ScreenshotText::Caption,
                                         ScreenshotText::Button1,
                                         ScreenshotText::CheckBox1,
                                         ScreenshotText::CheckBox2,
                                         ScreenshotText::Label1,
                                         ScreenshotText::Label2,
                                         HistoryText::RecentProjects,
                                         HistoryText::RemoveMissing,
                                         HistoryText::ReadHistory,
                                         HistoryText::OpenFolder};
    for (int lang : {0, 1}) {
        HelpWindow help;
        help.showDocument(lang);
        // simplified() on both sides folds line breaks and runs of spaces, so a text wrapped in
        // the help still matches.
        const QString plain = help.Browser->toPlainText().simplified();
        // Each TextPair holds one text per language and is indexed by lang, so each language's
        // help is checked against its own wording.
        for (const TextPair& text : texts)
            EXPECT_TRUE(plain.contains(text[lang].simplified())) << lang << ": " << text[lang].toStdString();
        EXPECT_TRUE(plain.contains("udev")) << "how to reach the instrument as a user on Linux";
    }
}

} // namespace

#include "AboutHelpWindowTest.moc"
