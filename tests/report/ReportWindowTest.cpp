// The Print command as the user meets it: the report window and its print preview.
#include "ui/commands/Unit6.h"

#include "PreviewWatch.h"
#include "ReportFixture.h"
#include "app/SharedState.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// No parent is passed, and WatchPreview closes the modal dialog so the call returns.
SeenPreview RunPreview(const ArchiveTable& table, const SharedState& shared)
{
    return WatchPreview([&] { OpenReportPreview(nullptr, table, shared); });
}

} // namespace

TEST(ReportWindow, BuildsTheListingAndTitleInTheCurrentLanguage)
{
    const TForm6 form(NumberedArchive(3, 1), QStringLiteral("Archive of measurements 1.2.21"));
    EXPECT_EQ(form.title(), QStringLiteral("Archive of measurements 1.2.21"));
    ASSERT_EQ(form.lines().size(), 4);
    // Four lines: the column header and three more, the last beginning with record 3.
    EXPECT_TRUE(form.lines()[0].startsWith(QStringLiteral("№    Object      Sensor")));
    EXPECT_TRUE(form.lines()[3].startsWith(QStringLiteral("3    Объект 1")));

    // The Print command titles the preview in the state's language and time format.
    SharedState shared;
    shared.setTimeFormat(QStringLiteral("hh:mm:ss"));
    // Lang 1 selects English; the default state used below titles the preview in Russian.
    shared.Lang = 1;
    const SeenPreview seen = RunPreview(NumberedArchive(3, 1), shared);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.title.startsWith(QStringLiteral("Archive of measurements ")))
        << seen.title.toStdString();
    // The title ends in the hh:mm:ss time set above.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(" \\d\\d:\\d\\d:\\d\\d$")).match(seen.title).hasMatch())
        << seen.title.toStdString();
}

TEST(ReportWindow, PrintCommandOpensThePreviewOfAllPages)
{
    SharedState shared;
    struct Case {
        int records;
        int pages;
    };
    // 100 records fill three pages, and an empty archive still prints one page.
    for (const Case c : {Case{100, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.records);
        const SeenPreview seen = RunPreview(NumberedArchive(c.records), shared);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.title.startsWith(QStringLiteral("Архив измерений "))) << seen.title.toStdString();
        EXPECT_EQ(seen.pageCount, c.pages);
        EXPECT_TRUE(seen.landscape);
    }
}
