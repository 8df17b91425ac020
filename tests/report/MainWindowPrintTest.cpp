// File > Print in the main window opens the report's preview over the window's table.
#include "PreviewWatch.h"
#include "app/SharedState.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>

TEST(MainWindowPrint, StartUpTablePreviewsItsHeadingOnOnePage)
{
    SharedState shared;
    TForm1 form(shared);
    auto* print = form.findChild<QAction*>(QStringLiteral("Print1"));
    ASSERT_NE(print, nullptr);

    // No emptiness check: the start-up table prints too.
    const SeenPreview seen = WatchPreview([print] { print->trigger(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.pageCount, 1);
    EXPECT_EQ(seen.owner, &form);
}
