#pragma once

#include "app/navigation/navigator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The C++ side of one open dialog or sheet: it knows its own navigator entry,
// closes exactly that entry, and deletes itself once the entry has left the
// stack (by its buttons, a dismissal, a caller's close or a stack reset) and
// its view the screen.
class DialogHandle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(int entryId READ entryId NOTIFY openChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    explicit DialogHandle(QObject *parent = nullptr);

    // Binds the handle to its entry; from then on it lives as long as the entry.
    void attach(Navigator *navigator, int entryId);

    [[nodiscard]] int entryId() const { return m_entryId; }
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] Navigator *navigator() const { return m_navigator; }

    // Removes this entry, wherever it is in the stack; false when it is gone already.
    Q_INVOKABLE bool close();

Q_SIGNALS:
    void openChanged();

private:
    void onStackChanged();

    QPointer<Navigator> m_navigator;
    int m_entryId = 0;
    bool m_open = false;
    bool m_sheet = false;
};
