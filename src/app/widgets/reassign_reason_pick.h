#pragma once

#include "app/data/models/abnormal_type.h"
#include "app/widgets/dialogs/dialog_handle.h"

#include <QList>

#include <functional>
#include <optional>

// The reason sheet's state: one of eight reasons and a trimmed remark. Confirm
// reports them and leaves the sheet open; closing it is the caller's business.
class ReassignReasonPickState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(QString question READ question CONSTANT)
    // In display order.
    Q_PROPERTY(QList<AbnormalType> reasons READ reasons CONSTANT)
    Q_PROPERTY(int selectedValue READ selectedValue NOTIFY selectedReasonChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectedReasonChanged)
    Q_PROPERTY(qreal sheetHeight READ sheetHeight CONSTANT)

public:
    using Callback = std::function<void(const AbnormalType &reason, const QString &remark)>;

    ReassignReasonPickState(Callback onReasonConfirm, const QString &taskTitle, const QString &targetName,
                            QObject *parent = nullptr);

    [[nodiscard]] static QList<AbnormalType> defaultReasons();

    // "确认要将 <title> 改派给 <name> ? " as styled text, the names escaped.
    [[nodiscard]] QString question() const;
    [[nodiscard]] const QList<AbnormalType> &reasons() const { return m_reasons; }
    [[nodiscard]] const AbnormalType &selectedReason() const { return m_selectedReason; }
    [[nodiscard]] int selectedValue() const { return int(m_selectedReason.value); }
    [[nodiscard]] bool canConfirm() const { return m_selectedReason.value >= 0; }
    [[nodiscard]] qreal sheetHeight() const { return 500.0; }
    [[nodiscard]] std::optional<QString> remarkText() const { return m_remarkText; }

    // A tap on a reason cell; an unknown value changes nothing.
    Q_INVOKABLE void select(int value);
    // Every change of the remark field.
    Q_INVOKABLE void onInputChange(const QString &text);
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void selectedReasonChanged();

private:
    Callback m_onReasonConfirm;
    QString m_taskTitle;
    QString m_targetName;
    QList<AbnormalType> m_reasons = defaultReasons();
    AbnormalType m_selectedReason;
    std::optional<QString> m_remarkText;
};
