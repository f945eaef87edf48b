/*
 * Turns a code's symbology into its display name by indexing a table with the enum's value; the
 * static_assert fails the build if the table stops matching the enum.
 */
#include "platform/scanner/scanned_code.h"

#include <iterator>

QString ScannedCode::formatName() const
{
    static constexpr const char *names[] = {
        "Unknown",  "QRCode",  "MicroQRCode", "DataMatrix", "Aztec",   "PDF417",
        "MaxiCode", "Code128", "Code39",      "Code93",     "Codabar", "EAN-8",
        "EAN-13",   "UPC-A",   "UPC-E",       "ITF",        "DataBar", "DataBarExpanded",
    };
    static_assert(std::size(names) == int(Format::DataBarExpanded) + 1);
    return QString::fromLatin1(names[int(m_format)]);
}
