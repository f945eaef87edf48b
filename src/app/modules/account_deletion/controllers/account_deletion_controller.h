#pragma once

#include "app/modules/page_controller.h"

// Asks the server to delete the signed-in account and, once it has, ends the
// session on the phone as a logout does.
class AccountDeletionController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mobile READ mobile CONSTANT)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    explicit AccountDeletionController(QObject *parent = nullptr);

    [[nodiscard]] QString mobile() const;
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // Opens the confirm dialog; confirming sends the request. Ignored while one runs.
    Q_INVOKABLE void deleteAccount();

Q_SIGNALS:
    void busyChanged();

private:
    void sendDeletion();
    void setBusy(bool busy);

    bool m_busy = false;
};
