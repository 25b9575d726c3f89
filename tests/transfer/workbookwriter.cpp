/*
 * Builds a one-sheet xlsx package from cells stored by position, and is used by import tests. set
 * records a cell and its kind, and a later call for the same row and column replaces the earlier
 * one. save walks the cells in map order, which is row first and then column, and builds the sheet
 * XML one row element at a time. Shared-kind texts are gathered into a shared-string table along
 * the way. It then writes the package parts into a new zip archive through addPart and reports
 * whether every step succeeded.
 */
#include "workbookwriter.h"

#include <QStringList>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Applies HTML entity escaping, so that &, < and > in cell text cannot break the XML it is placed
// in.
QString escape(QString text)
{
    return text.toHtmlEscaped();
}

// Converts a 1-based column number to letters in base 26 with no zero digit. For 28: rest is 27 %
// 26 = 1, giving 'B', and column becomes 27 / 26 = 1; then rest is 0, giving 'A', for "AB". A
// column of 0 or below yields an empty name.
QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar('A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// Writes one named entry into an archive that is already open. It returns false if the entry
// cannot be opened, or if the archive reports an error after the entry is closed.
bool addPart(QuaZip &zip, const QString &name, const QString &content)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    file.write(content.toUtf8());
    file.close();
    return file.getZipError() == 0;
}

} // namespace

void WorkbookWriter::set(int row, int column, const QString &text, Kind kind)
{
    // QMap keys on the (row, column) pair, so a duplicate position overwrites the earlier cell,
    // and save sees the cells sorted by row and then by column.
    m_cells.insert({row, column}, {text, kind});
}

bool WorkbookWriter::save(const QString &path) const
{
    QStringList shared;
    QString rows;
    // The value 0 means no row element is open yet. A change of row number closes the previous row
    // before the next one opens.
    int currentRow = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const int row = it.key().first;
        if (row != currentRow) {
            if (currentRow)
                rows += "</row>";
            rows += QString("<row r=\"%1\">").arg(row);
            currentRow = row;
        }
        const QString ref = columnName(it.key().second) + QString::number(row);
        const QString &text = it.value().first;
        switch (it.value().second) {
        case Shared:
            // The index is taken before the append, so each shared cell points at the entry its
            // own text gets. The first shared cell gets 0 and the second gets 1. Equal texts are
            // not merged.
            rows += QString("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(shared.size());
            shared << text;
            break;
        case Inline:
            rows += QString("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, escape(text));
            break;
        case Number:
            rows += QString("<c r=\"%1\"><v>%2</v></c>").arg(ref, text);
            break;
        case NoValue:
            // The cell is written with a style attribute but no value element, which gives a cell
            // that exists without content.
            rows += QString("<c r=\"%1\" s=\"1\"/>").arg(ref);
            break;
        }
    }
    if (currentRow)
        rows += "</row>";
    QString sst = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"%1\">")
                      .arg(shared.size());
    for (const QString &s : shared)
        sst += "<si><t>" + escape(s) + "</t></si>";
    sst += "</sst>";

    QuaZip zip(path);
    // mdCreate starts a new archive at path. If it cannot be opened, save fails before any part is
    // written.
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QString ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QString rns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The && chain stops at the first part that fails, but the archive is still closed below. The
    // relationship id and target here must match the workbook's r:id and the worksheet entry name.
    bool ok = addPart(zip, "[Content_Types].xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"></Types>")
        && addPart(zip, "xl/workbook.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + " " + rns
                       + "><sheets><sheet name=\"导入\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>")
        && addPart(zip, "xl/_rels/workbook.xml.rels",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId7\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                   "Target=\"worksheets/devices.xml\"/></Relationships>")
        && addPart(zip, "xl/sharedStrings.xml", sst)
        && addPart(zip, "xl/worksheets/devices.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + ns + "><sheetData>" + rows
                       + "</sheetData></worksheet>");
    zip.close();
    // Success needs every part written and no archive error after the close.
    return ok && zip.getZipError() == 0;
}
