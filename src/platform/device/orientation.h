#pragma once

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The orientations the app allows. A phone rotates within them; on the desktop
// the window takes the shape of the preferred (first allowed) orientation.
class Orientation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool landscape READ isLandscape NOTIFY changed)

public:
    enum Allowed { PortraitUp = 0x1, LandscapeRight = 0x2 };
    Q_DECLARE_FLAGS(AllowedSet, Allowed)

    explicit Orientation(QObject *parent = nullptr);

    // `preferred` must be one of `allowed`; it decides the desktop window's shape.
    void setAllowed(AllowedSet allowed, Allowed preferred = PortraitUp);
    [[nodiscard]] AllowedSet allowed() const { return m_allowed; }
    [[nodiscard]] bool isLandscape() const { return m_preferred == LandscapeRight; }

Q_SIGNALS:
    void changed();

private:
    AllowedSet m_allowed = PortraitUp;
    Allowed m_preferred = PortraitUp;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Orientation::AllowedSet)
