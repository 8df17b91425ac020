/*
 * Fills the recent-projects and read-history submenus from their current lists, rebuilding them
 * from scratch on each call. Every entry calls the caller's `open` with its own path. An empty
 * list leaves one disabled placeholder in place of entries. The history menu also gets an item
 * that opens its storage folder, and the recent menu gets a remove item when some listed file is
 * gone.
 */
#include "FileMenus.h"

#include "session/ReadHistory.h"
#include "session/RecentProjects.h"
#include "texts/Texts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// A file name or object name in a menu item shows its '&' instead of taking it as a mnemonic.
QString Literal(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

void FillRecentMenu(QMenu& menu, int lang, const OpenFile& open)
{
    // Clearing first lets the menu be refilled on every call without keeping old entries; the
    // actions and connections made on the last fill go with it.
    menu.clear();
    const QStringList recent = RecentProjects();
    bool missing = false;
    for (const QString& path : recent) {
        QAction* item = menu.addAction(Literal(QDir::toNativeSeparators(path)));
        // A path whose file no longer exists stays listed but disabled; it also sets `missing`, so
        // the remove item below is offered.
        item->setEnabled(QFileInfo::exists(path));
        missing |= !item->isEnabled();
        // The lambda holds its own copies of `open` and `path`, so it does not depend on the loop
        // variable; the menu as context ends the connection with the menu.
        QObject::connect(item, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    // Without projects the submenu shows one disabled line instead of opening blank.
    if (recent.isEmpty()) menu.addAction(HistoryText::Empty[lang])->setEnabled(false);
    if (missing) {
        menu.addSeparator();
        QAction* remove = menu.addAction(HistoryText::RemoveMissing[lang]);
        remove->setObjectName(QStringLiteral("RemoveMissing"));
        QObject::connect(remove, &QAction::triggered, &menu, [] { RemoveMissingRecentProjects(); });
    }
}

void FillHistoryMenu(QMenu& menu, ReadHistory& history, int lang, const OpenFile& open,
                     const std::function<void(const QUrl&)>& showFolder)
{
    menu.clear();
    const QList<HistoryEntry> entries = history.entries();
    for (const HistoryEntry& entry : entries) {
        QAction* item = menu.addAction(Literal(HistoryEntryText(entry, lang)));
        // Damaged entries stay visible, with their full path as the tooltip, but cannot be opened.
        item->setEnabled(!entry.damaged);
        item->setToolTip(QDir::toNativeSeparators(entry.path));
        const QString path = entry.path;
        QObject::connect(item, &QAction::triggered, &menu, [open, path] { open(path); });
    }
    if (entries.isEmpty()) menu.addAction(HistoryText::Empty[lang])->setEnabled(false);
    // The separator and folder item are added even with no entries, so the folder can always be
    // reached.
    menu.addSeparator();
    QAction* folder = menu.addAction(HistoryText::OpenFolder[lang]);
    folder->setObjectName(QStringLiteral("OpenHistoryFolder"));
    // The folder is taken when the menu is filled and copied into the lambda.
    const QString where = history.folder();
    QObject::connect(folder, &QAction::triggered, &menu, [showFolder, where] {
        QDir().mkpath(where); // a folder the file manager can show even before the first read
        showFolder(QUrl::fromLocalFile(where));
    });
}
