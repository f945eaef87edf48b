#pragma once

#include <QBitArray>
#include <QColor>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// A QR symbol at error-correction level L, the version the text's length
// needs. ASCII text is stored as it is; other text as UTF-8, marked so that
// readers decode it as UTF-8.
class QrCode
{
public:
    // The quiet zone readers expect around the symbol, in modules.
    static constexpr int StandardQuietZone = 4;

    QrCode() = default;
    // A null code when the text is empty or too long for any version.
    [[nodiscard]] static QrCode encode(const QString &text);

    [[nodiscard]] bool isNull() const { return m_size == 0; }
    // Modules per side (21 for version 1).
    [[nodiscard]] int size() const { return m_size; }
    // True for a dark module.
    [[nodiscard]] bool module(int x, int y) const { return m_modules.testBit(y * m_size + x); }

    // Draws the symbol and its quiet zone as large as fits in `target`,
    // centred; modules are whole device pixels where the room allows.
    void paint(QPainter &painter, const QRectF &target, int quietZone = StandardQuietZone,
               const QColor &dark = Qt::black, const QColor &light = Qt::white) const;
    // A square picture `side` pixels wide; a null image for a null code.
    [[nodiscard]] QImage toImage(int side, int quietZone = StandardQuietZone) const;

private:
    int m_size = 0;
    QBitArray m_modules;
};
