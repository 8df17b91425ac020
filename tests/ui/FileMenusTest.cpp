// The File menu's recent projects and read history, and projects dropped on the main window,
// as the user meets them.
#include "support/MainWindowFixture.h"

#include "app/SharedState.h"
#include "exchange/project/ProjectFile.h"
#include "session/ReadHistory.h"
#include "session/SessionMemory.h"
#include "support/Files.h"
#include "support/ObjectRows.h"
#include "support/WaitForSaves.h"
#include "texts/Texts.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// One visible menu entry: its shown text and whether it can be chosen. The defaulted comparison
// lets whole menus be compared as vectors.
struct Item {
    QString text;
    bool enabled;
    bool operator==(const Item&) const = default;
};

// Lets gtest print entries in failure messages, marking disabled ones as greyed.
std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << '"' << item.text.toStdString() << '"' << (item.enabled ? "" : " (greyed)");
}

// Uses form, dir, answers and shared from MainWindowFixture, and adds menu helpers and a recorder
// for the folders the window asks to show.
class FileMenus : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Runs before the base SetUp, so nothing it builds sees projects remembered by an earlier
        // test.
        SessionMemory::clear(); // a new run remembers no projects
        MainWindowFixture::SetUp();
        // Reads kept during a test land under the test's own dir.
        form->readHistory().setFolder(dir.filePath(QStringLiteral("reads")));
        // The opener is replaced by a recorder, so choosing "Open folder" can be checked by the
        // URL it passes.
        form->setFolderOpener([this](const QUrl& url) { shownFolders << url; });
    }

    QMenu* menu(const char* name) const { return form->findChild<QMenu*>(name); }

    // Opens the submenu as the user does (which fills it) and lists its items.
    std::vector<Item> open(QMenu* submenu)
    {
        // Positioned relative to the form. EXPECT is used instead of ASSERT because gtest's ASSERT
        // macros need a function that returns void.
        submenu->popup(form->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(submenu));
        std::vector<Item> items;
        for (QAction* a : submenu->actions())
            if (!a->isSeparator()) items.push_back({a->text(), a->isEnabled()});
        return items;
    }
    QAction* item(QMenu* submenu, const QString& text) const
    {
        for (QAction* a : submenu->actions())
            if (a->text() == text) return a;
        // The failure is recorded and nullptr returned, so the caller can stop with ASSERT_NE.
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
    // The item is chosen and the menu closes, as a click on it does.
    void choose(QMenu* submenu, const QString& text)
    {
        QAction* a = item(submenu, text);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        // The menu is closed first, as after a real click, so the action runs with no popup open.
        submenu->hide();
        a->trigger();
    }

    QList<QUrl> shownFolders;
};

TEST_F(FileMenus, TheFileMenuOffersBothListsInTheLanguageInForce)
{
    QMenu* file = menu("File1");
    // Only actions that carry a submenu are counted, which gives the two list titles in order.
    const auto titles = [file] {
        QStringList out;
        for (QAction* a : file->actions())
            if (a->menu()) out << a->text();
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Недавние проекты"), QStringLiteral("Журнал чтений")}));
    EXPECT_EQ(open(menu("History1")).back(), (Item{QStringLiteral("Открыть папку"), true}));
    // Each opened submenu is hidden again before the next step.
    menu("History1")->hide();
    form->Lang1Click();
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Recent projects"), QStringLiteral("Read history")}));
    // With no reads kept, the history shows a disabled "(empty)" and still offers "Open folder".
    EXPECT_EQ(open(menu("History1")),
              (std::vector<Item>{{QStringLiteral("(empty)"), false}, {QStringLiteral("Open folder"), true}}));
    menu("History1")->hide();
    // Recent projects with nothing in them show "(empty)" alone, without the folder item.
    EXPECT_EQ(open(menu("Recent1")), (std::vector<Item>{{QStringLiteral("(empty)"), false}}));
    menu("Recent1")->hide();
}

TEST_F(FileMenus, RecentProjectsAreTheOpenedAndSavedOnesWithMissingOnesGreyed)
{
    // The ampersand in the first name checks escaping: shown() doubles it, because menus read a
    // single & as a mnemonic marker, and converts separators to native ones.
    const QString a = dir.filePath(QStringLiteral("a & b.ar")), b = dir.filePath(QStringLiteral("b.ar")),
                  saved = dir.filePath(QStringLiteral("saved.ar"));
    ASSERT_EQ(saveProject(ObjectRows(3, {QStringLiteral("Мост")}), a), ProjectStatus::Ok);
    ASSERT_EQ(saveProject(ObjectRows(5, {QStringLiteral("Плита")}), b), ProjectStatus::Ok);
    // Opening a, then b, then saving as "saved" puts them newest first: saved, b, a.
    form->OpenFromCommandLine({a});
    form->OpenFromCommandLine({b});
    // The file dialog's answer is supplied beforehand, and the save is awaited before the menu is
    // read.
    answers.chooseFile(saved);
    form->findChild<QAction*>("N1")->trigger();
    ASSERT_TRUE(WaitForSaves(form.get()));

    QMenu* recent = menu("Recent1");
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path).replace("&", "&&"); };
    EXPECT_EQ(open(recent), (std::vector<Item>{{shown(saved), true}, {shown(b), true}, {shown(a), true}}));
    choose(recent, shown(a));
    // The table has one row more than the project holds: 3 records give 4 rows.
    EXPECT_EQ(form->table().rowCount(), 4);
    EXPECT_EQ(form->table().cell(1, 1), QStringLiteral("Мост"));
    EXPECT_EQ(open(recent).front(), (Item{shown(a), true})) << "an opened project comes first";
    recent->hide();

    ASSERT_TRUE(QFile::remove(b));
    // The deleted project stays listed but greyed, and the item that removes missing files appears
    // only now that one is missing.
    EXPECT_EQ(open(recent), (std::vector<Item>{{shown(a), true},
                                               {shown(saved), true},
                                               {shown(b), false},
                                               {QStringLiteral("Убрать отсутствующие файлы"), true}}));
    choose(recent, QStringLiteral("Убрать отсутствующие файлы"));
    // After removal the order of the rest is kept: a, then saved.
    EXPECT_EQ(open(recent), (std::vector<Item>{{shown(a), true}, {shown(saved), true}}));
    recent->hide();
}

TEST_F(FileMenus, TheReadHistoryListsReadsNewestFirstAndDamagedFilesGreyed)
{
    ReadHistory& history = form->readHistory();
    // The second read is kept an hour after the first, so it is listed as 10:42:17 and comes first
    // among the two good ones.
    const QDateTime morning(QDate(2026, 12, 11), QTime(9, 42, 17));
    ASSERT_TRUE(history.keep(ObjectRows(3, {QStringLiteral("Мост")}), morning));
    ASSERT_TRUE(history.keep(ObjectRows(5, {QStringLiteral("Плита & стена")}), morning.addSecs(3600)));
    // A hostile file: counts far past its size.
    WriteFile(QDir(history.folder()).filePath(QStringLiteral("2026-12-11_11-00-00.ar")),
              QByteArray::fromHex("ffffff7fffffff7f00000000"));
    // A file too short to hold a read, next to the one whose counts run past its size; both become
    // greyed entries with no record count.
    WriteFile(QDir(history.folder()).filePath(QStringLiteral("2026-12-11_12-00-00.ar")), "cut");

    QMenu* reads = menu("History1");
    // Ordered newest first by the time in each file name. Record counts come from the files, and
    // the & in the object name is doubled for the menu.
    const std::vector<Item> expected{
        {QStringLiteral("2026-12-11 12:00:00 — файл повреждён"), false},
        {QStringLiteral("2026-12-11 11:00:00 — файл повреждён"), false},
        {QStringLiteral("2026-12-11 10:42:17 — записей: 5 — Плита && стена"), true},
        {QStringLiteral("2026-12-11 09:42:17 — записей: 3 — Мост"), true},
        {QStringLiteral("Открыть папку"), true},
    };
    EXPECT_EQ(open(reads), expected);
    choose(reads, QStringLiteral("2026-12-11 09:42:17 — записей: 3 — Мост"));
    EXPECT_EQ(form->table().rowCount(), 4);
    // Opening the read sets the shared record count to its 3 records, and the table again shows 4
    // rows.
    EXPECT_EQ(shared.RecordCount.load(), 3u);
    // Opened again because choose closed it.
    open(reads);
    choose(reads, QStringLiteral("Открыть папку"));
    EXPECT_EQ(shownFolders, QList<QUrl>{QUrl::fromLocalFile(history.folder())});

    form->Lang1Click();
    // Entry 2 is the read with 5 records. Only the surrounding words change language, while the
    // object name stays as it was kept.
    EXPECT_EQ(open(reads)[2].text, QStringLiteral("2026-12-11 10:42:17 — records: 5 — Плита && стена"));
    reads->hide();

    // Reads opened from the history are not recent projects of the user's own.
    EXPECT_EQ(open(menu("Recent1")), (std::vector<Item>{{QStringLiteral("(empty)"), false}}));
    menu("Recent1")->hide();
}

// Drags over the grid as the window system hands them over: enter, move, drop.
class Drag {
public:
    // The events below refer to data_ by pointer, so it lives in the Drag for as long as the drag
    // does.
    explicit Drag(QList<QUrl> urls) { data_.setUrls(urls); }
    /// Whether the window takes what is dragged over `target` at `at`.
    bool enter(QWidget* target, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter ends the drag as the window system does, with no move sent. Otherwise
        // acceptance of the move decides.
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        return move.isAccepted();
    }
    bool drop(QWidget* target, QPoint at)
    {
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data_, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

private:
    QMimeData data_;
};

TEST_F(FileMenus, ADroppedProjectOpensAsTheOpenCommandDoes)
{
    // Events go to the grid's viewport, the widget that receives them in a table view.
    QWidget* grid = form->findChild<QTableView*>("StringGrid1")->viewport();
    const QPoint middle = grid->rect().center();
    // The upper-case extension shows that a project is recognised whatever the case of its
    // extension.
    const QString project = dir.filePath(QStringLiteral("Survey.AR"));
    ASSERT_EQ(saveProject(ObjectRows(6, {QStringLiteral("Мост")}), project), ProjectStatus::Ok);

    Drag good({QUrl::fromLocalFile(project)});
    ASSERT_TRUE(good.enter(grid, middle));
    EXPECT_TRUE(good.drop(grid, middle));
    // Opening may finish after the drop returns, so the test waits up to 30 seconds; 6 records
    // give 7 rows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->table().rowCount() == 7; }, 30000));
    EXPECT_EQ(shared.RecordCount.load(), 6u);
    EXPECT_EQ(open(menu("Recent1")).front().text, QDir::toNativeSeparators(project));
    menu("Recent1")->hide();

    // A file with the project's extension that is no project: the open command's box.
    const QString bogus = dir.filePath(QStringLiteral("notes.ar"));
    WriteFile(bogus, "not a project");
    ModalAnswers::Box box;
    // The box records the caption and text of the message that answers acknowledges.
    answers.acknowledge(&box);
    Drag bad({QUrl::fromLocalFile(bogus)});
    ASSERT_TRUE(bad.enter(grid, middle));
    // The result of the drop is not checked here; the message box and the unchanged table are.
    bad.drop(grid, middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.text.isEmpty(); }, 30000));
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(box.text, QStringLiteral("Не удалось открыть проект\n") + QDir::toNativeSeparators(bogus));
    EXPECT_EQ(form->table().rowCount(), 7) << "the table stays";

    // Anything else is refused before it is dropped, without a word.
    const QString sheet = dir.filePath(QStringLiteral("survey.xlsx"));
    WriteFile(sheet, "x");
    // Refused cases: another extension, two files at once, and a URL that is not a local file.
    for (const QList<QUrl>& urls : {QList<QUrl>{QUrl::fromLocalFile(sheet)},
                                    QList<QUrl>{QUrl::fromLocalFile(project), QUrl::fromLocalFile(project)},
                                    QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.ar"))}}) {
        Drag other(urls);
        EXPECT_FALSE(other.enter(grid, middle)) << urls.constFirst().toString().toStdString();
        // Each drop is still sent after the refused enter, and the short wait lets any queued open
        // happen before the table is checked.
        other.drop(grid, middle);
    }
    QTest::qWait(100);
    EXPECT_EQ(form->table().rowCount(), 7);
}

} // namespace
