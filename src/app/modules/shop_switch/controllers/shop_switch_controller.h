#pragma once

#include "app/modules/shared/page_controller.h"

#include <QList>
#include <QString>

// A shop the user may switch to (only shops with both an id and a name are listed).
struct ShopChoice
{
    Q_GADGET
    QML_VALUE_TYPE(shopChoice)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    qint64 id = 0;
    QString name;

    friend bool operator==(const ShopChoice &, const ShopChoice &) = default;
};

// The shops the signed-in user may work for, and the switch to one of them:
// the server is told, the live channel reconnects, the stored user takes the
// new shop and the app starts again from the splash decision.
class SocketIoService;
class UserService;

class ShopSwitchController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // Reconnects the live channel for the new shop.
    Q_PROPERTY(
        SocketIoService *socketIoService READ socketIoService WRITE setSocketIoService NOTIFY servicesChanged)
    // In the server's order.
    Q_PROPERTY(QList<ShopChoice> innerShops READ innerShops NOTIFY innerShopsChanged)
    Q_PROPERTY(qint64 selectedShopId READ selectedShopId NOTIFY selectedShopIdChanged)
    Q_PROPERTY(bool switching READ isSwitching NOTIFY switchingChanged)

public:
    static constexpr auto shopsPath = "/user/shops";
    static constexpr auto switchPath = "/user/switch_shop";

    explicit ShopSwitchController(QObject *parent = nullptr);

    [[nodiscard]] const QList<ShopChoice> &innerShops() const { return m_innerShops; }
    [[nodiscard]] qint64 selectedShopId() const { return m_selectedShopId; }
    [[nodiscard]] bool isSwitching() const { return m_switching.isBusy(); }

    Q_INVOKABLE void fetchShops();
    Q_INVOKABLE void selectedShop(qint64 id);
    // Ignored while no shop is chosen or a switch is under way.
    Q_INVOKABLE void switchShops(qint64 shopId);

Q_SIGNALS:
    void innerShopsChanged();
    void selectedShopIdChanged();
    void switchingChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QList<ShopChoice> m_innerShops;
    qint64 m_selectedShopId = 0;
    BusyGuard m_switching{[this] { Q_EMIT switchingChanged(); }};

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(SocketIoService, socketIoService, setSocketIoService)
};
