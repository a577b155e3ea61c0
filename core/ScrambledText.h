#pragma once

#include <array>
#include <cstddef>

#include <juce_core/juce_core.h>

namespace vorel
{
// A text kept out of the binary's plain strings: encoded when compiled, decoded
// into a juce::String each time it is asked for.
template <std::size_t Size>
class ScrambledText
{
public:
    constexpr explicit ScrambledText (const char (&plain)[Size]) noexcept
    {
        for (std::size_t i = 0; i < Size; ++i)
            bytes[i] = static_cast<char> (plain[i] ^ keyAt (i));
    }

    juce::String toString() const
    {
        std::array<char, Size> plain {};

        for (std::size_t i = 0; i < Size; ++i)
            plain[i] = static_cast<char> (bytes[i] ^ keyAt (i));

        return juce::String::fromUTF8 (plain.data(), static_cast<int> (Size - 1));
    }

    static constexpr std::size_t length() noexcept { return Size - 1; }

private:
    static constexpr char keyAt (std::size_t i) noexcept
    {
        return static_cast<char> ((0x5a + 13 * i) & 0x7f);
    }

    std::array<char, Size> bytes {};
};
} // namespace vorel
