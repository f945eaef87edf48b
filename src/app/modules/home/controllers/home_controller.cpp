#include "app/modules/home/controllers/home_controller.h"
