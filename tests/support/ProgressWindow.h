#pragma once
// The progress window of an archive read as a test meets it: the command that starts the read
// returns at once with the window open, modal over its owner's window, and the read (or the
// user) closes it later, while the program's own event loop runs.
#include "device/Unit2.h"
#include "support/WaitUntil.h"

#include <QPointer>
#include <QWidget>

/// The newest progress window owned by `owner`, or null.
inline TForm2* ProgressWindowOf(const QWidget& owner)
{
    const auto forms = owner.findChildren<TForm2*>();
    return forms.isEmpty() ? nullptr : forms.back();
}

/// Waits, processing events, until `progress` is off the screen (or gone); false when it is still
/// shown after `ms`, or when there is no window to wait for.
inline bool ProgressWindowCloses(TForm2* progress, int ms)
{
    if (!progress) return false;
    const QPointer<TForm2> window(progress);
    return WaitUntil([&window] { return !window || !window->isVisible(); }, ms);
}
