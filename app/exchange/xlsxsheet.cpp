/*
 * Reads the first worksheet of an xlsx file, a zip of XML parts, with QuaZip and QXmlStreamReader.
 * loadZip reads the optional shared-strings part and finds the first sheet's part through the
 * workbook and its relationships. It then walks each <c> element, turns its value into text
 * according to its t attribute and stores it under a key made from row and column. load and
 * loadFromData clear the old cells first, so a failed load leaves an empty sheet that is not
 * loaded.
 */
#include "xlsxsheet.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <quazip.h>
#include <quazipfile.h>

namespace {

bool readPart(QuaZip &zip, const QString &name, QByteArray &out)
{
    // Part names are matched case-insensitively.
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFileInfo64 info;
    // The declared size is checked first, and the bytes are counted again while reading because
    // the zip header's size may not match the data. A missing part, a read error or either limit
    // returns false.
    if (zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(XlsxSheet::kMaxPartBytes))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out.clear();
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.size() + n > XlsxSheet::kMaxPartBytes)
            return false;
        out.append(buffer, int(n));
    }
    file.close();
    return true;
}

// Text of a <si> or <is>: every <t>, rich-text runs included, phonetic runs left out.
QString readStringItem(QXmlStreamReader &xml)
{
    // The element's own name is kept so the loop stops at its matching end tag, whether <si> or
    // <is>.
    const QString endName = xml.name().toString();
    QString text;
    // Counts open <rPh> elements; <t> text inside them is left out.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray &data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each <si> takes the next index in document order, which is the index "s" cells refer to.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << readStringItem(xml);
    }
    return strings;
}

// Path of the first sheet from the workbook and its relationships; the usual name otherwise.
QString firstSheetPath(QuaZip &zip)
{
    QByteArray workbook, rels;
    QString relationId;
    if (readPart(zip, "xl/workbook.xml", workbook)) {
        QXmlStreamReader xml(workbook);
        // Stops at the first <sheet> element with an attribute named id, whatever its namespace
        // prefix, as in r:id.
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        relationId = a.value().toString();
                }
            }
        }
    }
    if (!relationId.isEmpty() && readPart(zip, "xl/_rels/workbook.xml.rels", rels)) {
        QXmlStreamReader xml(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value("Id") == relationId) {
                QString target = xml.attributes().value("Target").toString();
                // A target starting with '/' is relative to the package root; any other is
                // relative to xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                if (target.startsWith('/'))
                    return target.mid(1);
                return "xl/" + target;
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QString numberText(const QString &raw)
{
    bool ok = false;
    const double value = raw.toDouble(&ok);
    // A text that does not convert is kept as it is; one that converts is written in its shortest
    // form, so "5.0" becomes "5".
    if (!ok)
        return raw;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

int XlsxSheet::columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (QChar c : letters) {
        const char u = c.toUpper().toLatin1();
        if (u < 'A' || u > 'Z')
            return 0;
        // Base 26 without a zero digit: "AB" gives 1 * 26 + 2 = 28 and "XFD" gives 16384; "ZZZ"
        // gives 18278 and is refused.
        column = column * 26 + (u - 'A' + 1);
    }
    return column <= 16384 ? column : 0;
}

bool XlsxSheet::load(const QString &path)
{
    m_cells.clear();
    m_loaded = false;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    return loadZip(zip);
}

bool XlsxSheet::loadFromData(const QByteArray &workbook)
{
    m_cells.clear();
    m_loaded = false;
    // QBuffer needs a non-const array, so the input is copied.
    QByteArray copy = workbook;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    return loadZip(zip);
}

bool XlsxSheet::loadZip(QuaZip &zip)
{
    QByteArray sharedData, sheetData;
    QStringList shared;
    // Shared strings are optional: a sheet with only inline or number cells has none.
    if (readPart(zip, "xl/sharedStrings.xml", sharedData))
        shared = readSharedStrings(sharedData);
    // Only a missing or unreadable sheet part makes the load fail.
    if (!readPart(zip, firstSheetPath(zip), sheetData))
        return false;

    static const QRegularExpression reference("^([A-Za-z]{1,3})([0-9]{1,7})$");
    QXmlStreamReader xml(sheetData);
    int row = 0, column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value("r").toInt(&ok);
            // A missing or invalid r attribute numbers the row one past the previous row, and the
            // column count restarts for the new row.
            row = ok && r > 0 ? r : row + 1;
            column = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString type = attributes.value("t").toString();
        const QRegularExpressionMatch m = reference.match(attributes.value("r").toString());
        // Without a usable reference the cell takes the current row and the column after the
        // previous cell.
        int cellRow = row, cellColumn = column + 1;
        if (m.hasMatch()) {
            // A reference past XFD gives column 0, and the cell is dropped below.
            cellColumn = columnNumber(m.captured(1));
            cellRow = m.captured(2).toInt();
        }
        column = cellColumn;
        Cell cell;
        QString raw;
        bool sawValue = false;
        // Reads up to the cell's end tag even for cells that are dropped, so the reader stays in
        // step with the rows.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                raw = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                sawValue = true;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                raw = readStringItem(xml);
                sawValue = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (cellRow <= 0 || cellColumn <= 0)
            continue;
        if (sawValue) {
            cell.hasValue = true;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = raw.trimmed().toInt(&ok);
                // A bad or out-of-range index gives an empty text, while hasValue stays true.
                cell.text = ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")
                       || type == QLatin1String("e")) {
                cell.text = raw;
            } else if (type == QLatin1String("b")) {
                cell.text = raw.trimmed() == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
            } else {
                // Cells without a t attribute, plain numbers and any other type go through
                // numberText.
                cell.text = numberText(raw.trimmed());
            }
        }
        // A repeated reference replaces the earlier cell.
        m_cells.insert(key(cellRow, cellColumn), cell);
    }
    // Also reached when the XML stops early with an error; the cells read up to that point are
    // kept.
    m_loaded = true;
    return true;
}

bool XlsxSheet::hasCell(int row, int column) const
{
    return m_cells.contains(key(row, column));
}

const XlsxSheet::Cell *XlsxSheet::cell(int row, int column) const
{
    auto it = m_cells.constFind(key(row, column));
    return it == m_cells.constEnd() ? nullptr : &it.value();
}
