#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Writes minimal Office Open XML workbooks for import tests: one sheet, cells given by
// (row, column) with a kind: shared string, inline string, number, or present without value.
class WorkbookWriter
{
public:
    enum Kind { Shared, Inline, Number, NoValue };
    void set(int row, int column, const QString &text, Kind kind = Shared);
    bool save(const QString &path) const;

private:
    QMap<QPair<int, int>, QPair<QString, Kind>> m_cells;
};
