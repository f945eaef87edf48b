#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LoginFormCodeState;

// The operation a code button hands to its page: starts the button's countdown.
// It lives as long as the button; a page that keeps it past the button's life
// holds a dead pointer (QPointer) and starting does nothing.
class CodeCountdownStarter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by LoginFormCode")

public:
    explicit CodeCountdownStarter(LoginFormCodeState *state);

    Q_INVOKABLE void start();
    // The request failed and sent no code: the button is ready again at once.
    Q_INVOKABLE void cancel();

    // A callable for C++ callers; safe to run after the button is gone.
    [[nodiscard]] std::function<void()> asFunction();

private:
    LoginFormCodeState *m_state;
};

// The verification-code button's cycle: "获取验证码" → tap → "发送中..." → the page
// starts the countdown → "已发送60s" … "已发送1s" → "重新发送" → accepts taps again.
class LoginFormCodeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    Q_PROPERTY(bool available READ available WRITE setAvailable NOTIFY availableChanged)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString displayText READ displayText NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY changed)
    Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool counting READ counting NOTIFY changed)

public:
    static constexpr QRgb availableColor = 0xFF0855F2;
    static constexpr QRgb unavailableColor = 0x550855F2;

    explicit LoginFormCodeState(QObject *parent = nullptr);

    [[nodiscard]] int seconds() const { return m_seconds; }
    void setSeconds(int seconds);
    [[nodiscard]] bool available() const { return m_available; }
    void setAvailable(bool available);

    // The bare text; displayText adds the blanks the button shows around it.
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString displayText() const;
    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] bool tappable() const;
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] bool counting() const { return m_counting; }

    // A tap on the button; ignored unless tappable.
    Q_INVOKABLE void tap();
    // Starts the once-a-second countdown; ignored while one is running.
    Q_INVOKABLE void startTimer();
    void cancelTimer();
    // Back to "获取验证码" after a tap whose request failed; a running countdown goes on.
    Q_INVOKABLE void reset();

    // One second of the countdown. Driven by the button's own timer, or by a
    // test after setManualTicks(true).
    void tick();
    void setManualTicks(bool manual) { m_manualTicks = manual; }

    [[nodiscard]] CodeCountdownStarter *starter() const { return m_starter; }

Q_SIGNALS:
    void secondsChanged();
    void availableChanged();
    void changed();
    // An accepted tap that should reach the page, once per cycle.
    void tapCallback(CodeCountdownStarter *startTimer);

private:
    int m_seconds = 60;
    bool m_available = false;
    int m_count = 60;
    bool m_styleAvailable = true;
    QString m_text;
    bool m_sending = false;
    bool m_counting = false;
    bool m_manualTicks = false;
    QTimer m_timer;
    CodeCountdownStarter *m_starter;
};
