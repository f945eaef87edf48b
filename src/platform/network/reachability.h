#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

// Whether the phone has any network connection, from the platform's network
// information. A platform that cannot tell (no backend, unknown state) counts
// as reachable: only a known "disconnected" stops a request. The platform's
// backend (a plugin and the libraries it needs) is loaded at the first
// question, the first request, not before the first page is drawn.
class Reachability : public QObject
{
    Q_OBJECT

public:
    explicit Reachability(QObject *parent = nullptr);

    [[nodiscard]] bool hasNetwork() const;
    // Whether a server at `url` can be reached: one on this machine (a
    // loopback address, "localhost") always can, with or without a network.
    [[nodiscard]] bool reaches(const QUrl &url) const;
    [[nodiscard]] static bool isLoopback(const QString &host);

    // Pins the answer (a test or a developer switching the network off); nullopt follows the platform again.
    void setOverride(std::optional<bool> online) { m_override = online; }

private:
    void loadBackend() const;

    std::optional<bool> m_override;
    mutable bool m_loaded = false;
};
