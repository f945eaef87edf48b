#pragma once

#include "app/modules/shared/page_controller.h"

// The page drawn for an entry of the page table whose view is not built yet:
// a way back (or, at the root of the stack, to the settings and the logout)
// and nothing else.
class PendingPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // True when the page is the bottom of the stack: it offers the settings instead of a way back.
    Q_PROPERTY(bool atRoot READ atRoot NOTIFY atRootChanged)

public:
    using PageController::PageController;

    [[nodiscard]] bool atRoot() const { return m_atRoot; }

    Q_INVOKABLE void back() { close(); }
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void atRootChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    bool m_atRoot = false;
};
