/*
 * Reaches the spreadsheet writers through a loaded module: a function-local OptionalModule, built
 * on the first export, hands out the entry, which is cast to the export function and called with
 * the table and the two names.
 */
#include "SpreadsheetModule.h"

#include "system/OptionalModule.h"

namespace {

OptionalModule& Module()
{
    static OptionalModule module(kSpreadsheetModuleName, kSpreadsheetEntry, kSpreadsheetModuleVariable);
    return module;
}

} // namespace

SpreadsheetExportFunction LoadSpreadsheetModule(const QStringList& paths, QString& error)
{
    return reinterpret_cast<SpreadsheetExportFunction>(
        LoadModuleEntry(paths, kSpreadsheetModuleName, kSpreadsheetEntry, error));
}

SpreadsheetResult ExportSpreadsheetOnDemand(const ArchiveTable& table, const QString& sheetTitle,
                                            const QString& fileName)
{
    SpreadsheetResult result;
    // A failed load leaves its reason in result.detail, which the WriterMissing result then
    // carries.
    const auto function = reinterpret_cast<SpreadsheetExportFunction>(Module().entry(result.detail));
    if (!function) {
        result.status = SpreadsheetStatus::WriterMissing;
        return result;
    }
    // The module's int is taken as a SpreadsheetStatus as it stands, and the module fills in the
    // detail itself.
    result.status = SpreadsheetStatus(function(&table, &sheetTitle, &fileName, &result.detail));
    return result;
}
