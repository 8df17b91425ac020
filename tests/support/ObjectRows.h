#pragma once
// An archive table of some size built in a line, for tests that need rows of named objects
// rather than any particular reading (project files, the read history, their menus).
#include "archive/ArchiveTable.h"
#include "texts/Texts.h"

#include <QStringList>

/// `records` rows numbered from 1 under the Russian headings, of the objects named in turn,
/// row r with a potential of -10·r.
inline ArchiveTable ObjectRows(int records, const QStringList& objects = {QStringLiteral("Мост")})
{
    ArchiveTable t(kArchiveColumns, records + 1);
    for (int c = 0; c < kArchiveColumns; ++c) t.setCell(c, 0, HeaderText(c, 0));
    for (int r = 1; r <= records; ++r) {
        t.setCell(0, r, QString::number(r));
        t.setCell(1, r, objects[(r - 1) % objects.size()]);
        t.setCell(4, r, QString::number(-10 * r));
    }
    return t;
}
