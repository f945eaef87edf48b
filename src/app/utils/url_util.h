#pragma once

#include "app/utils/map_type.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Phone calls, store links and the hand-off to a map app for riding
// navigation, through the platform launcher.
class UrlUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Asks "拨打电话给<name>" first; on "确认" calls the number.
    Q_INVOKABLE static void callWithNum(const QString &name, const QString &number);
    // An update answer may name any link: only https ones and the store's own
    // scheme are opened.
    [[nodiscard]] static bool isStoreLink(const QUrl &url);
    // Opens an https (or app-store) link, such as the store link of an update;
    // false for any other scheme.
    Q_INVOKABLE static bool openStoreLink(const QString &url);

    // Offers the map apps for riding navigation to the point; the sheet stays
    // open under whatever a pick does.
    Q_INVOKABLE static void openNav(double latitude, double longitude);
    // What a pick of a map app does: opens its riding navigation to the point,
    // or tells the user "未安装该地图" when the app is not on the phone.
    static void navigateWith(MapType type, double latitude, double longitude);

    // Opens the URL when the platform can; otherwise false and the error text
    // "Could not launch <url>" (nothing is shown to the user).
    static bool makePhoneCall(const QString &url, QString *error = nullptr);

    // "tel:" with the number's digits (and a leading "+") only; empty when no digit is left.
    [[nodiscard]] static QString telUrl(const QString &number);
    [[nodiscard]] static QString navUrl(MapType type, double latitude, double longitude);
    // A coordinate as the map apps read it: shortest text, always with a decimal point.
    [[nodiscard]] static QString coordinateText(double degrees);
};
