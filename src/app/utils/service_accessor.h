#pragma once

// The getter, setter and member of a service a class is handed (a page's controller, the app's
// context), for a class whose servicesChanged signal announces a change:
//
//     Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
//     ...
//     STATION_SERVICE(UserService, userService, setUserService)
//
// It leaves the class in its private section. Services outlive whoever is handed them.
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
