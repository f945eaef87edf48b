#pragma once

#include "app/modules/rider_detail/controllers/rider_panel_controller.h"

// The rider's detail without a map: the panel's rows and the waiting banner;
// it sends nothing when it opens.
class RiderDetailController : public RiderPanelController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using RiderPanelController::RiderPanelController;

protected:
    [[nodiscard]] QString remainPrefix() const override { return QStringLiteral("剩余"); }
};
