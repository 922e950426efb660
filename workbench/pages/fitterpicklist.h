#pragma once

#include <QStringList>

// The fitter pick list of the order list's "Anpasser" column: fitter names in ascending
// order (case-insensitive, blanks at both ends ignored), each once, followed by one empty
// entry that always stays last. Names are only ever added while the program runs.
class FitterPickList
{
public:
    QStringList items() const { return m_items; }
    // Inserts every name not yet listed (compared without regard to case).
    void merge(const QStringList &names);

private:
    QStringList m_items { QString() };
};
