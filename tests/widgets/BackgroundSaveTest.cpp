// Saves off the window thread: the work runs on a thread of its own, its result comes back on
// the window thread, one owner's saves keep their order, the busy cursor shows only for a save
// that takes longer than half a second, and an owner that goes first waits for its saves.
#include "widgets/BackgroundSave.h"

#include "support/WaitForSaves.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// Work that holds until the test lets it go (or a minute has passed, so that nothing hangs).
class Gate {
public:
    void open() { open_ = true; }
    bool wait() const
    {
        QElapsedTimer timer;
        timer.start();
        while (!open_ && timer.elapsed() < 60000) QThread::msleep(2);
        return open_;
    }

private:
    std::atomic<bool> open_{false};
};

TEST(BackgroundSave, TheWorkRunsOffTheWindowThreadAndItsResultComesBackOnIt)
{
    QObject owner;
    std::atomic<bool> workOnWindowThread{true};
    bool finishOnWindowThread = false;
    int result = 0;
    SaveInBackground(
        &owner,
        [&] {
            workOnWindowThread = QThread::currentThread() == qApp->thread();
            return 42;
        },
        [&](int r) {
            finishOnWindowThread = QThread::currentThread() == qApp->thread();
            result = r;
        });
    EXPECT_TRUE(BackgroundSave::Pending(&owner));
    EXPECT_EQ(result, 0) << "the result came back before the command returned";
    ASSERT_TRUE(WaitForSaves(&owner));
    EXPECT_FALSE(workOnWindowThread);
    EXPECT_TRUE(finishOnWindowThread);
    EXPECT_EQ(result, 42);
}

TEST(BackgroundSave, AnOwnersSavesRunAndFinishInTheOrderStarted)
{
    QObject owner;
    Gate gate;
    std::atomic<bool> firstStarted{false};
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<int> finished;
    for (int k = 0; k < 3; ++k)
        SaveInBackground(
            &owner,
            [&, k] {
                // The first save is the slowest: the later ones must wait for it all the same.
                if (k == 0) {
                    firstStarted = true;
                    gate.wait();
                }
                const std::lock_guard lock(mutex);
                ran.push_back(k);
                return k;
            },
            [&](int k2) { finished.push_back(k2); });
    ASSERT_TRUE(WaitUntil([&] { return firstStarted.load(); }, 30000));
    // A later save that did not wait would have run by now.
    EXPECT_FALSE(WaitUntil(
        [&] {
            const std::lock_guard lock(mutex);
            return !ran.empty();
        },
        200));
    gate.open();
    ASSERT_TRUE(WaitForSaves(&owner));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2}));
}

TEST(BackgroundSave, TheBusyCursorShowsAfterHalfASecondUntilTheSaveEnds)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QObject owner;
    Gate gate;
    QElapsedTimer started;
    started.start();
    SaveInBackground(
        &owner, [&] { return gate.wait(); }, [](bool) {});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "busy at once";
    // The window thread goes on: the busy cursor comes from its own timer.
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::overrideCursor() != nullptr; }, 30000));
    EXPECT_GE(started.elapsed(), 500);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    gate.open();
    ASSERT_TRUE(WaitForSaves(&owner));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor stayed";

    // A quick save ends before the cursor would change.
    SaveInBackground(
        &owner, [] { return true; }, [](bool) {});
    ASSERT_TRUE(WaitForSaves(&owner));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BackgroundSave, AnOwnerThatGoesFirstWaitsForEverySaveAndHearsOfNone)
{
    Gate gate;
    std::atomic<int> done{0};
    bool finished = false;
    std::thread opener;
    {
        QObject owner;
        for (int k = 0; k < 2; ++k)
            SaveInBackground(
                &owner,
                [&] {
                    gate.wait();
                    return ++done;
                },
                [&](int) { finished = true; });
        // The owner goes while the first save still holds; a thread lets it go meanwhile.
        opener = std::thread([&] {
            QThread::msleep(50);
            gate.open();
        });
    }
    opener.join();
    EXPECT_EQ(done.load(), 2) << "a save was dropped with its owner";
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
