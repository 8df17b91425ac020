#pragma once
// The names of the instrument's 20 objects, as the archive table, the exchange and the
// windows share them. QtCore.
#include "bytes/InstrumentSizes.h"
#include "texts/TextPair.h"

#include <array>

inline constexpr int kObjectCount = 20;
static_assert(kObjectCount == kInstrumentObjects);

/// Names of the 20 objects; entry k names object k + 1.
using ObjectNameList = std::array<TextPair, kObjectCount>;
/// "Объект 1" ... "Объект 20" / "Object 1" ... "Object 20".
ObjectNameList DefaultObjectNames();
