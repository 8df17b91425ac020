#pragma once
// Whole files as bytes, for tests that put a file in place or compare what a command wrote.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

/// The bytes of file `name`; empty when it cannot be read.
inline QByteArray ReadFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes `bytes` as file `name`; the test fails when the file cannot be opened.
inline void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << name.toStdString();
}
