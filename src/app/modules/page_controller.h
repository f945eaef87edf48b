#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class CommonUtil;
class Container;
class Navigator;

// The getter, setter and member of a service a controller uses, for a
// property that announces itself with servicesChanged:
//
//     Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
//     ...
//     STATION_SERVICE(UserService, userService, setUserService)
//
// It leaves the class in its private section. Services outlive every page.
#define STATION_SERVICE(Type, name, setter)                                                                  \
public:                                                                                                      \
    [[nodiscard]] Type *name() const                                                                         \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void setter(Type *value)                                                                                 \
    {                                                                                                        \
        if (m_##name == value)                                                                               \
            return;                                                                                          \
        m_##name = value;                                                                                    \
        Q_EMIT servicesChanged();                                                                            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type *m_##name = nullptr;

// Base of every page's controller. The view creates one, hands it the
// services it uses (properties, set by name), gives it to the container
// (which may keep an older one instead) and starts it with the page's
// arguments; onInit runs once per controller, whoever starts it.
//
//     StatisticsController {
//         id: own
//         navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
//         entryId: root.entryId
//     }
class PageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page controller is made by its page")
    // Where the page opens others and closes itself.
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY servicesChanged)
    // The page's controller leaves it when the page leaves the stack.
    Q_PROPERTY(Container *container READ container WRITE setContainer NOTIFY servicesChanged)
    // The API server; pages that send no request leave it unset.
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY servicesChanged)
    // Toasts and the loading overlay.
    Q_PROPERTY(CommonUtil *commonUtil READ commonUtil WRITE setCommonUtil NOTIFY servicesChanged)
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged)

public:
    explicit PageController(QObject *parent = nullptr);

    // The navigator entry of the page that owns this controller.
    [[nodiscard]] int entryId() const { return m_entryId; }
    void setEntryId(int id);

    Q_INVOKABLE void start(const QVariantMap &arguments = {});
    [[nodiscard]] bool isStarted() const { return m_started; }

    // Closes this page with `result`, if it is still open.
    Q_INVOKABLE void close(const QVariant &result = {});
    // What the page closes with when it is closed without a result (the back
    // arrow, a gesture, a key): true once it changed what its opener shows.
    void setResult(const QVariant &result);

Q_SIGNALS:
    void servicesChanged();
    void entryIdChanged();

protected:
    virtual void onInit(const QVariantMap &arguments) { Q_UNUSED(arguments) }
    // Runs once when the page leaves the stack, after the container forgot
    // this controller and its stackChanged connections were dropped.
    virtual void onPageLeft() {}
    // Shows a toast when the page has its toasts.
    void toast(const QString &text) const;

private:
    void forgetWhenPageCloses();

    int m_entryId = 0;
    bool m_started = false;

    STATION_SERVICE(Navigator, navigator, setNavigator)
    STATION_SERVICE(Container, container, setContainer)
    STATION_SERVICE(ApiClient, api, setApi)
    STATION_SERVICE(CommonUtil, commonUtil, setCommonUtil)
};
