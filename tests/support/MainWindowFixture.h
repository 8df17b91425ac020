#pragma once
// The main window as the window tests drive it: over a state of its own, shown on screen, with
// the modal windows its commands open answered in the order a test expects them.
#include "app/SharedState.h"
#include "exchange/project/ProjectFile.h"
#include "support/ModalAnswers.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// A new main window over `shared`, shown and on screen (the test fails when it does not come).
inline std::unique_ptr<TForm1> ShowMainWindow(SharedState& shared)
{
    auto form = std::make_unique<TForm1>(shared);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the main window did not come up";
    return form;
}

/// Every answer a test expects must have been used by its end, and no modal window may have
/// come up that it did not expect.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { form = ShowMainWindow(shared); }
    void TearDown() override
    {
        EXPECT_TRUE(answers.allAnswered()) << "an expected window did not appear";
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join(", ").toStdString();
        form.reset();
    }

    QAction* action(const char* name) const { return form->findChild<QAction*>(name); }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }

    /// `t` saved as project `name` in the test's folder; its path.
    QString fixture(const ArchiveTable& t, const QString& name = QStringLiteral("fixture.ar"))
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(saveProject(t, path), ProjectStatus::Ok);
        return path;
    }
    /// `t` opened as a project named on the command line.
    void load(const ArchiveTable& t, const QString& name = QStringLiteral("fixture.ar"))
    {
        form->OpenFromCommandLine({fixture(t, name)});
    }

    QTemporaryDir dir;
    ModalAnswers answers;
    SharedState shared;
    std::unique_ptr<TForm1> form;
};
