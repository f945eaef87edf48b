#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The dependency container: one instance per type, looked up by class name.
// A page's view registers the controller it made; registering a type that is
// still registered keeps the instance already there. Instances are not owned:
// one that is destroyed (its page closed) leaves the container by itself.
class Container : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<QObject *()>;
    using Wiring = std::function<void(QObject *object)>;

    explicit Container(QObject *parent = nullptr);

    // Registers `instance` unless its type is registered; returns the registered one.
    Q_INVOKABLE QObject *put(QObject *instance);
    // Registers a factory that builds the instance on first lookup.
    void lazyPut(const QString &type, Factory factory);
    // The registered instance, built from its factory on first use; null when unknown.
    Q_INVOKABLE QObject *find(const QString &type);
    Q_INVOKABLE bool isRegistered(const QString &type) const;
    // Forgets the instance and factory of `type`; the instance itself lives on with its owner.
    Q_INVOKABLE bool remove(const QString &type);
    // Stops handing `instance` out under any type, without deleting it (its
    // owner still does); a later put registers a new one.
    void forget(const QObject *instance);

    // How an object a factory builds gets the app's services: the composition
    // root sets it (its context's wire); without one, wire() does nothing.
    void setWiring(Wiring wiring) { m_wiring = std::move(wiring); }
    void wire(QObject *object) const
    {
        if (m_wiring && object)
            m_wiring(object);
    }

    template<typename T> void lazyPut(std::function<T *()> factory)
    {
        lazyPut(QString::fromLatin1(T::staticMetaObject.className()), [factory] { return factory(); });
    }
    template<typename T> [[nodiscard]] T *find()
    {
        return qobject_cast<T *>(find(QString::fromLatin1(T::staticMetaObject.className())));
    }
    template<typename T> bool remove()
    {
        return remove(QString::fromLatin1(T::staticMetaObject.className()));
    }

private:
    void track(const QString &type, QObject *instance);

    QHash<QString, QPointer<QObject>> m_instances;
    QHash<QString, Factory> m_factories;
    Wiring m_wiring;
};
