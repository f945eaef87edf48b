// From a scanned code to the request it becomes. One input is either a
// decoded code (its format and its text as the decoder hands it over) or a
// small luminance frame for the decoder. Every code found becomes the pickup
// or packaging request, and the form body must give a form reader back
// exactly the fields, the code's text among them untouched: no text can end
// its field early or add another.
#include "fuzz_entry.h"

#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/utils/http_util.h"
#include "platform/scanner/barcode_decoder.h"

#include <QMetaEnum>

#include <string>

using namespace Qt::StringLiterals;

namespace {

// The body as a form server reads it.
QMap<QString, QString> readForm(const QByteArray &body)
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        FUZZ_CHECK(equals > 0);
        auto decoded = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        FUZZ_CHECK(!fields.contains(decoded(pair.left(equals))));
        fields.insert(decoded(pair.left(equals)), decoded(pair.mid(equals + 1)));
    }
    return fields;
}

void request(const ScannedCode &code, int mode)
{
    FUZZ_CHECK(!code.formatName().isEmpty());
    const CodeScanController::OrderRequest request = CodeScanController::orderRequest(code, mode);
    FUZZ_CHECK(request.path == QString::fromLatin1(mode == 0 ? CodeScanController::takeOrderPath
                                                             : CodeScanController::packageOrderPath));
    const QMap<QString, QString> sent = readForm(HttpUtil::encodeForm(request.fields));
    QMap<QString, QString> expected{{u"serial"_s, code.rawText()}};
    if (mode == 0)
        expected.insert(u"isScan"_s, u"true"_s);
    FUZZ_CHECK(sent == expected);
    // The console line of the request.
    volatile qsizetype sink = HttpUtil::masked(request.fields).size();
    (void)sink;
}

void decodeFrame(const uint8_t *data, size_t size)
{
    // Header: width, height, bytes per sample, the region (x, y, width, height).
    if (size < 7)
        return;
    const int width = 1 + data[0] % 48;
    const int height = 1 + data[1] % 48;
    const int pixelStride = 1 + data[2] % 2;
    const QRect region(data[3] % 64, data[4] % 64, data[5] % 64, data[6] % 64);
    const int rowStride = width * pixelStride;
    QByteArray pixels(QByteArray::fromRawData(reinterpret_cast<const char *>(data + 7), qsizetype(size - 7)));
    pixels = pixels.leftJustified(qsizetype(rowStride) * height, '\xff', true);
    const BarcodeDecoder::LumaPlane plane{reinterpret_cast<const uchar *>(pixels.constData()), width, height,
                                          rowStride, pixelStride};
    for (const ScannedCode &code : BarcodeDecoder::decode(plane, region)) {
        request(code, 0);
        request(code, 1);
    }
}

} // namespace

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 1 << 16)
        return 0;
    if (data[0] & 1) {
        decodeFrame(data + 1, size - 1);
        return 0;
    }
    const int formats = QMetaEnum::fromType<ScannedCode::Format>().keyCount();
    const auto format = ScannedCode::Format(data[1] % formats);
    const std::string text(reinterpret_cast<const char *>(data + 3), size - 3);
    // The decoder hands its text over as UTF-8.
    request(ScannedCode(format, QString::fromStdString(text)), data[2] & 1);
    return 0;
}

QStringList fuzzDictionary()
{
    return {u"&"_s,    u"="_s, u"+"_s,      u"%"_s, u"%26"_s, u"%2B"_s, u"serial="_s, u"&isScan=false"_s,
            u"\r\n"_s, u" "_s, u"\u3000"_s, u"#"_s, u"?"_s};
}
