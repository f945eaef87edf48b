#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A square tick box with a label; it always starts unticked. Each toggle flips
// it and reports the new value (to onToggle and through toggled()).
class SquareSelectWidgetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText NOTIFY labelTextChanged)
    Q_PROPERTY(bool isTicked READ isTicked NOTIFY isTickedChanged)

public:
    explicit SquareSelectWidgetState(QObject *parent = nullptr);

    [[nodiscard]] QString labelText() const { return m_labelText; }
    void setLabelText(const QString &text);
    [[nodiscard]] bool isTicked() const { return m_ticked; }
    void setOnToggle(std::function<void(bool)> onToggle) { m_onToggle = std::move(onToggle); }

    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void labelTextChanged();
    void isTickedChanged();
    void toggled(bool ticked);

private:
    QString m_labelText;
    bool m_ticked = false;
    std::function<void(bool)> m_onToggle;
};
