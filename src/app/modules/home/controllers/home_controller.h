#pragma once

#include "app/modules/shared/page_controller.h"

// The controller of the template page; it holds nothing.
class HomeController : public PageController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using PageController::PageController;
};
