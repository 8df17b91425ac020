/*
 * Runs the project file dialogs and the reading and writing behind them, with failures shown in
 * error boxes in the given language. save asks for a name before it checks the table, writes
 * through SaveInBackground with copies of the table and name, and on success calls remember, then
 * saved. choose keeps the chosen name for the next dialog. open fills a fresh table and remembers
 * only files outside the history folder.
 */
#include "ProjectCommands.h"

#include "archive/ArchiveModel.h"
#include "exchange/project/ProjectFile.h"
#include "texts/Texts.h"
#include "widgets/BackgroundSave.h"
#include "widgets/ErrorBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The message, then the file name on its own line with the platform's separators, so a Windows
// path shows backslashes.
QString WithFileName(const TextPair& text, const QString& fileName, int lang)
{
    return text[lang] + QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
}

} // namespace

ProjectCommands::ProjectCommands(QWidget* window, Remember remember)
    : window_(window), remember_(std::move(remember))
{
}

// "All Files" is "*": Qt takes "*.*" literally and would hide names without an extension.
void ProjectCommands::save(const ArchiveTable& table, int lang, Saved saved) const
{
    QFileDialog dialog(window_, QString(), QString(), QStringLiteral("Zimbor 1.1 (*.ar);;All Files (*)"));
    dialog.setObjectName(QStringLiteral("SaveDialog2"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An existing project is replaced without asking, as the command always did.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ar"));
    dialog.selectFile(QStringLiteral("Arhive"));
    // A cancel, or an accept with no file, ends the command before the table is checked, so no
    // error box follows it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!HasArchiveRows(table)) {
        ShowErrorBox(MainText::Error[lang], MainText::ArchiveNotRead[lang]);
        return;
    }
    SaveInBackground(
        window_, [table, fileName] { return saveProject(table, fileName); },
        [fileName, lang, remember = remember_, saved = std::move(saved)](ProjectStatus status) {
            if (status != ProjectStatus::Ok) {
                ShowErrorBox(MainText::Error[lang], WithFileName(MainText::SaveFailed, fileName, lang));
                return;
            }
            if (remember) remember(fileName);
            if (saved) saved(fileName);
        });
}

std::optional<QString> ProjectCommands::choose()
{
    QFileDialog dialog(window_, QString(), QString(), QStringLiteral("Zimbor (*.ar);;All Files (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!proposedName_.isEmpty()) dialog.selectFile(proposedName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    proposedName_ = dialog.selectedFiles().constFirst();
    return proposedName_;
}

std::optional<ArchiveTable> ProjectCommands::open(const QString& fileName, const QString& historyFolder,
                                                  int lang) const
{
    ArchiveTable opened(1, 1);
    if (openProject(opened, fileName) != ProjectStatus::Ok) {
        ShowErrorBox(MainText::Error[lang], WithFileName(MainText::OpenFailed, fileName, lang));
        return std::nullopt;
    }
    // The reads of the history have their own list.
    if (remember_ && QFileInfo(fileName).absolutePath() != QFileInfo(historyFolder).absoluteFilePath())
        remember_(fileName);
    return opened;
}
