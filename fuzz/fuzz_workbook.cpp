// Device-list workbooks come from operators' spreadsheets: the zip container, the
// shared strings and the sheet XML must never be read past their ends.
#include "exchange/deviceimport.h"
#include "exchange/xlsxsheet.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    XlsxSheet sheet;
    sheet.loadFromData(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    deviceimport::devicesFrom(sheet);
    return 0;
}
