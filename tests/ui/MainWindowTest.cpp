/*
 * Drives the main window through its menus, buttons, heading row and grid as a user would, then
 * checks the archive table, the status hint, the modal boxes and the state shared with the rest of
 * the program. Each test starts from the fixture's fresh window. `load` puts a table in it, and
 * `answers` stands in for the user at each dialog or box the window opens; that answer is armed
 * before the command that opens the box. `FourRecords` supplies data that sorts differently as
 * texts and as numbers, so an expected record order shows which comparison a sort used. Waits use
 * qWaitFor inside EXPECT/ASSERT, so a timeout fails through gtest.
 */
#include "support/MainWindowFixture.h"

#include "app/SharedState.h"
#include "device/Unit2.h"
#include "exchange/project/ProjectFile.h"
#include "support/Files.h"
#include "support/ForwardingLink.h"
#include "support/WaitForSaves.h"
#include "texts/Texts.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// Four records whose series/point cells sort differently as texts and as numbers.
ArchiveTable FourRecords(int headerLang = 0)
{
    // Row 0 holds the headings and rows 1..4 the records, so the table has kArchiveColumns columns
    // and 5 rows; setCell takes column first, then row.
    ArchiveTable t(kArchiveColumns, 5);
    for (int c = 0; c < kArchiveColumns; ++c) t.setCell(c, 0, HeaderText(c, headerLang));
    // Series and point are joined by a padded bar. As texts "10 | 1" sorts before "2 | 10", and "2
    // | 10" before "2 | 9"; as number pairs both orders flip.
    const char* series[] = {"10   |   1", "5   |   5", "2   |   10", "2   |   9"};
    for (int r = 1; r <= 4; ++r) {
        // Column 0 carries the record number that RecordOrder reads back.
        t.setCell(0, r, QString::number(r));
        t.setCell(1, r, QStringLiteral("Объект %1").arg(r));
        // Only record 2 has a different sensor text, so a sort on column 2 moves it alone to one
        // end.
        t.setCell(2, r, r == 2 ? QStringLiteral("Сопротив., кОм*см ") : QStringLiteral("Потенциала, мВ    "));
        t.setCell(3, r, QStringLiteral(" -500  -  500"));
        // Values -100, -200, -300, -400: the value falls as the record number rises.
        t.setCell(4, r, QString::number(-100 * r));
        t.setCell(5, r, QString::fromLatin1(series[r - 1]));
        t.setCell(6, r, QStringLiteral("12"));
        t.setCell(7, r, QStringLiteral("10"));
        t.setCell(8, r, QStringLiteral("20"));
        t.setCell(9, r, QStringLiteral("01.02.2023"));
        // Times 10:01:00 to 10:04:00 follow record order.
        t.setCell(10, r, QStringLiteral("10:0%1:00").arg(r));
        t.setCell(11, r, QStringLiteral("Ручной"));
    }
    return t;
}

// Reads one column top to bottom, heading row included, so two tables can be compared column by
// column.
QStringList Column(const ArchiveTable& t, int column)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) out << t.cell(column, r);
    return out;
}

// Drops row 0, the heading, and leaves the record numbers in display order; {"1","2","3","4"} is
// the order the records were loaded in.
QStringList RecordOrder(const ArchiveTable& t) { return Column(t, 0).mid(1); }

// QtTest's QTRY macros report to QtTest, which a gtest program never reads (a failed one
// just leaves the test early and it passes): waits are written with qWaitFor instead.
bool HintBecomes(const TForm1& form, const QString& hint)
{
    // Polls the status hint for up to 3000 ms and returns whether it ever matched, so a wrong hint
    // fails the caller's EXPECT instead of stalling.
    return QTest::qWaitFor([&] { return form.statusHint() == hint; }, 3000);
}

// Adds a handle on the window's grid and helpers that compute points in the header viewport or the
// cell viewport, so clicks land on a chosen heading or cell whatever the column widths are.
class MainWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Nothing below is done after a fatal failure in the base set-up.
        MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The grid is looked up by object name; if the widget is renamed, every test fails here.
        grid = form->findChild<QTableView*>("StringGrid1");
        ASSERT_NE(grid, nullptr);
    }

    // A point in the middle of heading `column`, in the header's viewport.
    QPoint headerPoint(int column) const
    {
        QHeaderView* h = grid->horizontalHeader();
        // sectionViewportPosition already accounts for scrolling and is relative to the header's
        // viewport, so the point is valid only for events sent to that viewport.
        return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2};
    }
    QPoint cellPoint(int row, int column) const
    {
        // Row and column are model indices, so row 0 is the first record, not the heading row;
        // visualRect gives cell-viewport coordinates.
        return grid->visualRect(form->model()->index(row, column)).center();
    }
    void clickHeader(int column, Qt::MouseButton button = Qt::LeftButton)
    {
        // Sends press and release to the header's viewport, where the header takes mouse events;
        // `button` lets a test show that other buttons do not sort.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), button, {}, headerPoint(column));
    }

    QTableView* grid = nullptr;
};

TEST_F(MainWindow, LanguageSwitchRewritesEveryTextButNeverTheDataRows)
{
    // Pairs an object name with the two-language text it must show; `(*pair)[lang]` picks the text
    // for language 0 or 1.
    struct Text {
        const char* name;
        const TextPair* pair;
    };
    const Text actions[] = {
        {"Save1", &MainText::Save1},   {"N1", &MainText::N1},       {"N2", &MainText::N2},
        {"Print1", &MainText::Print1}, {"Exit1", &MainText::Exit1}, {"Copy1", &MainText::Copy1},
        {"Copy2", &MainText::Copy2},   {"Copy3", &MainText::Copy3}, {"Contents1", &MainText::Contents1},
        {"About1", &MainText::About1}};
    const Text menus[] = {
        {"File1", &MainText::File1}, {"Edit1", &MainText::Edit1}, {"Help1", &MainText::Help1}};
    const Text buttons[] = {
        {"Button1", &MainText::Button1}, {"Button2", &MainText::Button2}, {"Button3", &MainText::Button3}};

    load(FourRecords());
    // Checks every translated place at once: the shared language, the title, actions, menus,
    // buttons, the heading row both in the table and in the model's header data, the accessible
    // name, and which language item is checked.
    const auto expectLanguage = [&](int lang) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(shared.Lang.load(), lang);
        EXPECT_EQ(form->windowTitle(), MainText::Caption[lang]);
        for (const Text& t : actions) EXPECT_EQ(action(t.name)->text(), (*t.pair)[lang]) << t.name;
        for (const Text& t : menus)
            EXPECT_EQ(form->findChild<QMenu*>(t.name)->title(), (*t.pair)[lang]) << t.name;
        for (const Text& t : buttons) EXPECT_EQ(button(t.name)->text(), (*t.pair)[lang]) << t.name;
        for (int c = 0; c < kArchiveColumns; ++c) {
            EXPECT_EQ(form->table().cell(c, 0), HeaderText(c, lang)) << c;
            EXPECT_EQ(form->model()->headerData(c, Qt::Horizontal).toString(), HeaderText(c, lang)) << c;
        }
        // A screen reader names the archive table in the language in force.
        EXPECT_EQ(form->findChild<QTableView*>("StringGrid1")->accessibleName(),
                  lang == 0 ? QStringLiteral("Архив измерений") : QStringLiteral("Measurement archive"));
        // The two language items act as exclusive choices: exactly one is checked.
        EXPECT_EQ(action("Lang0")->isChecked(), lang == 0);
        EXPECT_EQ(action("Lang1")->isChecked(), lang == 1);
        // The language menu's own captions are never translated.
        EXPECT_EQ(form->findChild<QMenu*>("Language1")->title(), QStringLiteral("Language(Язык)"));
        EXPECT_EQ(action("Lang0")->text(), QStringLiteral("Русский"));
        EXPECT_EQ(action("Lang1")->text(), QStringLiteral("English"));
        // Data rows keep the language they were written in.
        EXPECT_EQ(form->table().cell(11, 1), QStringLiteral("Ручной"));
        EXPECT_EQ(form->table().cell(2, 1), QStringLiteral("Потенциала, мВ    "));
    };

    expectLanguage(0);
    // The Russian title is compared as written, trailing space included.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Анализатор корозий "));
    action("Lang1")->trigger();
    expectLanguage(1);
    action("Lang1")->trigger(); // a second pick of the checked item keeps it checked
    expectLanguage(1);
    // The English heading of column 5 is checked literally.
    EXPECT_EQ(form->table().cell(5, 0), QStringLiteral("Series | Number"));
    // Switching back shows the switch works both ways.
    action("Lang0")->trigger();
    expectLanguage(0);
}

TEST_F(MainWindow, EveryPictureItemShowsItsPictureWhenItsMenuIsOpenedFromTheMenuBar)
{
    // Each menu, with the object names of the items that must carry a picture.
    const struct {
        const char* menu;
        std::vector<const char*> items;
    } menus[] = {
        {"File1", {"Save1", "N1", "N2", "Print1", "Exit1"}},
        {"Edit1", {"Copy1", "Copy2", "Copy3"}},
        {"Help1", {"Contents1", "About1"}},
    };
    QMenuBar* bar = form->menuBar();
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        auto* menu = form->findChild<QMenu*>(m.menu);
        ASSERT_NE(menu, nullptr);
        // Twice: the second opening must find the pictures still there.
        for (int opening = 0; opening < 2; ++opening) {
            // The click goes to the menu's title on the bar, so the menu opens the way a user
            // opens it rather than through popup().
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
            QTRY_VERIFY(menu->isVisible());
            for (const char* name : m.items) {
                // The icon is drawn at 16×16; a null image means the action has no picture at that
                // size.
                const QImage picture = action(name)->icon().pixmap(16, 16).toImage();
                EXPECT_FALSE(picture.isNull()) << name;
                // The picture must also be allowed to show inside menus, not just exist.
                EXPECT_TRUE(action(name)->isIconVisibleInMenu()) << name;
            }
            // Hidden directly, so the next opening starts from a closed menu.
            menu->hide();
            QTRY_VERIFY(!menu->isVisible());
        }
    }
}

TEST_F(MainWindow, AFreshWindowStartsInRussianWhateverTheLanguageBefore)
{
    // Switching the fixture's window to English first changes the shared language, which the new
    // window must reset.
    action("Lang1")->trigger();
    // A second window built on the same shared state; it is never shown, so only its construction
    // is checked.
    TForm1 second(shared);
    EXPECT_EQ(shared.Lang.load(), 0);
    EXPECT_EQ(second.windowTitle(), MainText::Caption.ru);
    EXPECT_EQ(second.table().cell(1, 0), QStringLiteral("Объект"));
    // Construction also sets VersionUnread to 1.
    EXPECT_EQ(shared.VersionUnread.load(), 1);
    // The start-up table is a heading row plus 8 rows, the same 8 that a cancelled open reports as
    // the record count.
    EXPECT_EQ(second.table().rowCount(), 9);
}

TEST_F(MainWindow, HeadingClicksFlipOneDirectionForAllColumnsEvenOnAnEmptyTable)
{
    // A copy of the start-up table: clicks on it change only the direction, and column 3 reads the
    // same afterwards.
    const ArchiveTable start = form->table();
    clickHeader(3);
    // The direction starts at 0. The first click makes it 1 (ascending), and each later click on
    // any heading negates it, whichever column was clicked before.
    EXPECT_EQ(form->sortDirection(), 1);
    clickHeader(3);
    EXPECT_EQ(form->sortDirection(), -1);
    EXPECT_EQ(Column(form->table(), 3), Column(start, 3));

    load(FourRecords());
    EXPECT_EQ(form->sortDirection(), -1) << "opening a project keeps the direction";
    clickHeader(5); // -1 flips to ascending: series 2 point 9, 2/10, 5/5, 10/1
    EXPECT_EQ(form->sortDirection(), 1);
    // Record 4 (2|9) comes first and record 1 (10|1) last, an order that only a numeric comparison
    // of series, then point, gives.
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"4", "3", "2", "1"}));
    clickHeader(2); // descending by sensor: the resistance row first
    EXPECT_EQ(form->sortDirection(), -1);
    // Descending puts record 2, the one whose sensor text differs, in the first data row.
    EXPECT_EQ(form->table().cell(0, 1), QStringLiteral("2"));
    // The corner above the record numbers is the heading of column 0.
    QTest::mouseClick(grid->findChild<QAbstractButton*>(), Qt::LeftButton);
    // From -1 the corner flips the direction to 1 and sorts by record number, ascending.
    EXPECT_EQ(form->sortDirection(), 1);
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty()) << "the corner must not select all";
}

TEST_F(MainWindow, OnlyALeftReleaseOverAHeadingSorts)
{
    load(FourRecords());
    QWidget* cells = grid->viewport();
    // A left click in the cells first, so a selection exists before the right click on the
    // heading.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellPoint(0, 5));
    clickHeader(5, Qt::RightButton);
    // The right click leaves the direction at 0 and the order untouched.
    EXPECT_EQ(form->sortDirection(), 0);
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));

    // Pressed on a heading, released over the cells: no sort.
    QTest::mousePress(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(5));
    // The release point is moved down by the header height plus a cell's y, so it lies below the
    // header, over the cells.
    QTest::mouseRelease(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                        headerPoint(5) + QPoint(0, grid->horizontalHeader()->height() + cellPoint(1, 5).y()));
    EXPECT_EQ(form->sortDirection(), 0);

    // Dragged from the cells and released over a heading: that heading sorts.
    const QPoint overHeading =
        cells->mapFromGlobal(grid->horizontalHeader()->viewport()->mapToGlobal(headerPoint(5)));
    // The heading's point is mapped through global coordinates into the cell viewport, where its y
    // is negative; the whole drag goes to the cell viewport, as events do while the mouse is
    // grabbed there.
    QTest::mousePress(cells, Qt::LeftButton, {}, cellPoint(2, 5));
    QTest::mouseMove(cells, overHeading);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, overHeading);
    // The release alone decides: the drag began in the cells, yet heading 5 sorts ascending.
    EXPECT_EQ(form->sortDirection(), 1);
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"4", "3", "2", "1"}));
}

TEST_F(MainWindow, ASortErrorIsShownAndTheTableStaysAsItWas)
{
    ArchiveTable t = FourRecords();
    // Record 3 gets a value that is not a number, so a sort on column 4 fails.
    t.setCell(4, 3, QStringLiteral("NAN"));
    load(t);
    ModalAnswers::Box box;
    // The box answer is armed before the click that opens the error box.
    answers.acknowledge(&box);
    clickHeader(4);
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The error box has no parent window.
    EXPECT_FALSE(box.hasOwner);
    EXPECT_FALSE(box.text.isEmpty());
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
    // The direction still flips to 1, though the rows stay as they were.
    EXPECT_EQ(form->sortDirection(), 1);
}

TEST_F(MainWindow, StatusBarHintFollowsThePointer)
{
    load(FourRecords());
    // Wide enough that the heading row goes on past the last column.
    form->resize(form->width() + 400, form->height());
    QHeaderView* top = grid->horizontalHeader();
    QHeaderView* left = grid->verticalHeader();
    // 20 pixels right of where the last heading ends, in header-viewport coordinates; the wait
    // below gives the resize time to lay out until this point falls inside the header.
    const int pastLastColumn =
        top->sectionViewportPosition(kArchiveColumns - 1) + top->sectionSize(kArchiveColumns - 1) + 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pastLastColumn < top->viewport()->width() - 5; }, 3000));
    // Row 3 is the last of the four records; 20 pixels below it the fixed column is empty.
    const int belowLastRow = left->sectionViewportPosition(3) + left->sectionSize(3) + 20;
    ASSERT_LT(belowLastRow, left->viewport()->height() - 5);
    // Each place is a global screen point with the hint expected there in Russian, the start-up
    // language; an empty hint means none.
    struct Place {
        const char* name;
        QPoint global;
        QString hint;
    };
    const Place places[] = {
        {"heading", top->viewport()->mapToGlobal(headerPoint(6)), MainText::HintSort.ru},
        {"heading row past the last column",
         top->viewport()->mapToGlobal(QPoint(pastLastColumn, top->height() / 2)), MainText::HintSelect.ru},
        {"record number",
         left->viewport()->mapToGlobal(QPoint(left->width() / 2, left->sectionViewportPosition(1) + 3)),
         QString()},
        {"column 0 below the last row",
         left->viewport()->mapToGlobal(QPoint(left->width() / 2, belowLastRow)), MainText::HintSelect.ru},
        {"data cell", grid->viewport()->mapToGlobal(cellPoint(2, 3)), MainText::HintSelect.ru},
        {"corner", grid->findChild<QAbstractButton*>()->mapToGlobal(QPoint(3, 3)), MainText::HintSort.ru},
        {"below the last row",
         grid->viewport()->mapToGlobal(QPoint(cellPoint(0, 3).x(), grid->viewport()->height() - 3)),
         MainText::HintSelect.ru},
        {"past the last column", grid->viewport()->mapToGlobal(QPoint(pastLastColumn, cellPoint(1, 3).y())),
         MainText::HintSelect.ru},
        {"a button", button("Button1")->mapToGlobal(QPoint(5, 5)), QString()},
        {"outside the window", form->frameGeometry().bottomRight() + QPoint(40, 40), QString()},
    };
    // Moving the real cursor makes the window find the hint from the pointer's place, as it does
    // for a user. The places are checked in turn, so a hint left over from the previous place
    // fails.
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        QCursor::setPos(p.global);
        EXPECT_TRUE(HintBecomes(*form, p.hint)) << form->statusHint().toStdString();
    }
    // After the switch, the same heading gives the English hint.
    action("Lang1")->trigger();
    QCursor::setPos(places[0].global);
    EXPECT_TRUE(HintBecomes(*form, MainText::HintSort.en)) << form->statusHint().toStdString();
    // The heading row past the last column is no heading: a click there does not sort.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(pastLastColumn, top->height() / 2));
    EXPECT_EQ(form->sortDirection(), 0);
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(MainWindow, SaveAndOpenThroughTheDialogsKeepTheFileByteForByte)
{
    // Writes the table as a project file in the temporary dir and returns its path.
    const QString original = fixture(FourRecords(), "original.ar");
    // The open dialog will answer with that file.
    answers.chooseFile(original);
    action("N2")->trigger();
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
    // RecordCount counts the data rows, heading excluded.
    EXPECT_EQ(shared.RecordCount.load(), 4u);

    QString proposed;
    const QString copy = dir.filePath("copy.ar");
    // `proposed` receives the name the save dialog offered before the answer.
    answers.chooseFile(copy, &proposed);
    action("N1")->trigger();
    // The file is compared only after WaitForSaves reports the form's saves done.
    ASSERT_TRUE(WaitForSaves(form.get()));
    // The proposed base name is fixed, whatever file was opened.
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("Arhive")) << proposed.toStdString();
    // Byte equality with the file just opened shows that loading, then saving, changes nothing.
    EXPECT_EQ(ReadFile(copy), ReadFile(original));

    // A name typed without extension gets ".ar"; an existing file is replaced without asking.
    answers.chooseFile(dir.filePath("noext"));
    action("N1")->trigger();
    ASSERT_TRUE(WaitForSaves(form.get()));
    EXPECT_EQ(ReadFile(dir.filePath("noext.ar")), ReadFile(original));
    // copy.ar is overwritten with other bytes first, so equality afterwards shows the save
    // replaced it.
    WriteFile(copy, "old contents");
    answers.chooseFile(copy);
    action("N1")->trigger();
    ASSERT_TRUE(WaitForSaves(form.get()));
    EXPECT_EQ(ReadFile(copy), ReadFile(original));
}

TEST_F(MainWindow, AllFilesInTheProjectDialogsListsNamesWithoutExtension)
{
    // A file without an extension, which should appear only under the second filter.
    WriteFile(dir.filePath("site survey"), "not shown under Zimbor");
    WriteFile(dir.filePath("old.ar"), "");
    for (const char* command : {"N1", "N2"}) {
        SCOPED_TRACE(command);
        QStringList filters, firstListing, allListing;
        // The handler runs when a modal widget appears and returns false for any widget that is
        // not a file dialog.
        answers.expect([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog) return false;
            filters = dialog->nameFilters();
            // The dialog is pointed at the temporary dir, and its listing is read from its list
            // view.
            dialog->setDirectory(dir.path());
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            const auto listing = [&] {
                QStringList names;
                // The list view is found by object name; without it the listing stays empty and
                // the checks below fail.
                if (!view) return names;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
                return names;
            };
            (void)QTest::qWaitFor([&] { return listing().contains(QStringLiteral("old.ar")); },
                                  3000); // checked below
            firstListing = listing();
            // Filter 1 should be "All Files (*)"; switching to it should add the file without an
            // extension.
            dialog->selectNameFilter(filters.value(1));
            (void)QTest::qWaitFor([&] { return listing().size() > 1; }, 3000); // checked below
            allListing = listing();
            // Rejected, so the command opens nothing.
            dialog->reject();
            return true;
        });
        action(command)->trigger();
        EXPECT_EQ(filters.value(1), QStringLiteral("All Files (*)"));
        // Under the first filter only the .ar file is listed.
        EXPECT_EQ(firstListing, QStringList{"old.ar"});
        // Sorted, because the dialog's listing order is not part of the check.
        allListing.sort();
        EXPECT_EQ(allListing, (QStringList{"old.ar", "site survey"}));
    }
}

TEST_F(MainWindow, SavingTheStartUpTableIsRefusedAndWritesNothing)
{
    ModalAnswers::Box box;
    // The save dialog is answered, yet the start-up table is refused before anything is written.
    answers.chooseFile(dir.filePath("empty.ar"));
    answers.acknowledge(&box);
    action("N1")->trigger();
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(box.text, QStringLiteral("Архив не считан!"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // No file was created.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.ar")));

    // In English the same refusal uses the English texts.
    action("Lang1")->trigger();
    answers.chooseFile(dir.filePath("empty.ar"));
    answers.acknowledge(&box);
    action("N1")->trigger();
    EXPECT_EQ(box.caption, QStringLiteral("Error"));
    EXPECT_EQ(box.text, QStringLiteral("Archive not read!"));
}

TEST_F(MainWindow, ASaveThatFailsSaysSoWithTheFileName)
{
    load(FourRecords());
    // A path under folders that do not exist, so the write fails.
    const QString target = dir.filePath("no/such/dir/p.ar");
    ModalAnswers::Box box;
    answers.chooseFile(target);
    answers.acknowledge(&box);
    action("N1")->trigger();
    // The box is checked only after the save has finished.
    ASSERT_TRUE(WaitForSaves(form.get()));
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Не удалось сохранить файл"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("p.ar"))) << box.text.toStdString();
}

TEST_F(MainWindow, CancellingTheOpenDialogSetsTheRecordCountFromTheTable)
{
    // Cancelling keeps the start-up table, and the record count is then taken from it: 9 rows
    // minus the heading gives 8.
    answers.cancelFile();
    action("N2")->trigger();
    EXPECT_EQ(shared.RecordCount.load(), 8u);
    EXPECT_EQ(form->table().rowCount(), 9);
}

TEST_F(MainWindow, AnEnglishHeadingFromAFileStaysUntilTheNextSwitch)
{
    // The file's heading row is in English while the program is in Russian.
    load(FourRecords(1));
    EXPECT_EQ(shared.Lang.load(), 0);
    EXPECT_EQ(form->table().cell(1, 0), QStringLiteral("Object"));
    // The heading from the file reaches the view's header as well.
    EXPECT_EQ(form->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Object"));
    // Picking the language already in force still rewrites the headings.
    action("Lang0")->trigger();
    EXPECT_EQ(form->table().cell(1, 0), QStringLiteral("Объект"));
}

TEST_F(MainWindow, CommandLineArgumentsAreJoinedIntoOneProjectName)
{
    // A folder with a space in its name, so its path splits into several arguments.
    ASSERT_TRUE(QDir(dir.path()).mkdir("My data"));
    const QString path = fixture(FourRecords(), "My data/site one.ar");
    const QString split = dir.filePath("My");
    // Three pieces, as a shell splits an unquoted path; joined with single spaces they give back
    // dir/"My data/site one.ar".
    form->OpenFromCommandLine({split, "data/site", "one.ar"});
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(shared.RecordCount.load(), 4u);

    // The joined name stays the open dialog's proposal.
    QString proposed;
    answers.chooseFile(path, &proposed);
    action("N2")->trigger();
    // The open dialog proposes exactly the joined path.
    EXPECT_EQ(proposed, path);
}

TEST_F(MainWindow, ABadProjectLeavesTheTableAndRecordCountAsTheyWere)
{
    // Bytes of a valid project, cut short below for the truncated case.
    const QByteArray good = projectBytes(FourRecords());
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty", {}},
        {"huge counts", QByteArray::fromHex("ffffff7fffffff7f00000000")},
        {"negative rows", QByteArray::fromHex("0c000000feffffff")},
        {"length past the end", QByteArray::fromHex("0100000001000000ff000000") + "abc"},
        {"truncated", good.left(good.size() - 3)},
    };
    // Loaded and sorted first, so a bad open would show up as a change in record order or in
    // column 5.
    load(FourRecords());
    clickHeader(5);
    const ArchiveTable before = form->table();
    // Each bad file goes through the open dialog. Each must raise an error box naming the file and
    // leave the table, the record count and the model rows as they were.
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QStringLiteral("bad %1.ar").arg(f.name));
        WriteFile(path, f.bytes);
        ModalAnswers::Box box;
        answers.chooseFile(path);
        answers.acknowledge(&box);
        action("N2")->trigger();
        EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Не удалось открыть проект")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("bad %1.ar").arg(f.name))) << box.text.toStdString();
        EXPECT_EQ(RecordOrder(form->table()), RecordOrder(before));
        EXPECT_EQ(Column(form->table(), 5), Column(before, 5));
        EXPECT_EQ(shared.RecordCount.load(), 4u);
        // The model still shows four rows.
        EXPECT_EQ(form->model()->rowCount(), 4);
    }
}

TEST_F(MainWindow, AMissingProjectOnTheCommandLineKeepsTheStartUpTable)
{
    ModalAnswers::Box box;
    answers.acknowledge(&box);
    // Two pieces joined into "not there.ar", which does not exist.
    form->OpenFromCommandLine({dir.filePath("not"), "there.ar"});
    EXPECT_TRUE(box.text.contains(QStringLiteral("not there.ar"))) << box.text.toStdString();
    EXPECT_EQ(form->table().rowCount(), 9);
    EXPECT_EQ(form->table().cell(1, 0), QStringLiteral("Объект"));
    // The record count stays 0, not the 8 that a cancelled open gives.
    EXPECT_EQ(shared.RecordCount.load(), 0u);
    // The window stays shown after the error.
    EXPECT_TRUE(form->isVisible());
}

// Records which copy command Ctrl+C chooses, by overriding the two copy handlers so nothing is
// actually copied.
class CopyRecordingForm : public TForm1 {
public:
    using TForm1::TForm1;
    QStringList calls;

protected:
    void ACopyTableExecute() override { calls << "table"; }
    void ACopyBlockTableExecute() override { calls << "block"; }
};

TEST_F(MainWindow, CtrlCCopiesTheWholeTableForOneCellAndTheBlockOtherwise)
{
    // The fixture's window is destroyed before the recording one is built on the same shared
    // state.
    form.reset();
    auto* recording = new CopyRecordingForm(shared);
    form.reset(recording);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The grid is fetched again because the old window is gone.
    grid = form->findChild<QTableView*>("StringGrid1");
    load(FourRecords());

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(1, 2));
    // With one cell selected, Ctrl+C chooses the whole table.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+Shift+C also counts as Ctrl+C and chooses the whole table.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // A drag from row 1, column 2 to row 2, column 3 selects a 2×2 block, so the next Ctrl+C
    // copies the block.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellPoint(1, 2));
    QTest::mouseMove(grid->viewport(), cellPoint(2, 3));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellPoint(2, 3));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C); // without Ctrl nothing is copied
    EXPECT_EQ(recording->calls, (QStringList{"table", "table", "block"}));
    EXPECT_EQ(form->sortDirection(), 0) << "a release over the cells never sorts";
    // Column 0 cannot be part of a selection.
    for (const QModelIndex& i : grid->selectionModel()->selectedIndexes()) EXPECT_NE(i.column(), 0);
}

TEST_F(MainWindow, TheDiagramCommandChecksForAnArchiveAndSortsByRecordNumber)
{
    ModalAnswers::Box box;
    answers.acknowledge(&box);
    // With no archive, the diagram button shows a warning box.
    button("Button3")->click();
    EXPECT_EQ(box.caption, QStringLiteral("Внимание"));
    EXPECT_EQ(box.text, QStringLiteral("Архив не считан!"));

    ArchiveTable t = FourRecords();
    t.setCell(4, 1, QString()); // record 1 has no value
    load(t);
    // Ascending by series puts record 4 first.
    clickHeader(5);
    ASSERT_EQ(form->table().cell(0, 1), QStringLiteral("4"));
    answers.acknowledge(&box);
    // Though refused, the diagram command has sorted the rows back by record number.
    button("Button3")->click();
    EXPECT_EQ(box.text, QStringLiteral("Архив не считан!"));
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(form->sortDirection(), 1) << "the diagram's sort leaves the user's direction";
}

TEST_F(MainWindow, ReadFromDeviceFillsTheTableWhileTheButtonsWait)
{
    // A fake instrument holding 3 records, reached through the link, so the read needs no device.
    fake::FakeInstrument instrument;
    instrument.setRecords(3);
    LinkTo(instrument);
    bool sawProgress = false;
    bool buttonsWaited = false;
    int loopLevel = -1;
    // Handler for the progress window: it records whether the exchange waited and the event-loop
    // depth at which the window appeared.
    answers.expect([&](QWidget* w) {
        auto* progress = qobject_cast<TForm2*>(w);
        if (!progress) return false;
        sawProgress = true;
        // Accepts either a disabled button or an activity that is no longer running.
        buttonsWaited = !button("Button1")->isEnabled() || !shared.activity.isRunning();
        // Zero means no exec() loop was nested when the window appeared.
        loopLevel = QThread::currentThread()->loopLevel();
        return true; // the exchange closes it
    });
    // A sorted table is loaded first, so the read's effect on the rows and on the direction shows.
    load(FourRecords());
    clickHeader(5);
    button("Button1")->click();
    // The click returns at once, with the progress window in front of the main window; the
    // read runs on the program's own event loop, none started for the window.
    const auto forms = form->findChildren<TForm2*>();
    // Exactly one progress window, a child of the main window.
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms.front()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), forms.front());
    // Waits up to 30 s for the activity flag to clear, then for the button to come back.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !shared.activity.isRunning(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("Button1")->isEnabled(); }, 30000));
    // Resets the link factory set up for the fake instrument.
    SetLinkFactory(nullptr);
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(buttonsWaited);
    EXPECT_EQ(loopLevel, 0) << "the progress window ran an event loop of its own";
    // Three records plus the heading row.
    EXPECT_EQ(form->table().rowCount(), 4);
    // The read replaces the four loaded records with the instrument's three, in record order.
    EXPECT_EQ(RecordOrder(form->table()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(form->model()->rowCount(), 3);
    EXPECT_EQ(form->table().cell(1, 0), QStringLiteral("Объект"))
        << "the header row is the program's own again";
    EXPECT_EQ(shared.RecordCount.load(), 3u);
    EXPECT_EQ(form->sortDirection(), 1) << "a read keeps the sort direction";
}

TEST_F(MainWindow, ExchangeButtonsWaitWhileAnExchangeRuns)
{
    // Sets the shared activity flag directly, with no real exchange.
    shared.activity.setRunning(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button("Button1")->isEnabled(); }, 30000));
    EXPECT_FALSE(button("Button2")->isEnabled());
    // The diagram button stays enabled; only the two exchange buttons wait.
    EXPECT_TRUE(button("Button3")->isEnabled());
    shared.activity.setRunning(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("Button1")->isEnabled(); }, 30000));
    EXPECT_TRUE(button("Button2")->isEnabled());
}

TEST_F(MainWindow, WindowKeepsItsShapeRules)
{
    // 400 pixels at 120 dpi, scaled to the logical dpi: at 96 dpi the minimum must be at least
    // 320.
    EXPECT_GE(form->minimumWidth(), 400 * form->logicalDpiX() / 120);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // Column widths keep the design's proportions.
    const double unit = grid->horizontalHeader()->sectionSize(6) / 216.0;
    EXPECT_NEAR(grid->horizontalHeader()->sectionSize(1), 92 * unit, 1.0);
    EXPECT_NEAR(grid->verticalHeader()->width(), 40 * unit, 1.0);
    // The grid grows with the window.
    const QSize before = grid->size();
    form->resize(form->size() + QSize(100, 80));
    // The grid must grow by exactly as much as the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->size() == before + QSize(100, 80); }, 30000));
    // Exit hides the window.
    action("Exit1")->trigger();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
