#pragma once

#include "core/ScrambledText.h"

// The product's texts that are kept scrambled in the binary, all in one place.
namespace ProductTexts
{
    inline constexpr vorel::ScrambledText inputBusName { "Input" };
    inline constexpr vorel::ScrambledText outputBusName { "Output" };
    inline constexpr vorel::ScrambledText defaultPresetName { "Init" };
    inline constexpr vorel::ScrambledText newsProductId { "vexa1" };

    static_assert (inputBusName.length() == 5);
    static_assert (outputBusName.length() == 6);
    static_assert (defaultPresetName.length() == 4);
    static_assert (newsProductId.length() == 5);
}
