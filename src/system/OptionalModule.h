#pragma once
// A part of the program that lives in a module of its own (the spreadsheet writers, printing)
// and is loaded the first time it is used, so that its libraries cost nothing at start-up.
// The module is looked for beside the program, then where an environment variable says (the
// tests, which do not live beside it). Loaded once and kept. QtCore only.
#include <QFunctionPointer>
#include <QMutex>
#include <QString>
#include <QStringList>

/// The entry `symbol` of the first module in `paths` that exists, loads and has it; nullptr,
/// with the reason in `error`, when none does ("<fileName> not found" when none exists).
QFunctionPointer LoadModuleEntry(const QStringList& paths, const char* fileName, const char* symbol,
                                 QString& error);

class OptionalModule {
public:
    /// The module `fileName` (beside the program) with entry `symbol`; `variable` names the
    /// environment variable that may name it elsewhere.
    OptionalModule(const char* fileName, const char* symbol, const char* variable);

    /// Where the module is looked for, in order.
    QStringList paths() const;

    /// The entry, loaded on the first call; nullptr, with the reason in `error`, when the
    /// module cannot be loaded (then the next call tries again). Any thread may ask.
    QFunctionPointer entry(QString& error);

private:
    const char* fileName_;
    const char* symbol_;
    const char* variable_;
    QMutex mutex_;
    QFunctionPointer entry_ = nullptr;
};
