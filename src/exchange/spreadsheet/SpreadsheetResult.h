#pragma once
// What a spreadsheet writer reports: a status and, on failure, what went wrong. The writers
// and the export share it without including one another.
#include <QString>

enum class SpreadsheetStatus {
    Ok,
    TooManyColumns, ///< the table is wider than the format's sheets
    TextTooLong,    ///< a cell holds more text than a spreadsheet cell takes
    WriteFailed,    ///< the workbook could not be written or put in place
    WriterMissing,  ///< the module with the writers could not be loaded
};

struct SpreadsheetResult {
    SpreadsheetStatus status = SpreadsheetStatus::Ok;
    QString detail; ///< what went wrong, for diagnostics; empty on success
    bool ok() const { return status == SpreadsheetStatus::Ok; }
};
