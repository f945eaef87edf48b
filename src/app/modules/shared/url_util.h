#pragma once

#include "app/utils/map_type.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Launcher;
class Navigator;

// Phone calls, store links and the hand-off to a map app for riding
// navigation, through the platform launcher; the questions it asks first go
// on the navigator. One instance, built by the composition root.
class UrlUtil : public QObject
{
    Q_OBJECT

public:
    explicit UrlUtil(Navigator *navigator, Launcher *launcher, QObject *parent = nullptr);

    // Asks "拨打电话给<name>" first; on "确认" calls the number.
    Q_INVOKABLE void callWithNum(const QString &name, const QString &number);
    // An update answer may name any link: only https ones and the store's own
    // scheme are opened.
    [[nodiscard]] static bool isStoreLink(const QUrl &url);
    // Opens an https (or app-store) link, such as the store link of an update;
    // false for any other scheme.
    Q_INVOKABLE bool openStoreLink(const QString &url);

    // Offers the map apps for riding navigation to the point; the sheet stays
    // open under whatever a pick does.
    Q_INVOKABLE void openNav(double latitude, double longitude);
    // What a pick of a map app does: opens its riding navigation to the point,
    // or tells the user "未安装该地图" when the app is not on the phone.
    void navigateWith(MapType type, double latitude, double longitude);

    // Opens the URL when the platform can; otherwise false and the error text
    // "Could not launch <url>" (nothing is shown to the user).
    bool makePhoneCall(const QString &url, QString *error = nullptr);

    // "tel:" with the number's digits (and a leading "+") only; empty when no digit is left.
    [[nodiscard]] static QString telUrl(const QString &number);
    [[nodiscard]] static QString navUrl(MapType type, double latitude, double longitude);
    // A coordinate as the map apps read it: shortest text, always with a decimal point.
    [[nodiscard]] static QString coordinateText(double degrees);

private:
    QPointer<Navigator> m_navigator;
    QPointer<Launcher> m_launcher;
};
