#pragma once
// Waits for the saves a window runs off the window thread (widgets/BackgroundSave) to end,
// the boxes they show included: a command that saves returns before its file is written.
#include "support/MessageBoxWatch.h"
#include "support/WaitUntil.h"
#include "widgets/BackgroundSave.h"

#include <functional>

/// Processes events until no save started for `owner` is under way; false after `ms`.
inline bool WaitForSaves(const QObject* owner, int ms = 60000)
{
    return WaitUntil([owner] { return !BackgroundSave::Pending(owner); }, ms);
}

/// Runs `start`, a save command of `owner` that says whether it began a save, to the save's
/// end. True when the save began and ended without an error box; the box, when one came, is
/// read into `box` and answered.
inline bool SaveSucceeds(const QObject* owner, const std::function<bool()>& start, SeenBox* box = nullptr)
{
    MessageBoxWatch boxes(10);
    const bool began = start();
    EXPECT_TRUE(WaitForSaves(owner)) << "the save did not end";
    if (box) *box = boxes.last();
    EXPECT_LE(boxes.boxes.size(), 1u) << "a second box: " << boxes.last().text.toStdString();
    return began && boxes.boxes.empty();
}
