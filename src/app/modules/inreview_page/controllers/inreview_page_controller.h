#pragma once

#include "app/modules/page_controller.h"

// The page shown while the account is under review: asks the server again
// on request and moves on once review has ended.
class InreviewPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit InreviewPageController(QObject *parent = nullptr);

    Q_INVOKABLE void refreshStatus();
    Q_INVOKABLE void openSettings();
};
