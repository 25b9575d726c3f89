#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The cells of the first worksheet of an Office Open XML workbook, by row and column
// from 1. Only what device import needs: shared, inline and plain strings and numbers.
class XlsxSheet
{
public:
    struct Cell
    {
        bool hasValue = false; // a <c> without <v> or <is> is present but has no value
        QString text;
    };

    // Parts larger than this are refused, so a small compressed file cannot expand
    // without bound.
    static constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;

    bool load(const QString &path);
    // The same from the workbook's bytes (used by the fuzz target).
    bool loadFromData(const QByteArray &workbook);

    bool isLoaded() const { return m_loaded; }
    bool hasCell(int row, int column) const;
    // nullptr when absent.
    const Cell *cell(int row, int column) const;

    // "A" = 1 ... "XFD" = 16384; 0 for anything else.
    static int columnNumber(const QString &letters);

private:
    bool loadZip(class QuaZip &zip);
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QHash<quint64, Cell> m_cells;
    bool m_loaded = false;
};
