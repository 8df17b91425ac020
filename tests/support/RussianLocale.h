#pragma once
// The default locale of the program's users for the tests that read numbers and dates as the
// windows show them there: decimal comma, dd.MM.yyyy.
#include <QLocale>

/// While it lives, the default locale is Russian (Russia); the one before comes back at its end.
class RussianLocale {
public:
    RussianLocale() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~RussianLocale() { QLocale::setDefault(saved_); }
    RussianLocale(const RussianLocale&) = delete;
    RussianLocale& operator=(const RussianLocale&) = delete;

private:
    QLocale saved_;
};
