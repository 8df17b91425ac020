#pragma once
// A save off the window thread: the file is written and synced on a short-lived thread of its
// own while the window stays responsive, and the result comes back to the window thread by a
// queued call. A save that takes more than half a second shows the busy cursor until it ends.
// The saves of one owner run one after the other, in the order they were started, so that the
// last one started is the one that stays on the disk.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

class BackgroundSave : public QObject {
    Q_OBJECT
public:
    /// Runs `work` on a thread of its own once the owner's earlier saves have ended, then
    /// `finish` on the window thread. The save is a child of `owner`: when the owner goes
    /// first, its end waits for every save it started, and no `finish` runs.
    static void Start(QObject* owner, std::function<void()> work, std::function<void()> finish);

    /// Whether a save started for `owner` has not finished yet (its `finish` included).
    static bool Pending(const QObject* owner);

    ~BackgroundSave() override;

private:
    BackgroundSave(QObject* owner, std::function<void()> work, std::function<void()> finish);
    void begin();
    void done();
    void restoreCursor();

    std::function<void()> work_;
    std::function<void()> finish_;
    std::thread thread_;
    QPointer<BackgroundSave> next_; // started when this one's thread has ended
    QTimer busy_;
    bool cursorShown_ = false;
    bool begun_ = false;
    bool threadEnded_ = false;
    bool finished_ = false;
};

/// Runs `work` (which returns the save's result) off the window thread and hands the result to
/// `done` on the window thread; see BackgroundSave::Start. `work` gets no pointer into the
/// window: what it writes is captured by value.
template <class Work, class Done> void SaveInBackground(QObject* owner, Work work, Done done)
{
    using Result = std::invoke_result_t<Work&>;
    auto result = std::make_shared<Result>();
    BackgroundSave::Start(
        owner, [work = std::move(work), result]() mutable { *result = work(); },
        [done = std::move(done), result]() mutable { done(std::move(*result)); });
}
