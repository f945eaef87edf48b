#pragma once

#include "app/modules/shared/page_controller.h"

#include <QTimer>

#include <functional>

// The offline cabinet-open code: "cabinet_open", the day check (the first
// eight hex digits of MD5(local date as yyyyMMdd + the cabinet value)) and
// the box index (box number - 1). The cabinets check the same derivation, so
// it cannot be strengthened here. The day check follows the local date, also
// on a page left open past midnight.
//
// The cabinet value is a build setting. It is never shown or logged; without
// one there is no code, and the caption says so.
class OfflineQrcodeController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The box number as typed.
    Q_PROPERTY(QString boxNumber READ boxNumber WRITE setBoxNumber NOTIFY contentChanged)
    // What the code is for, or the hint that there is no cabinet value.
    Q_PROPERTY(QString caption READ caption NOTIFY contentChanged)
    Q_PROPERTY(bool hasCabinetValue READ hasCabinetValue NOTIFY contentChanged)
    // The QR code's content; empty when there is nothing to draw.
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)

public:
    static constexpr auto prefix = "cabinet_open";

    // Epoch milliseconds.
    using Clock = std::function<qint64()>;

    explicit OfflineQrcodeController(QObject *parent = nullptr);

    [[nodiscard]] QString boxNumber() const { return m_boxNumber; }
    void setBoxNumber(const QString &text);
    [[nodiscard]] QString caption() const;
    [[nodiscard]] bool hasCabinetValue() const { return !m_cabinetValue.isEmpty(); }
    [[nodiscard]] QString content() const;

    // For tests: the time source (the device clock by default) and the
    // cabinet value (the build setting's by default). Each takes effect at once.
    void setClock(Clock clock);
    void setCabinetValue(const QString &value);

    // "生成开箱码": draws again, nothing more.
    Q_INVOKABLE void redraw();

    // The day part for `epochMs` in local time, "" without a value.
    [[nodiscard]] static QString dayCodeFor(qint64 epochMs, const QString &cabinetValue);

Q_SIGNALS:
    void contentChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void updateDayCode();
    void scheduleMidnight();

    Clock m_clock;
    QString m_cabinetValue;
    QString m_boxNumber;
    QString m_dayCode;
    QTimer m_midnight;
};
