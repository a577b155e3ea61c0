#include "ui/VorelLookAndFeel.h"

namespace vorel
{
VorelLookAndFeel::VorelLookAndFeel() = default;
VorelLookAndFeel::~VorelLookAndFeel() = default;
} // namespace vorel
