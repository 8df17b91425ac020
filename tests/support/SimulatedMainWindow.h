#pragma once
// The main window against the simulated instrument, which the program loads as its USB
// library, read from as the user does: "Read from device", then waiting until it is over.
#include "app/SharedState.h"
#include "support/ExchangeRun.h"
#include "support/MainWindowFixture.h"
#include "support/RussianLocale.h"
#include "support/SimulatorScenario.h"
#include "support/WaitForSaves.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>

/// `Base` is ::testing::Test, or ::testing::TestWithParam for a table of cases.
template <class Base = ::testing::Test> class SimulatedMainWindow : public Base {
protected:
    void SetUp() override
    {
        UseSimulatedInstrument();
        form = ShowMainWindow(shared);
    }
    void TearDown() override
    {
        StopExchangeAtExit();
        form.reset();
    }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }

    /// Clicks "Read from device" and waits until the progress window it opens has closed.
    void clickRead()
    {
        ExchangeDeadline deadline(30000);
        button("Button1")->click();
        EXPECT_TRUE(ProgressWindowCloses(ProgressWindowOf(*form), 60000))
            << "no progress window, or it stayed";
    }
    /// Clicks "Read from device" and waits, as the user does, until the exchange is over and the
    /// button can be pressed again.
    void readArchive()
    {
        clickRead();
        ASSERT_TRUE(ExchangeEnds(60000));
        ASSERT_TRUE(WaitUntil([this] { return button("Button1")->isEnabled(); }, 10000))
            << "read button left off";
        // The read's copy in the history is written off the window thread.
        ASSERT_TRUE(WaitForSaves(form.get()));
    }

    RussianLocale locale; // the table's numbers and dates as the users see them
    SharedState shared;
    std::unique_ptr<TForm1> form;
};
