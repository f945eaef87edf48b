/*
 * A Quick item that re-encodes its QR code only when the text changes, and repaints it centred in
 * its own bounds with the chosen quiet zone.
 */
#include "platform/scanner/qr_code_view.h"

#include <QPainter>

QrCodeView::QrCodeView(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void QrCodeView::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_code = QrCode::encode(text);
    update();
    Q_EMIT textChanged();
}

void QrCodeView::setQuietZone(int modules)
{
    if (m_quietZone == modules)
        return;
    m_quietZone = modules;
    update();
    Q_EMIT quietZoneChanged();
}

void QrCodeView::paint(QPainter *painter)
{
    m_code.paint(*painter, QRectF(0, 0, width(), height()), m_quietZone);
}
