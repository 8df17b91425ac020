#pragma once
// The report's print preview as the user sees it: a command that shows it modally runs, the
// preview is read while it is up and then closed, and the command returns.
#include <QApplication>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>

#include <functional>

struct SeenPreview {
    bool shown = false;
    QString title;
    int pageCount = 0;
    bool landscape = false;
    QWidget* owner = nullptr; ///< the dialog's parent
};

/// Runs `command` and reads the preview it shows.
inline SeenPreview WatchPreview(const std::function<void()>& command)
{
    SeenPreview seen;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview) return;
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.pageCount = preview->pageCount();
        seen.landscape = preview->orientation() == QPageLayout::Landscape;
        seen.owner = dialog->parentWidget();
        timer.stop();
        dialog->reject();
    });
    timer.start();
    command();
    timer.stop();
    return seen;
}
