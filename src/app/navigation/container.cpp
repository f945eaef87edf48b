/*
 * Keeps at most one QObject per class name, either registered directly with put or built on first
 * find from a factory given to lazyPut. Instances are held through QPointer and watched through
 * their destroyed signal, so one that dies drops out of the lookup by itself. The container
 * deletes only lazily built instances that had no parent, which it parents to itself; instances
 * put by a page stay owned by that page.
 */
#include "container.h"

Container::Container(QObject *parent) : QObject(parent) {}

QObject *Container::put(QObject *instance)
{
    if (!instance)
        return nullptr;
    const QString type = QString::fromLatin1(instance->metaObject()->className());
    // A second put of the same type returns the first instance; the caller's new object stays
    // unregistered and is not deleted.
    if (QObject *existing = m_instances.value(type))
        return existing;
    track(type, instance);
    return instance;
}

void Container::lazyPut(const QString &type, Factory factory)
{
    // A type that is live or already has a pending factory keeps what it has, and the new factory
    // is dropped.
    if (m_instances.value(type) || m_factories.contains(type))
        return;
    m_factories.insert(type, std::move(factory));
}

QObject *Container::find(const QString &type)
{
    if (QObject *existing = m_instances.value(type))
        return existing;
    const auto factory = m_factories.constFind(type);
    if (factory == m_factories.constEnd())
        return nullptr;
    QObject *built = (*factory)();
    if (built) {
        // A lazily built instance has no page to own it: the container keeps it.
        if (!built->parent())
            built->setParent(this);
        track(type, built);
    }
    return built;
}

bool Container::isRegistered(const QString &type) const
{
    return m_instances.value(type) || m_factories.contains(type);
}

bool Container::remove(const QString &type)
{
    const bool known = isRegistered(type);
    QPointer<QObject> instance = m_instances.take(type);
    m_factories.remove(type);
    // Only instances the container parented itself are deleted; page-owned ones are left to their
    // owner.
    if (instance && instance->parent() == this)
        instance->deleteLater();
    return known;
}

void Container::forget(const QObject *instance)
{
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        if (it.value() == instance)
            it = m_instances.erase(it);
        else
            ++it;
    }
}

void Container::track(const QString &type, QObject *instance)
{
    m_instances.insert(type, instance);
    connect(instance, &QObject::destroyed, this, [this, type, instance] {
        // The entry may by now name another object (after forget and a new put), so it is removed
        // only when it is null (the QPointer cleared) or still this instance.
        if (m_instances.value(type) == nullptr || m_instances.value(type) == instance)
            m_instances.remove(type);
    });
}
