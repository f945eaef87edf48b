#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The people picker's small work-state chip (StatusTag.qml) has a colour table
// of its own, which differs from UIUtil's for codes 0 and 3.
class StatusTagStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StatusTagStyle(QObject *parent = nullptr);
    static StatusTagStyle *create(QQmlEngine *, QJSEngine *) { return new StatusTagStyle; }

    Q_INVOKABLE static QColor textColor(const QVariant &workingState);
    Q_INVOKABLE static QColor bgColor(const QVariant &workingState);
};
