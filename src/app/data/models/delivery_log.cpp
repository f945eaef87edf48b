/*
 * Instantiates the shared record code that the header declares for DeliveryLog.
 */
#include "app/data/models/delivery_log.h"

STATION_RECORD_INSTANTIATE(DeliveryLog);
