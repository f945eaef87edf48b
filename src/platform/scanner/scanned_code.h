/*
 * Holds one scanned result as an immutable value that QML can read through constant properties and
 * C++ can carry in a QVariant. A default-built code has format Unknown and empty text. Two codes
 * are equal only when both format and text match.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One code the scanner read: its symbology and its text as the code holds it.
class ScannedCode
{
    Q_GADGET
    QML_VALUE_TYPE(scannedCode)
    Q_PROPERTY(Format format READ format CONSTANT)
    Q_PROPERTY(QString formatName READ formatName CONSTANT)
    Q_PROPERTY(QString rawText READ rawText CONSTANT)
    Q_PROPERTY(bool isQrCode READ isQrCode CONSTANT)

public:
    // The order here is the index into the name table in formatName(), so a new format must be
    // added in the same place in both.
    enum class Format {
        Unknown,
        QrCode,
        MicroQrCode,
        DataMatrix,
        Aztec,
        Pdf417,
        MaxiCode,
        Code128,
        Code39,
        Code93,
        Codabar,
        Ean8,
        Ean13,
        UpcA,
        UpcE,
        Itf,
        DataBar,
        DataBarExpanded,
    };
    Q_ENUM(Format)

    ScannedCode() = default;
    ScannedCode(Format format, const QString &rawText) : m_format(format), m_rawText(rawText) {}

    [[nodiscard]] Format format() const { return m_format; }
    // "QRCode", "Code128", ... as the decoder names them.
    [[nodiscard]] QString formatName() const;
    [[nodiscard]] QString rawText() const { return m_rawText; }
    [[nodiscard]] bool isQrCode() const { return m_format == Format::QrCode; }

    friend bool operator==(const ScannedCode &, const ScannedCode &) = default;

private:
    Format m_format = Format::Unknown;
    QString m_rawText;
};
Q_DECLARE_METATYPE(ScannedCode)
