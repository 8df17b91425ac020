/*
 * Reads back a written workbook by running a Python script, which prints JSON whose "sheets" array
 * holds each sheet's "name" and "rows", and checks it against an ArchiveTable. ReadWorkbook
 * returns that array, SheetNames pulls out the names, and SheetHolds compares a range of table
 * rows with one sheet. FileStart returns a file's first bytes so a test can tell the format. A
 * reader failure is recorded as a test failure, but whatever was parsed is still returned, often
 * an empty array.
 */
#include "WorkbookReader.h"

#include "archive/ArchiveTable.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

QJsonArray ReadWorkbook(const QString& path, bool valuesOnly)
{
    QProcess python;
    QStringList args{QString::fromStdString(SourcePath("tests/spreadsheet/read_workbook.py")), path};
    if (valuesOnly) args << QStringLiteral("--values");
    // The system's Python, which has the Debian readers, whatever else is on PATH.
    python.start(QStringLiteral("/usr/bin/python3"), args);
    // 300'000 ms allows the reader up to five minutes.
    const bool finished = python.waitForFinished(300'000);
    const QByteArray out = python.readAllStandardOutput();
    // After a recorded failure, parsing still goes on, so callers get an empty array rather than
    // an aborted test.
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << "reader failed on " << path.toStdString() << ":\n"
        << python.readAllStandardError().toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object().value(QStringLiteral("sheets")).toArray();
}

::testing::AssertionResult SheetHolds(const QJsonObject& sheet, const ArchiveTable& table, int firstRow,
                                      int count)
{
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    // The reader drops trailing blank rows, so the sheet ends at the last row with text.
    int expectedRows = 0;
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < table.columnCount(); ++c)
            if (!table.cell(c, firstRow + j).isEmpty()) expectedRows = j + 1;
    if (rows.size() != expectedRows)
        return ::testing::AssertionFailure()
               << "sheet has " << rows.size() << " rows, expected " << expectedRows;
    for (int j = 0; j < expectedRows; ++j) {
        const QJsonArray row = rows.at(j).toArray();
        // A sheet row may be shorter than the table, since trailing blanks are dropped, but never
        // longer.
        if (row.size() > table.columnCount())
            return ::testing::AssertionFailure() << "row " << j << " has " << row.size() << " cells";
        for (int c = 0; c < table.columnCount(); ++c) {
            const QString& want = table.cell(c, firstRow + j);
            const QJsonValue got = c < row.size() ? row.at(c) : QJsonValue();
            // An empty table cell matches a null or absent sheet cell. Any other cell must come
            // back as the same string, so a number in the sheet counts as a mismatch.
            const bool same =
                want.isEmpty() ? got.isNull() || got.isUndefined() : got.isString() && got.toString() == want;
            if (!same)
                return ::testing::AssertionFailure()
                       << "sheet row " << j << " column " << c << ": got \""
                       << QJsonDocument(QJsonArray{got}).toJson(QJsonDocument::Compact).toStdString()
                       << "\", expected table row " << firstRow + j << " \"" << want.left(80).toStdString()
                       << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

QStringList SheetNames(const QJsonArray& sheets)
{
    QStringList names;
    for (const QJsonValue& sheet : sheets) names << sheet.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QByteArray FileStart(const QString& path, int bytes)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, which equals no signature.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}
