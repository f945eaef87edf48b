/*
 * Instantiates TransferObject's record templates once, for the whole library.
 */
#include "app/data/models/transfer_object.h"

STATION_RECORD_INSTANTIATE(TransferObject);
