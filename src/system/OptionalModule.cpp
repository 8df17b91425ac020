#include "OptionalModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutexLocker>

QFunctionPointer LoadModuleEntry(const QStringList& paths, const char* fileName, const char* symbol,
                                 QString& error)
{
    error.clear();
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        // Every symbol bound at once, so that a module that cannot work fails here and not in
        // the middle of an export; nothing of it is shared with modules loaded later. The
        // library is never unloaded: its functions are kept.
        QLibrary module(path);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!module.load()) {
            error = module.errorString();
            continue;
        }
        if (QFunctionPointer function = module.resolve(symbol)) return function;
        error = path + QStringLiteral(": no ") + QLatin1String(symbol);
    }
    if (error.isEmpty()) error = QStringLiteral("%1 not found").arg(QLatin1String(fileName));
    return nullptr;
}

OptionalModule::OptionalModule(const char* fileName, const char* symbol, const char* variable)
    : fileName_(fileName), symbol_(symbol), variable_(variable)
{
}

QStringList OptionalModule::paths() const
{
    QStringList paths{QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(fileName_))};
    const QString named = qEnvironmentVariable(variable_);
    if (!named.isEmpty()) paths << named;
    return paths;
}

QFunctionPointer OptionalModule::entry(QString& error)
{
    const QMutexLocker lock(&mutex_);
    error.clear();
    if (!entry_) entry_ = LoadModuleEntry(paths(), fileName_, symbol_, error);
    return entry_;
}
