#pragma once

#include "app/data/models/user_model.h"
#include "app/modules/page_controller.h"

// Decides where the app starts: the login page without a stored session,
// otherwise the live channel is started and the user's first page opens.
class SplashViewController : public PageController
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SplashViewController(QObject *parent = nullptr);

    // Runs the decision once; later calls do nothing.
    Q_INVOKABLE void decide();
    [[nodiscard]] bool hasDecided() const { return m_decided; }

    // The first page of a signed-in user: the vehicle list for a vehicle
    // manager, the main tab page for everyone else.
    [[nodiscard]] static QString homePageFor(const UserModel &user);

private:
    bool m_decided = false;
};
