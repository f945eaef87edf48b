#pragma once

#include "platform/scanner/qr_code.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws `text` as a QR code (level L) as large as fits in the item, centred,
// black on white with the standard quiet zone. Nothing is drawn while the
// text is empty or too long (`valid` is false).
class QrCodeView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int quietZone READ quietZone WRITE setQuietZone NOTIFY quietZoneChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY textChanged)

public:
    explicit QrCodeView(QQuickItem *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] int quietZone() const { return m_quietZone; }
    void setQuietZone(int modules);
    [[nodiscard]] bool isValid() const { return !m_code.isNull(); }
    [[nodiscard]] const QrCode &code() const { return m_code; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void quietZoneChanged();

private:
    QString m_text;
    QrCode m_code;
    int m_quietZone = QrCode::StandardQuietZone;
};
