#include "BackgroundSave.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// A save this short passes unnoticed; the busy cursor would only flicker.
constexpr int kBusyAfterMs = 500;

} // namespace

BackgroundSave::BackgroundSave(QObject* owner, std::function<void()> work, std::function<void()> finish)
    : QObject(owner), work_(std::move(work)), finish_(std::move(finish))
{
    busy_.setSingleShot(true);
    // Never before the half second is over: a coarse timer may fire up to 5 % early.
    busy_.setTimerType(Qt::PreciseTimer);
    busy_.setInterval(kBusyAfterMs);
    connect(&busy_, &QTimer::timeout, this, [this] {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        cursorShown_ = true;
    });
}

void BackgroundSave::Start(QObject* owner, std::function<void()> work, std::function<void()> finish)
{
    // The save started last whose thread has not ended is the one this save waits for.
    BackgroundSave* last = nullptr;
    for (BackgroundSave* save : owner->findChildren<BackgroundSave*>(Qt::FindDirectChildrenOnly))
        if (!save->threadEnded_ && !save->next_) last = save;
    auto* save = new BackgroundSave(owner, std::move(work), std::move(finish));
    save->busy_.start();
    if (last)
        last->next_ = save;
    else
        save->begin();
}

bool BackgroundSave::Pending(const QObject* owner)
{
    for (const BackgroundSave* save : owner->findChildren<BackgroundSave*>(Qt::FindDirectChildrenOnly))
        if (!save->finished_) return true;
    return false;
}

void BackgroundSave::begin()
{
    begun_ = true;
    // The thread posts only to the save, which outlives it: the save's end joins it.
    thread_ = std::thread([this] {
        work_();
        QMetaObject::invokeMethod(this, &BackgroundSave::done, Qt::QueuedConnection);
    });
}

BackgroundSave::~BackgroundSave()
{
    // A save is never abandoned: the owner's end waits for it, and lets the next one start,
    // which the next child's end waits for in turn (children go in the order they came).
    if (thread_.joinable()) thread_.join();
    if (next_ && !next_->begun_) next_->begin();
    restoreCursor();
}

void BackgroundSave::restoreCursor()
{
    busy_.stop();
    if (cursorShown_) QGuiApplication::restoreOverrideCursor();
    cursorShown_ = false;
}

void BackgroundSave::done()
{
    thread_.join();
    threadEnded_ = true;
    restoreCursor();
    if (next_) next_->begin();
    // `finish` may show a box, and the owner may go while it shows: nothing of the save is
    // touched after it unless the save is still there.
    const std::function<void()> finish = std::move(finish_);
    QPointer<BackgroundSave> self(this);
    finish();
    if (!self) return;
    finished_ = true;
    deleteLater();
}
