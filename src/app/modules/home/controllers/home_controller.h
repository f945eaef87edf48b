#pragma once

#include "app/modules/page_controller.h"

// The controller of the template page; it holds nothing.
class HomeController : public PageController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using PageController::PageController;
};
