#pragma once

#include "app/modules/shared/page_controller.h"

#include <QList>

// The code page: the last six digits of an order number typed on the page's
// own pad, sent for pickup (mode 0) or packaging (any other mode) as soon as
// the sixth is in, and again on each further digit key. A key pressed while
// the code's request runs sends nothing.
class CodeTakeController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY modeIndexChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeIndexChanged)
    Q_PROPERTY(QList<int> digits READ digits NOTIFY digitsChanged)
    Q_PROPERTY(bool sending READ isSending NOTIFY sendingChanged)

public:
    static constexpr int codeLength = 6;
    static constexpr int deleteKey = -1;

    explicit CodeTakeController(QObject *parent = nullptr);

    [[nodiscard]] int modeIndex() const { return m_modeIndex; }
    // "手动输入/取货" or "手动输入/派单".
    [[nodiscard]] QString title() const;
    [[nodiscard]] QList<int> digits() const { return m_digits; }
    [[nodiscard]] bool isSending() const { return m_sending.isBusy(); }

    // A digit 0 to 9, or deleteKey.
    Q_INVOKABLE void keyboardClick(int key);

Q_SIGNALS:
    void modeIndexChanged();
    void digitsChanged();
    void sendingChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void dealWithCode(const QString &code);

    int m_modeIndex = 0;
    QList<int> m_digits;
    BusyGuard m_sending{[this] { Q_EMIT sendingChanged(); }};
};
