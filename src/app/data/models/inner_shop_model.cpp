/*
 * Instantiates the shared record code for InnerShopModel.
 */
#include "app/data/models/inner_shop_model.h"

STATION_RECORD_INSTANTIATE(InnerShopModel);
