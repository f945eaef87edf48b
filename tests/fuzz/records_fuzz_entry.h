#pragma once

#include <QStringList>

#include <cstddef>
#include <cstdint>

// Feeds one input, taken as JSON text, to every record parser and writer.
int fuzzRecords(const uint8_t *data, size_t size);

// The keys of every record table, for the fuzzer's dictionary.
QStringList fuzzDictionaryKeys();
