#pragma once

// The barcode library's headers, always through here: its texts are UTF-8
// std::strings (the library's coming default) in every file that reads them.
#define ZX_USE_UTF8

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
